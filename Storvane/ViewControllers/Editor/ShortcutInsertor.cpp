/*
 * Turns the one key typed after showInsertor into a template item. The request closes at the first
 * key that is not a bare modifier, and that key is consumed whether or not an item matches.
 */
#include "ShortcutInsertor.h"

#include "Editor/EditorController.h"
#include "Templates/TemplateItem.h"

#include <QKeyEvent>

bool ShortcutInsertor::takeKey(QKeyEvent &event)
{
    if (!m_open)
        return false;
    // Modifier keys alone leave the request open.
    if (event.key() == Qt::Key_Shift || event.key() == Qt::Key_Control || event.key() == Qt::Key_Alt
        || event.key() == Qt::Key_Meta)
        return true;
    m_open = false;
    const QString key = event.text();
    if (key.isEmpty())
        return true;
    // The first item whose shortcut equals the typed text, ignoring case, wins; a later item with
    // the same shortcut is not reached.
    for (const std::shared_ptr<TemplateItem> &item : m_controller->templateItems()) {
        if (!item || !item->shortcut || item->shortcut->compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (m_controller->atEmptyElement())
            m_controller->transform(*item);
        else
            m_controller->transformOrInsert(*item);
        return true;
    }
    return true;
}
