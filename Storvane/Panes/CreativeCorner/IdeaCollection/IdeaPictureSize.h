#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// The size of the picture in the file at `path`, read without decoding it, and only when it lies within
// the limits of every picture the program decodes; a PDF file (by its suffix) counts by its first page,
// in points. None for a file that is no readable picture, or a picture beyond those limits: the board
// never takes such a file onto a card.
std::optional<QSizeF> ideaPictureSize(const QString &path);
