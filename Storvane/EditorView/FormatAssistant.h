#pragma once

#include "EditorViewTool.h"

#include <QList>
#include <QPointer>

#include <memory>

class EditorController;
class EditorView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QMessageBox;
class TemplateItem;

// The format assistant of one editor view: a tool window that gives unformatted paragraphs their kinds
// one at a time (Assign, Skip, Back) and runs a set of clean-ups over the whole script (Bulk). It is
// built from the "FormatAssistant" interface once per view, a child of the view, and is shown and
// hidden from then on. Every action does nothing once the view's controller has gone. Main thread only.
class FormatAssistant final : public EditorViewTool
{
    Q_OBJECT

public:
    // The view's assistant, built on first use.
    static FormatAssistant &of(EditorView &view) { return toolOf<FormatAssistant>(view); }
    // The view's assistant when it has been built, else null.
    static FormatAssistant *existing(const EditorView &view) { return existingToolOf<FormatAssistant>(view); }

    ~FormatAssistant() override;

    // Outlets, filled by the interface.
    QPointer<QDialog> formatAssistantWindow;
    QPointer<QComboBox> formatAssistantPopup;
    QPointer<QCheckBox> formatAssistantTransformIntExt;
    // Enables the three upper-case boxes after it; while it is off they count as off.
    QPointer<QCheckBox> formatAssistantTransformUppercased;
    QPointer<QCheckBox> formatAssistantTransformUppercasedSceneHeader;
    QPointer<QCheckBox> formatAssistantTransformUppercasedSceneCharacter;
    QPointer<QCheckBox> formatAssistantTransformUppercasedSceneCharacterAndDialog;
    QPointer<QCheckBox> formatAssistantTrim;
    QPointer<QCheckBox> formatAssistantTransformDeleteEmptyLines;
    QPointer<QCheckBox> formatAssistantReplaceDot;
    QPointer<QCheckBox> formatAssistantReplaceDoubles;
    QPointer<QCheckBox> formatAssistantReplaceColon;
    QPointer<QAbstractButton> assignButton;
    QPointer<QAbstractButton> skipButton;
    QPointer<QAbstractButton> backButton;
    QPointer<QAbstractButton> bulkButton;
    QPointer<QAbstractButton> closeButton;

    // The template items behind the pop-up's entries, in the same order.
    const QList<std::shared_ptr<TemplateItem>> &formatAssistantItems() const { return m_items; }
    // The alert of the last bulk run while it is open, else null.
    QMessageBox *bulkResultAlert() const;

    // Shows the window, fills the pop-up and selects the whole paragraph at the selection's start.
    void openFormatAssistant();
    // The pop-up: every template item extending one of the six paragraph kinds, in template order, the
    // first one selected. Assign is enabled only while the pop-up has an entry.
    void fillFormatAssistantButton();
    // Gives the selected paragraph the pop-up's kind and selects the next one.
    void doFormatAssistHere();
    // Skip and Back.
    void dontFormatAssistHere();
    void previousFormatAssistHere();
    // The chosen clean-ups over the whole script, then an alert with the number of changes on the view's
    // window (none while the window is not shown).
    void doFormatAssistDoBulk();
    void closeFormatAssistant();

private:
    friend class EditorViewTool;
    explicit FormatAssistant(EditorView &view);

    QList<std::shared_ptr<TemplateItem>> m_items;
    QPointer<QMessageBox> m_bulkResultAlert;
};
