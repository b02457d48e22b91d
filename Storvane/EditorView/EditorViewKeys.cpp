// The page editor's keyboard side: keys become editing commands or typed text, an input method's
// committed text is typed and its composition is drawn at the caret, and Escape offers name completion.
#include "EditorView.h"

#include "CompletionPopups.h"
#include "EditingCommands.h"
#include "EditorCaret.h"
#include "EditorOverlay.h"
#include "EntityPictures.h"
#include "InputMethodPreedit.h"
#include "InsertorPort.h"
#include "KeyBindings.h"

#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Services/Log.h"
#include "Kit/Controls/SVCheckbox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The editing commands of one view, on its controller.
class ViewCommandTarget final : public EditingCommandTarget
{
public:
    ViewCommandTarget(EditorView &view, EditorController &controller) : m_view(view), m_controller(controller) { }

    void perform(ControllerOperation operation) override
    {
        // Numbering the scenes walks the whole script. A delete follows with it, but one that only took
        // letters out of the caret's paragraph, or joined two neighbouring paragraphs of which neither was
        // a heading or an act's line, cannot change the order of headings and acts.
        if (operation == ControllerOperation::updateSectionNumbers && std::exchange(m_numberingUnchanged, false))
            return;
        const Paragraph before = caretParagraph();
        ::perform(m_controller, operation);
        const Paragraph after = caretParagraph();
        const bool onlyLetters = before.item && before.item == after.item && before.previous == after.previous
                                 && before.next == after.next && after.length < before.length;
        m_numberingUnchanged = onlyLetters || joinedPlainParagraphs(before, after);
    }
    void insert(const QString &text) override { m_controller.typing().insert(text); }
    bool atEnd() const override { return m_controller.selection().exists() && m_controller.selecting().atEnd(); }
    bool insideTOC() const override { return m_controller.insideTOC(); }
    void showInsertor() override { m_view.showInsertor(); }
    bool showPredictorOrNameCompletion() override { return m_view.showPredictorOrNameCompletion(); }
    // A maximised window counts as zoomed, and so does one shown full screen, so that two more
    // Escapes bring it back.
    bool windowIsZoomed() const override
    {
        const QWidget *window = m_view.window();
        return window->isMaximized() || window->isFullScreen();
    }
    void toggleFullScreen() override
    {
        QWidget *window = m_view.window();
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
    }
    void forgetOriginalXPosition() override { m_controller.caret().originalXPosition.reset(); }
    void queueCenterCaret() override
    {
        QPointer<EditorView> view(&m_view);
        m_controller.addPostAction(QStringLiteral("centercaret"), [view] {
            if (view)
                view->centerCaretIfNotVisible();
        });
    }
    void clearCompleteDeletion() override { m_controller.deleting().clearCompleteDeletion(); }
    void logUnknown(const QString &line) override { logw(line); }

private:
    // The paragraph of a collapsed selection, its neighbours and its length; no item otherwise. The
    // neighbours' own neighbours, and which of the three is a plain paragraph (no heading, no act's line,
    // no container), are read before a delete, while they all still exist.
    struct Paragraph
    {
        const BaseItem *item = nullptr;
        const BaseItem *previous = nullptr;
        const BaseItem *next = nullptr;
        qsizetype length = 0;
        const BaseItem *beforePrevious = nullptr;
        const BaseItem *afterNext = nullptr;
        bool itemPlain = false;
        bool previousPlain = false;
        bool nextPlain = false;
    };
    static bool plainParagraph(const BaseItem *item)
    {
        return item && !item->firstChild() && item->type() != ItemType::intExt && item->type() != ItemType::actInfo;
    }
    Paragraph caretParagraph() const
    {
        BaseItem *item = m_controller.selecting().collapsed() ? m_controller.selecting().startItem() : nullptr;
        if (!item)
            return {};
        BaseItem *previous = item->previous();
        BaseItem *next = item->next();
        return {item,
                previous,
                next,
                item->textString().value_or(QString()).size(),
                previous ? previous->previous() : nullptr,
                next ? next->next() : nullptr,
                plainParagraph(item),
                plainParagraph(previous),
                plainParagraph(next)};
    }
    // The delete joined the caret's paragraph with a neighbour: of the three siblings around the caret,
    // the caret's or the neighbour is gone and the others keep their places. When both were plain
    // paragraphs and the one left is one too, the headings and acts are as they were.
    static bool joinedPlainParagraphs(const Paragraph &before, const Paragraph &after)
    {
        if (!before.item || !after.item || !plainParagraph(after.item))
            return false;
        using Row = std::array<const BaseItem *, 3>;
        const Row now{after.previous, after.item, after.next};
        if (before.previousPlain && before.itemPlain) {
            // The caret's paragraph went into the one before, or the one before into the caret's.
            if (now == Row{before.beforePrevious, before.previous, before.next}
                || now == Row{before.beforePrevious, before.item, before.next})
                return true;
        }
        if (before.nextPlain && before.itemPlain) {
            // The one after went into the caret's, or the caret's into the one after.
            if (now == Row{before.previous, before.item, before.afterNext}
                || now == Row{before.previous, before.next, before.afterNext})
                return true;
        }
        return false;
    }

    EditorView &m_view;
    EditorController &m_controller;
    bool m_numberingUnchanged = false;
};

// Types the missing rest of a name so that one Backspace takes it back as a whole, and links the
// character to the paragraph where it may be.
void complete(EditorController &controller, const QString &rest, Charakter *charakter, bool onlyInBooks)
{
    controller.typing().insert(rest);
    controller.deleting().completionDeletionSteps = int(rest.size()) - 1;
    if (charakter && (!onlyInBooks || controller.pageQueries().bookBased()) && controller.storyBible().canAdd(*charakter))
        controller.storyBible().addToItem(*charakter);
}

} // namespace

void EditorView::makeInputParts()
{
    m_caret = new EditorCaret(*m_overlay);
    m_preedit = new InputMethodPreedit(*m_overlay);
    // Hover: the page views pass the pointer's moves up to the view.
    setMouseTracking(true);
}

void EditorView::keyPressEvent(QKeyEvent *event)
{
    if (!controllerAlive()) {
        event->ignore();
        return;
    }
    if (m_insertorPort && m_insertorPort->takeKey(*event))
        return;
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    if (const std::optional<QString> command = KeyBindings::commandFor(*event)) {
        doCommand(*command, event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && !event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier)
                           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    if (!printable) {
        QWidget::keyPressEvent(event);
        return;
    }
    insertText(text);
}

bool EditorView::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are editing keys here, not focus moves.
    return false;
}

void EditorView::doCommand(const QString &command, bool shiftHeld)
{
    if (!controllerAlive())
        return;
    ViewCommandTarget target(*this, *m_controller);
    EditingCommands::doCommand(command, shiftHeld, target);
}

void EditorView::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text goes into the document; the composition is shown at the caret meanwhile.
    if (!event->commitString().isEmpty() && controllerAlive())
        insertText(event->commitString());
    const QString preedit = event->preeditString();
    if (preedit.isEmpty())
        m_preedit->clear();
    else if (const std::optional<QRect> at = caretRectInView())
        m_preedit->showAt(preedit, *at);
    event->accept();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        // Candidate windows open at the caret.
        if (const std::optional<QRect> at = caretRectInView())
            return QRectF(*at);
        return QRectF();
    }
    return QWidget::inputMethodQuery(query);
}

void EditorView::insertText(const QString &text)
{
    if (!hasFocus())
        return;
    EditingCommands::setLastSelectorWasCancelOperation(false);
    m_controller->deleting().clearCompleteDeletion();
    if (m_controller->insertion().caretPositionIsAllowedToInsertText()) {
        m_controller->typing().insertTextConsideringQuotes(text);
        centerCaretIfNotVisible();
        m_centerCaretWhenNotified = true;
    } else {
        showInsertor();
    }
}

void EditorView::showInsertor()
{
    if (m_insertorPort)
        m_insertorPort->showInsertor();
}

bool EditorView::showPredictorOrNameCompletion()
{
    if (!controllerAlive())
        return false;
    BaseItem *item = m_controller->selection().exists() ? m_controller->selecting().startItem() : nullptr;
    if (item && item->type() == ItemType::persona) {
        if (m_completionPopups)
            m_completionPopups->showForCue(*item);
        return false;
    }
    if (item && item->type() == ItemType::intExt) {
        if (m_completionPopups)
            m_completionPopups->showForHeading(*item);
        return false;
    }
    const auto [partial, candidates] = m_controller->storyBible().characterNameCompletition();
    if (candidates.empty())
        return true;
    if (candidates.size() == 1) {
        complete(*m_controller, candidates.front().first, candidates.front().second, true);
        return true;
    }
    auto menu = std::make_unique<QMenu>();
    for (const auto &[rest, charakter] : candidates) {
        const QImage picture =
            charakter ? EntityPictures::picture(*charakter, m_controller->packageManager(), CacheVersion::smallRounded)
                            .value_or(QImage())
                      : QImage();
        QPointer<EditorView> self(this);
        QString missing = rest;
        Charakter *chosen = charakter;
        menu->addAction(new SVMenuItem(partial + rest, true, picture, [self, missing, chosen](SVMenuItem *) {
            if (self && self->controllerAlive())
                complete(*self->m_controller, missing, chosen, false);
        }, menu.get()));
    }
    const std::optional<QRect> at = caretRectInView();
    popUp(std::move(menu), mapToGlobal(at ? at->bottomLeft() : QPoint(0, 0)));
    return true;
}
