#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <functional>

class QPainter;

// The footers of a printed report: a PDF of footer pages, one per printed page, laid over the printed
// pages. Qt can place no PDF page on another, and rendering the printed pages again would turn the
// report's text into pictures, so the overlay works on the PDF objects themselves (qpdf): the printed
// page keeps its content as it is, and the footer page is drawn over it as a form.
namespace PdfFooters {

// The size in points of every page of the PDF, in page order. An error when the bytes are no PDF that
// can be read, or a PDF without pages.
Result<QList<QSizeF>, Failure> pageSizes(const QByteArray &pdf);

// A PDF with one page of each size (points), transparent but for what `draw` paints on it: called once
// per page with a painter in points of that page (origin top left, y down) and the page number from 1.
using DrawPage = std::function<void(QPainter &painter, const QSizeF &pageSize, int pageNumber)>;
Result<QByteArray, Failure> footerPages(const QList<QSizeF> &pageSizes, const DrawPage &draw);

// The pages of `printed` with page i of `footers` drawn over page i, fitted into the printed page's
// trim box. An error when either cannot be read or their page counts differ.
Result<QByteArray, Failure> overlay(const QByteArray &printed, const QByteArray &footers);

} // namespace PdfFooters
