#pragma once

#include "Editor/FindTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BaseItem;
class EditorController;
class EditorView;
class FindSegmentedControl;
class ItemChangedHandler;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Find and replace of one editor view: the "Find" panel (a tool window above the view's window) and
// the steps that drive the controller's find and replace operations. The panel keeps no search state
// beyond its controls: the search text, the replacement, and the two options, which are the check
// states of their menu items.
//
// The Find is a child of its editor view and goes with it; the panel goes with the Find. It holds the
// controller weakly (a closed document makes every step do nothing) and the item-changed handler as a
// non-owning pointer that must outlive it (none means the location update of a heading). Main thread
// only.
class Find final : public QObject
{
    Q_OBJECT

public:
    // Panel sizes of the two modes.
    static constexpr int panelWidth = 550;
    static constexpr int findHeight = 100;
    static constexpr int findAndReplaceHeight = 155;
    // The key of Replace All's post actions on the document's dispatcher.
    static const QString replaceAllKey;

    // Makes the Find of the view, a child of it, and builds its panel (hidden) from the "Find" interface.
    Find(EditorController &controller, EditorView &view, ItemChangedHandler *writer);
    ~Find() override;

    EditorController *controller() const;
    EditorView *editorView() const;

    // Outlets, filled by the "Find" interface.
    QPointer<QPushButton> replaceButton;
    QPointer<QPushButton> replaceAllButton;
    QPointer<QPushButton> replaceAndFindButton;
    QPointer<QLabel> foundLabel;
    QPointer<QDialog> panel;
    QPointer<QLineEdit> searchField;
    // On: case-sensitive.
    QPointer<QAction> matchCaseMenuItem;
    QPointer<QLineEdit> replaceField;
    QPointer<QAction> wholeWordsMenuItem;
    // Segment 0 steps back, segment 1 forward.
    QPointer<FindSegmentedControl> segmentedControl;
    QPointer<QAction> findMenuItem;
    QPointer<QAction> findAndReplaceMenuItem;
    // The button whose menu holds the two modes and the two options.
    QPointer<QToolButton> optionsButton;

    // Opens the panel in find mode with an empty count, the selection collapsed to its start.
    void show();
    // One search step, forwards when `forwards`; a search text under 2 characters does nothing.
    void doFind(bool forwards);
    // A forward step and a recount.
    void update();
    // One replacement of Replace All at the place (the script's start for no item), queued for the
    // dispatcher's next pass; the next one is queued once the handler has reacted to the change.
    void continueReplaceAll(BaseItem *item, qsizetype offset);

    // Actions of the panel.
    void find();
    void findAndReplace();
    void toggleMatchCase();
    void toggleWholeWords();
    // From the segmented control a step in its selected direction and a recount; from any other sender
    // only the recount.
    void findNext(QObject *sender);
    void findFirst();
    void replace();
    void replaceAndFind();
    void replaceAll();

    // The search field's text ("" without a field), the options of the menu items.
    QString searchText() const;
    QString replacementText() const;
    FindOptions options() const;

private:
    // Switches the panel between its find and its find-and-replace form: the menu items' checks, the
    // replace controls shown or hidden and the panel's height. The controls are placed by the caller.
    void showReplacing(bool replacing);
    void setFoundLabel();
    void centerCaret();
    ItemChangedHandler &itemChangedHandler();

    EditorController *m_controller;
    std::weak_ptr<const void> m_controllerAlive;
    QPointer<EditorView> m_editorView;
    ItemChangedHandler *m_writer;
    std::unique_ptr<ItemChangedHandler> m_standInWriter;
};
