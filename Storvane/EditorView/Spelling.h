#pragma once

#include "SpellingMenu.h"

#include <QList>
#include <QStringList>

#include <memory>

class EditorController;
class EditorViewValve;
class QAction;
class QObject;

// The spelling entries at the top of the page editor's context menu for a misspelled word: one entry per
// guess, each replacing the selected word, or one entry saying there is none; then a separator, "Ignore
// Spelling" and "Learn Spelling" for the selected text at the selection's start. It builds entries only;
// the editor view decides when to ask. One per Write pane, which sets its controller and valve; both must
// outlive it or be set again. Main thread only.
class Spelling final : public SpellingMenu
{
public:
    Spelling() = default;
    Spelling(EditorController &controller, EditorViewValve &editorView);

    void set(EditorController &controller, EditorViewValve &editorView);

    // The entries, owned by `parent`: the guesses (a leading colon dropped), then the common ones.
    QList<QAction *> showFor(const QStringList &words, QObject *parent);
    // The not-found entry, which does nothing, then the common ones.
    QList<QAction *> showEmpty(QObject *parent);

    // --- SpellingMenu

    void addEntriesFor(const QStringList &guesses, QMenu &menu) override;
    void addEntriesForNone(QMenu &menu) override;

private:
    // A separator, then the ignore and learn entries.
    QList<QAction *> addDefaults(QObject *parent);
    EditorController *activeController() const;
    EditorController *controller() const;

    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    EditorViewValve *m_editorView = nullptr;
};
