#pragma once

#include "Foundation/Result.h"

#include <QList>
#include <QUrl>

class QMimeData;

// Which dropped file may become a figure paragraph. A drop is outside input: only the first URL is
// looked at; it must name a local file whose contents (not its name) are PNG, JPEG or TIFF and whose
// picture size stays within ImageAdapter's decoding limits, read from the header before anything is
// decoded, and the picture must then decode.
namespace ImageDrop {

// The local path of the usable file, or why the drop is refused.
Result<QString, Failure> usableFile(const QList<QUrl> &urls);
// Whether a drag may be offered the copy operation: the same test on the picture's header.
bool acceptable(const QMimeData &mime);

} // namespace ImageDrop
