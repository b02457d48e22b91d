/*
 * Moves private item and card data, and plain text, between QMimeData objects and the system
 * clipboard. The set functions fill contents that publish then hands over; the readers take any
 * contents, by default the clipboard's, and check for the format before reading, so absent data
 * differs from empty data.
 */
#include "Services/Pasteboard.h"

#include "Services/Constants.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Pasteboard {
namespace {

QClipboard *clipboard()
{
    // The clipboard needs a QGuiApplication; without an application, or with a plain
    // QCoreApplication, the cast gives null.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

std::unique_ptr<QMimeData> declareTheTypes()
{
    return std::make_unique<QMimeData>();
}

void set(QMimeData &contents, const QByteArray &card)
{
    contents.setData(StorvanePboardCardType, card);
}

void set(QMimeData &contents, const QByteArray &data, const QString &kind)
{
    contents.setData(StorvanePboardType, data);
    contents.setData(StorvaneKindPboardType, kind.toUtf8());
}

void publish(std::unique_ptr<QMimeData> contents)
{
    // Released only once a clipboard is there to take ownership; otherwise the unique_ptr deletes
    // the contents.
    if (QClipboard *board = clipboard())
        board->setMimeData(contents.release());
}

const QMimeData *current()
{
    QClipboard *board = clipboard();
    return board ? board->mimeData() : nullptr;
}

std::optional<StorvaneItems> dataForStorvanePasteboardType(const QMimeData *contents)
{
    if (!contents || !contents->hasFormat(StorvanePboardType))
        return std::nullopt;
    // Items without a kind type are still returned, with kind left unset.
    StorvaneItems items{contents->data(StorvanePboardType), std::nullopt};
    if (contents->hasFormat(StorvaneKindPboardType))
        items.kind = QString::fromUtf8(contents->data(StorvaneKindPboardType));
    return items;
}

std::optional<QByteArray> dataForStorvanePasteboardCardType(const QMimeData *contents)
{
    if (!contents || !contents->hasFormat(StorvanePboardCardType))
        return std::nullopt;
    return contents->data(StorvanePboardCardType);
}

std::optional<QString> dataForStringPasteboardType(const QMimeData *contents)
{
    if (!contents || !contents->hasText())
        return std::nullopt;
    return contents->text();
}

} // namespace Pasteboard
