#pragma once

#include "Foundation/Result.h"

#include <QString>

#include <vector>

class Page;
class PageDrawing;
class QIODevice;

// Writes pages as a PDF at 72 dots per inch: one PDF page per page, each of the page's size, drawn by
// the page drawing for output (print intent), text kept as text. A device that cannot be written gives
// an error the user can read; nothing is written then.
[[nodiscard]] Result<void, Failure> writePdf(QIODevice &device, PageDrawing &drawing, const std::vector<Page *> &pages,
                                             const QString &title);

// Sets the allocator once so that the scratch buffers Qt's PDF engine uses for every page are reused
// from page to page instead of being returned to the system after each one. Every writer of PDF pages
// (this output, the printer and its preview) calls it before it starts.
void keepPdfPageBuffersInTheHeap();
