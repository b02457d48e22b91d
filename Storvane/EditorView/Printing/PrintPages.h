#pragma once

#include "Foundation/Result.h"

#include <QSizeF>

class PrintView;
class QPageLayout;
class QPrinter;
class QString;

// The one page loop of the script's printouts: the printer, a PDF file and the print preview all get
// their pages here, and nothing else draws printed pages.
namespace PrintPages {

// The sheet of a page of this paper size (points): the paper itself, portrait or landscape as its sides
// say, with printDelta margins on every side, so that the printable area lands on the sheet where it lies
// on the page.
QPageLayout sheetFor(const QSizeF &paper);

// Draws every page of the view's allPages() into the printer, one page at a time, each on a sheet of its
// own paper (sheetFor) through the editor's page drawing for output, clipped to the page's printable
// area (rectForPage). The view's page views must exist (PrintView::buildPageViews). An error, and no page
// begun, when there is no page to print or the printer cannot be painted on.
[[nodiscard]] Result<void, Failure> print(QPrinter &printer, PrintView &view);

// Prints the view's pages as a PDF file at `target`: first into a temporary file beside it, which then
// replaces the target. On failure the error says why, and neither a temporary file nor a new target is
// left (an older file at the target stays as it was).
[[nodiscard]] Result<void, Failure> printToPdfFile(PrintView &view, const QString &target, const QString &title);

} // namespace PrintPages
