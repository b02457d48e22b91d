#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QMimeData;

// The clipboard contents of the framework's private types (see Constants.h): script items with their
// kind, idea cards, and plain text beside them.
//
// A copy builds its contents first and then hands them to the clipboard in one piece:
//     auto contents = Pasteboard::declareTheTypes();
//     contents->setText(plainText);
//     Pasteboard::set(*contents, archivedItems, kind);
//     Pasteboard::publish(std::move(contents));
// A paste reads the matching type and falls back to the plain text. Main thread only.
namespace Pasteboard {

struct StorvaneItems
{
    QByteArray data;
    std::optional<QString> kind;
};

// Fresh, empty contents for a copy (publishing them clears whatever the clipboard held).
std::unique_ptr<QMimeData> declareTheTypes();
// Card data under the card type.
void set(QMimeData &contents, const QByteArray &card);
// Script-item data under the item type and its kind under the kind type.
void set(QMimeData &contents, const QByteArray &data, const QString &kind);
// Hands the contents to the system clipboard, which owns them from then on. Nothing happens without a
// GUI application.
void publish(std::unique_ptr<QMimeData> contents);

// The system clipboard's contents, or null (no GUI application, or an empty clipboard).
const QMimeData *current();

// Each answers none when the contents (null included) hold nothing of its type.
std::optional<StorvaneItems> dataForStorvanePasteboardType(const QMimeData *contents = current());
std::optional<QByteArray> dataForStorvanePasteboardCardType(const QMimeData *contents = current());
std::optional<QString> dataForStringPasteboardType(const QMimeData *contents = current());

} // namespace Pasteboard
