#pragma once

#include "Foundation/KeyedArchive.h"
#include "Foundation/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The idea board's card clipboard format: a keyed archive whose root map holds a format name, a version,
// the list of the copied cards' serialisations (Card::copyCard), in selection order, and the arrows
// between copied cards, each by the indexes of its two cards in that list (left out by older copies).
//
// Whatever lies on the clipboard is outside input: another program may have put any bytes under the card
// type. Reading refuses everything but a list of maps within the limits below; each map is then still
// checked by Card::newCard. Main thread only (the archive itself is thread-free).
namespace IdeaCardClipboard {

// Beyond these a paste or duplicate reads nothing.
constexpr qsizetype maximumBytes = 16 * 1024 * 1024;
constexpr qsizetype maximumCards = 500;

constexpr qsizetype maximumRelations = 5000;

// An arrow between two copied cards.
struct Relation
{
    std::size_t source = 0;
    std::size_t target = 0;
    QString name;
    QString details;
    qint64 color = 0;

    bool operator==(const Relation &) const = default;
};

struct Contents
{
    std::vector<ArchiveMap> cards;
    std::vector<Relation> relations;
};

QByteArray archived(const std::vector<ArchiveMap> &cards, const std::vector<Relation> &relations = {});

// The serialisations, or a failure saying why the bytes are no card list.
Result<std::vector<ArchiveMap>, Failure> unarchived(const QByteArray &bytes);
// The serialisations and the arrows. An arrow entry that is no sound pair of indexes of the list is
// dropped; the cards are read as unarchived() reads them.
Result<Contents, Failure> read(const QByteArray &bytes);

} // namespace IdeaCardClipboard
