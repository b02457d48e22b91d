/*
 * Builds the actions for a misspelled word and decides, when one is clicked, which controller
 * acts. set() stores the pane's controller with its lifetime token and the valve; showFor() and
 * showEmpty() both end with the entries of addDefaults(), and the addEntries methods append the
 * lists to a menu. Because controllers are looked up at the click, a guess, ignore or learn entry
 * does nothing when the pane's controller is gone or the active view has another one.
 */
#include "Spelling.h"

#include "EditorView.h"
#include "EditorViewValve.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTyping.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Kit/Controls/SVCheckbox.h"

#include <QImage>
#include <QMenu>

Spelling::Spelling(EditorController &controller, EditorViewValve &editorView)
{
    set(controller, editorView);
}

void Spelling::set(EditorController &controller, EditorViewValve &editorView)
{
    m_controller = &controller;
    m_controllerAlive = controller.lifetime();
    m_editorView = &editorView;
}

EditorController *Spelling::controller() const
{
    // The token is tested before the pointer is handed out, so a controller that has been
    // destroyed reads as null instead of dangling.
    return m_controller && !m_controllerAlive.expired() ? m_controller : nullptr;
}

// The controller of the pane's active editor view.
EditorController *Spelling::activeController() const
{
    EditorView *view = m_editorView ? m_editorView->activeView.data() : nullptr;
    EditorController *active = view ? view->controller() : nullptr;
    // The views share the pane's controller; only its lifetime is known here.
    return active && controller() == active ? active : nullptr;
}

QList<QAction *> Spelling::showFor(const QStringList &words, QObject *parent)
{
    QList<QAction *> items;
    for (const QString &word : words) {
        // The action captures this object, which must therefore still exist when the entry is
        // clicked.
        items << new SVMenuItem(word, true, QImage(), [this](SVMenuItem *item) {
            // The title without its leading colon replaces the selected word.
            if (EditorController *active = activeController())
                active->typing().insert(item->text());
        }, parent);
    }
    // Two guesses give five actions: both words, the separator, ignore and learn.
    return items + addDefaults(parent);
}

QList<QAction *> Spelling::showEmpty(QObject *parent)
{
    auto *notFound = new QAction(loc(LocalizedString::DOCUMENT_SPELLING_NOT_FOUND), parent);
    return QList<QAction *>{notFound} + addDefaults(parent);
}

QList<QAction *> Spelling::addDefaults(QObject *parent)
{
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    // Both take the pane's selected word, and the active window's controller keeps the word.
    const auto withSelectedWord = [this, parent](LocalizedString title,
                                                 void (EditorSpelling::*keep)(BaseItem *, const QString &)) {
        return new SVMenuItem(loc(title), true, QImage(), [this, keep](SVMenuItem *) {
            EditorController *pane = controller();
            EditorController *active = activeController();
            // Without a start item for the selection the click is dropped, as both EditorSpelling
            // calls take that item.
            if (pane && active && pane->selecting().startItem())
                (active->spelling().*keep)(pane->selecting().startItem(), pane->selecting().selectedText());
        }, parent);
    };
    return {separator,
            withSelectedWord(LocalizedString::DOCUMENT_SPELLING_IGNORE_SPELLING, &EditorSpelling::ignoreSpelling),
            withSelectedWord(LocalizedString::DOCUMENT_SPELLING_LEARN_SPELLING, &EditorSpelling::learnSpelling)};
}

void Spelling::addEntriesFor(const QStringList &guesses, QMenu &menu)
{
    // The menu is the parent, so the actions are deleted with it.
    menu.addActions(showFor(guesses, &menu));
}

void Spelling::addEntriesForNone(QMenu &menu)
{
    menu.addActions(showEmpty(&menu));
}
