#pragma once

#include "Foundation/Result.h"

#include <QByteArray>

class QPrinter;

namespace ReportPrinting {

// Draws the pages of a printed report into the printer, one sheet per page (the printer's page range
// applied), each page fitted into the sheet and rendered at the printer's resolution, at most 300 dpi.
// A printer that writes every page to a PDF file gets the report's own PDF instead, so that its text
// stays text. An error, and nothing printed, when the bytes are no PDF with pages, the printer cannot be
// started or the file cannot be written.
Result<void, Failure> drawPdf(const QByteArray &pdf, QPrinter &printer);

} // namespace ReportPrinting
