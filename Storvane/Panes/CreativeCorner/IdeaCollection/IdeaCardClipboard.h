#pragma once

#include "Foundation/KeyedArchive.h"
#include "Foundation/Result.h"

#include <QByteArray>

#include <vector>

// The idea board's card clipboard format: a keyed archive whose root map holds a format name, a version
// and the list of the copied cards' serialisations (Card::copyCard), in selection order.
//
// Whatever lies on the clipboard is outside input: another program may have put any bytes under the card
// type. Reading refuses everything but a list of maps within the limits below; each map is then still
// checked by Card::newCard. Main thread only (the archive itself is thread-free).
namespace IdeaCardClipboard {

// Beyond these a paste or duplicate reads nothing.
constexpr qsizetype maximumBytes = 16 * 1024 * 1024;
constexpr qsizetype maximumCards = 500;

QByteArray archived(const std::vector<ArchiveMap> &cards);

// The serialisations, or a failure saying why the bytes are no card list.
Result<std::vector<ArchiveMap>, Failure> unarchived(const QByteArray &bytes);

} // namespace IdeaCardClipboard
