// The Write pane's commands of the main menu: one table of rows (item, command, enabling rule,
// visibility rule, check mark or title), registered in the window's MenuManager while the pane is shown,
// and the commands that are more than one call.
#include "Writer.h"

#include "WriteOutlineColumn.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuManager.h"
#include "EditorView/EditorView.h"
#include "EditorView/Find.h"
#include "EditorView/Printing/WriterPrinting.h"
#include "Panes/Write/PaneView.h"

#include "Editor/EditorClipboard.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTraits.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Selection/Selection.h"
#include "Selection/SelectionTraits.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// What a command reads of its pane while it runs or is validated.
struct WriteMenuContext
{
    // These references are good only for the call they were made for. Work that runs later, such
    // as an alert's answer or a post action, keeps a QPointer to the pane and asks contextOf()
    // again.
    Writer &writer;
    EditorController &controller;
    WriterDescription &description;
    QWidget &window;
    // The active editor view while it shows the pane's controller in the window; null otherwise.
    EditorView *view;
};

// None once the pane, its controller, its description or its window has gone: a closing window
// disables the pane's items and its commands do nothing.
std::optional<WriteMenuContext> contextOf(const QPointer<Writer> &writer)
{
    if (!writer)
        return std::nullopt;
    EditorController *controller = writer->editorController();
    WriterDescription *description = writer->paneDescription();
    QWidget *window = description ? description->window() : nullptr;
    if (!controller || !window)
        return std::nullopt;
    // The valve may name a view in another window or of another controller. Such a view is dropped
    // here, so that rows needing a view are disabled instead of acting on pages that are not this
    // pane's.
    EditorView *view = writer->editorViewValve().activeView;
    if (view && (view->window() != window || view->controller() != controller))
        view = nullptr;
    return WriteMenuContext{*writer, *controller, *description, *window, view};
}

using Command = std::function<void(WriteMenuContext &)>;
using Rule = std::function<bool(const WriteMenuContext &)>;
using Refresh = std::function<void(const WriteMenuContext &, QAction &)>;

// One command of the table. Rows that read the editor view are disabled while the pane has no active
// view in its window.
struct MenuRow
{
    MenuItemId item;
    // None: the item's entry stays unarmed, so the item is disabled while the pane is shown.
    Command action;
    // None: always enabled.
    Rule enabled;
    // None: always shown.
    Rule shown;
    // The check mark or the title, on each validation that enables the item.
    Refresh state;
    // Has to be set on a row whose action or enabling rule uses context.view, since those use it
    // without a null check. It does not cover `shown` and `state`: registerRows() calls them
    // without looking at the view, so they must not rely on it.
    bool needsView = false;
    // Sent to the window's focused text field in place of the action.
    std::optional<QByteArray> selector;
};

// The window's focused text field (line or text edit), or null.
QWidget *textView(QWidget *focused)
{
    if (qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
        || qobject_cast<QPlainTextEdit *>(focused))
        return focused;
    return nullptr;
}

QWidget *focusedTextView(const QWidget &window)
{
    // focusWidget() is the window's own record of its focus, so it still names the field while the
    // window is not the active one.
    QWidget *focused = window.focusWidget();
    return focused && focused->window() == &window ? textView(focused) : nullptr;
}

// A window-modal dialog shown on the window: our sheets.
QWidget *attachedSheet(const QWidget &window)
{
    // A sheet is a top-level widget of its own, so it is found through its parent: the parent may
    // be the window or anything inside it. With several sheets open, the first in Qt's list is
    // taken.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && top->windowModality() == Qt::WindowModal && top->parentWidget()
            && top->parentWidget()->window() == &window)
            return top;
    }
    return nullptr;
}

void clearFirstResponder(QWidget &window)
{
    // A line edit reports editingFinished when it loses the focus, so a field being edited gets to
    // finish before the commands below change the revision.
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
}

Refresh checked(std::function<bool(const WriteMenuContext &)> on)
{
    // The action is made checkable first, since a check mark does not show on one that isn't. The
    // question is kept as a function and asked on each refresh, so the mark follows the pane's
    // present state.
    return [on = std::move(on)](const WriteMenuContext &context, QAction &action) {
        action.setCheckable(true);
        action.setChecked(on(context));
    };
}

// --- Rules

bool lastRevision(const WriteMenuContext &context)
{
    // Many rows share this rule, cut, paste and the page header among them; they are disabled
    // while the window shows an earlier revision.
    return context.controller.revisions().isLastRevision();
}

bool book(const WriteMenuContext &context)
{
    return context.controller.pageQueries().bookBased();
}

bool screenplay(const WriteMenuContext &context)
{
    return !context.controller.pageQueries().bookBased();
}

bool hasFindText(const WriteMenuContext &context)
{
    // Reads the view unchecked, so it may only be used by rows with needsView. It is false until
    // the view has a Find with a search field that holds some text.
    const Find *find = context.view->find();
    return find && find->searchField && !find->searchField->text().isEmpty();
}

bool rangeOrTextView(const WriteMenuContext &context)
{
    // A focused text field is enough by itself, whether or not something is selected in it; copy()
    // and cut() then go to that field and leave the script's selection alone.
    return !context.controller.selecting().collapsed() || focusedTextView(context.window);
}

Rule zoomIndexIsNot(std::function<int()> index)
{
    // The index comes as a function so that it is asked for on each validation, not once when the
    // table is built; the fit rows pass fitWidthIndex and fitPageIndex themselves.
    return [index = std::move(index)](const WriteMenuContext &context) {
        return context.view->zoomIndex() != index();
    };
}

// --- Commands of more than one call

void characterStyle(WriteMenuContext &context, SelectionTraits::CharacterStyle style)
{
    // The flag is a reference into this local copy, so flipping it also changes the traits passed
    // on. With bold off, the copy gets bold on and set() receives the copy, the style and true. A
    // style that is neither bold nor italic is treated as underline.
    Traits traits = context.controller.currentTraits;
    bool &flag = style == SelectionTraits::CharacterStyle::bold     ? traits.bold
                 : style == SelectionTraits::CharacterStyle::italic ? traits.italic
                                                                    : traits.underlined;
    flag = !flag;
    context.controller.traits().set(traits, style, flag);
}

void focusFirstEditor(const WriteMenuContext &context)
{
    // Read from the pane after the split command has run, so the focus goes to the first of the
    // views that exist now. Without views nothing happens.
    const std::vector<EditorView *> &views = context.writer.editorViews();
    if (views.empty())
        return;
    SVWindow::makeDefaultFirstResponder(*views.front());
}

// The ruler is hidden both on entering and on leaving two-page view.
void toggleTwoPages(WriteMenuContext &context)
{
    context.description.rulerHidden = true;
    context.writer.hideOrShowRulerView();
    for (EditorView *view : context.writer.editorViews()) {
        view->setTwoPages(!view->twoPages());
        // The fit again, else the frames, the ruler and the caret.
        view->refit();
        // The pages have new places: the page the navigator names (the caret's) is the one in view.
        view->centerCaretIfNotVisible();
    }
    // Each view flips its own flag while the description flips once, so they stay in step only if
    // they agreed beforehand. While this is true, the ruler's menu item is disabled.
    context.description.twoPages = !context.description.twoPages;
}

// The searches below need the factors in falling order: the largest at index 0 and the smallest at
// index 8, the last of nine. A higher index therefore means a smaller page.
constexpr const std::array<double, 9> &zoomSteps = EditorView::stepFactors;
constexpr int largestZoomIndex = 0;
constexpr int smallestZoomIndex = int(zoomSteps.size()) - 1;
constexpr int actualSizeIndex = 5;

// The step after the factor: the smallest step above it, else the largest step.
int zoomInIndex(double factor)
{
    // Walks from the smallest factor up and stops at the first one above the given factor. It
    // starts from the factor, not from an index, so it also works from a fitted zoom between two
    // steps: if neighbouring steps were 1.5, 1.25 and 1, a factor of 1.1 would lead to 1.25. A
    // factor equal to a step moves on to the next one.
    for (int index = smallestZoomIndex; index > largestZoomIndex; --index) {
        if (zoomSteps[std::size_t(index)] > factor)
            return index;
    }
    return largestZoomIndex;
}

// The step before the factor: the largest step below it, else the smallest step.
int zoomOutIndex(double factor)
{
    // The mirror of zoomInIndex(), walking from the largest factor down. With the same steps of
    // 1.5, 1.25 and 1, a factor of 1.1 would lead to 1. The last index is not compared, as it is
    // the answer when nothing else fits.
    for (int index = largestZoomIndex; index < smallestZoomIndex; ++index) {
        if (zoomSteps[std::size_t(index)] < factor)
            return index;
    }
    return smallestZoomIndex;
}

// The controller's failure to make or delete a revision, told on the window.
void showRevisionFailure(QWidget &window, LocalizedString title, const Failure &failure)
{
    Alerts::showNotice(&window, loc(title), failure.message(), loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
}

void makeNewRevision(WriteMenuContext &context)
{
    clearFirstResponder(context.window);
    EditorController &controller = context.controller;
    // Cleared before the revision is made. The failure branch and the post action below each set
    // it again, and a new way out of this function would have to do the same.
    controller.docShown = false;
    // Called while the controller still stands on the old revision, as in stepRevision() and in
    // the deletion.
    context.writer.pushRevisionDescription();
    // The new revision is a copy of the text the writer was in: the controller carries the caret into
    // the copy, and the views keep their places, the active one with the caret at the same height in
    // it (the copy may cut its pages differently), so that typing goes on where it was. Only a caret
    // that could not be carried falls back to the first editable paragraph.
    std::vector<QPointF> scrollOffsets;
    // The places are read before the revision is made, because the views show other pages
    // afterwards. A view without a scroll area still gets an entry, so that position i in the list
    // stays view i.
    for (EditorView *view : context.writer.editorViews()) {
        const QScrollArea *scroll = view->scrollArea();
        scrollOffsets.push_back(scroll ? QPointF(scroll->horizontalScrollBar()->value(),
                                                 scroll->verticalScrollBar()->value())
                                       : QPointF());
    }
    std::optional<double> caretHeightInView;
    if (context.view && context.view->scrollArea()) {
        // The caret's distance from the top of the visible part: a caret at 1200 in a view
        // scrolled to 900 gives 300. Without a caret rectangle it stays empty and only the plain
        // scroll offset is restored.
        if (const std::optional<QRectF> caret = context.view->absCaretRect())
            caretHeightInView = caret->top() - context.view->scrollArea()->verticalScrollBar()->value();
    }
    const Result<void, Failure> made = controller.revisions().newRevision();
    if (!made.ok()) {
        controller.docShown = true;
        showRevisionFailure(context.window, LocalizedString::WRITE_ALERT_NEW_REVISION, made.error());
        return;
    }
    // The document shows again once the new revision's first pass is through, also when the pane has
    // gone meanwhile.
    controller.addPostAction(QString(), [pane = QPointer<Writer>(&context.writer), controller = &controller,
                                         alive = controller.lifetime(), scrollOffsets, caretHeightInView] {
        // The controller is captured as a plain pointer, so this token has to be tested before
        // anything else touches it.
        if (alive.expired())
            return;
        const BaseItem *caretItem = controller->selection().startItem();
        // The caret counts as carried only when its item belongs to the revision now shown. A
        // missing item, or one that belongs to another revision, does not.
        const bool carried = caretItem && caretItem->revision() == &controller->revision();
        if (!carried)
            controller->selecting().selectFirstEditable();
        // The pane and its view are looked up anew, since either may have changed while the pass
        // ran. Without them only the scrolling and the focus are skipped.
        if (const std::optional<WriteMenuContext> now = contextOf(pane); now && now->view) {
            const std::vector<EditorView *> &views = now->writer.editorViews();
            // Both lengths are checked, because the number of views may differ from when the
            // places were read.
            for (std::size_t i = 0; i < views.size() && i < scrollOffsets.size(); ++i) {
                // The new revision's pages get their final frames first, so that the places are theirs.
                views[i]->commitModifications();
                if (QScrollArea *scroll = views[i]->scrollArea()) {
                    scroll->horizontalScrollBar()->setValue(int(scrollOffsets[i].x()));
                    scroll->verticalScrollBar()->setValue(int(scrollOffsets[i].y()));
                }
            }
            // Comes after the loop because it replaces the offset just set for the active view.
            // With a stored height of 300 and the caret now at 1450, the view scrolls to 1150.
            if (QScrollArea *scroll = now->view->scrollArea(); scroll && carried && caretHeightInView) {
                if (const std::optional<QRectF> caret = now->view->absCaretRect())
                    scroll->verticalScrollBar()->setValue(int(std::lround(caret->top() - *caretHeightInView)));
            }
            // A scroll bar limits its value to its range, so the caret may still lie outside the
            // visible part after the steps above.
            now->view->centerCaretIfNotVisible();
            // The alert took the keyboard; it goes back into the page the writer typed in.
            if (auto *window = qobject_cast<SVWindow *>(now->view->window()))
                window->makeFirstResponder(now->view);
        }
        controller->docShown = true;
    });
}

void newRevision(WriteMenuContext &context)
{
    // Nothing changes until the user confirms. The answer looks the pane up again instead of using
    // the context of the click, and cancelling does nothing.
    Alerts::show(
        &context.window, loc(LocalizedString::WRITE_ALERT_NEW_REVISION),
        loc(LocalizedString::WRITE_ALERT_NEW_REVISION_INFO), loc(LocalizedString::WRITE_ALERT_NEW_REVISION),
        loc(LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL),
        [pane = QPointer<Writer>(&context.writer)] {
            if (std::optional<WriteMenuContext> now = contextOf(pane))
                makeNewRevision(*now);
        },
        [] {});
}

void deleteRevision(WriteMenuContext &context)
{
    Alerts::show(
        &context.window, loc(LocalizedString::WRITE_ALERT_DELETE), loc(LocalizedString::WRITE_ALERT_DELETE_INFO),
        loc(LocalizedString::WRITE_ALERT_DELETE_BUTTIN), loc(LocalizedString::WRITE_ALERT_NEW_REVSION_CANCEL),
        [pane = QPointer<Writer>(&context.writer)] {
            // The pane, its window or its controller may have gone while the alert was open; the
            // confirmation then has no effect.
            std::optional<WriteMenuContext> now = contextOf(pane);
            if (!now)
                return;
            now->writer.pushRevisionDescription();
            if (const Result<void, Failure> deleted = now->controller.revisions().deleteRevision(); !deleted.ok())
                showRevisionFailure(now->window, LocalizedString::WRITE_ALERT_DELETE, deleted.error());
        },
        [] {});
}

void stepRevision(WriteMenuContext &context, bool forward)
{
    clearFirstResponder(context.window);
    context.writer.pushRevisionDescription();
    // The step stands between the push and the pop. The pop also runs when the step failed, so
    // each push here has its pop. The failure's message becomes the notice's title, with no
    // further text below it.
    const Result<void, Failure> stepped =
        forward ? context.controller.revisions().nextRevision() : context.controller.revisions().previousRevision();
    context.writer.popRevisionDescription();
    // The window stays on its revision; the writer hears why.
    if (!stepped.ok())
        Alerts::showNotice(&context.window, stepped.error().message(), QString(), loc(LocalizedString::WRITE_ALERT_OK),
                           std::nullopt);
}

void copy(WriteMenuContext &context)
{
    if (QWidget *text = focusedTextView(context.window)) {
        // Called by name because the line edit and the two text edits each have a copy() slot, but
        // no common base class that declares it.
        QMetaObject::invokeMethod(text, "copy");
        return;
    }
    context.controller.clipboard().doCopy();
}

void cut(WriteMenuContext &context)
{
    if (QWidget *text = focusedTextView(context.window)) {
        QMetaObject::invokeMethod(text, "cut");
        return;
    }
    // Copying has to come first, since the deletion takes away the selected text. The section
    // numbers are brought up to date last, when the text has its new content.
    context.controller.clipboard().doCopy();
    context.controller.deleting().deleteForward();
    context.controller.sceneNumbering().updateSectionNumbers();
}

// A focused text field of the window takes the entry's selector instead (see MenuRow::selector).
void paste(WriteMenuContext &context)
{
    // While a sheet is open, the paste goes to its focused text field or nowhere. The return
    // stands outside the inner test, so that the clipboard never lands in the script behind the
    // sheet.
    if (QWidget *sheet = attachedSheet(context.window)) {
        if (QWidget *text = textView(sheet->focusWidget()))
            QMetaObject::invokeMethod(text, "paste");
        return;
    }
    context.controller.clipboard().doPaste();
    context.controller.sceneNumbering().updateSectionNumbers();
    // The caret is brought into view in a post action, not at once, because its place on the pages
    // is settled only when the pasted text has been worked in. By then the pane may have gone, so
    // it is looked up again.
    context.controller.addPostAction(QStringLiteral("paste"), [pane = QPointer<Writer>(&context.writer)] {
        if (const std::optional<WriteMenuContext> now = contextOf(pane); now && now->view)
            now->view->centerCaretIfNotVisible();
    });
}

// The pane's printing, a child of its root view. (WriterPrinting has no meta-object of its own, so it is
// told from the other children by its C++ type.)
WriterPrinting *printing(const WriteMenuContext &context)
{
    for (QObject *child : context.writer.paneView()->children()) {
        if (auto *found = dynamic_cast<WriterPrinting *>(child))
            return found;
    }
    return nullptr;
}

void print(WriteMenuContext &context, void (WriterPrinting::*command)())
{
    // The leading colons are needed: the variable has the same name as the function and would hide
    // it in its own initializer. When the root view has no printing among its children, the
    // command does nothing.
    if (WriterPrinting *printing = ::printing(context))
        (printing->*command)();
}

// --- The table

// Character styles and page locks.
std::vector<MenuRow> lockingRows()
{
    using Id = MenuItemId;
    using Style = SelectionTraits::CharacterStyle;
    return {
        {.item = Id::menuBold, .action = [](WriteMenuContext &c) { characterStyle(c, Style::bold); }},
        {.item = Id::menuItalic, .action = [](WriteMenuContext &c) { characterStyle(c, Style::italic); }},
        {.item = Id::menuUnderline, .action = [](WriteMenuContext &c) { characterStyle(c, Style::underline); }},
        {.item = Id::menuLockPage,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().lockPage(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 // A single page can be locked only when another one already is, so the first lock
                 // has to come from elsewhere, such as the command that locks all pages.
                 const EditorPageFrame &frame = c.controller.pageFrame();
                 return !frame.pageIsLocked() && frame.atLeastOnePageLocked() && screenplay(c);
             }},
        {.item = Id::menuUnlockPage,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().unlockPage(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 // The first page has no previous one and so can't be unlocked by itself. A
                 // selection without a page disables the item too.
                 const Page *page = c.controller.selection().page();
                 return c.controller.pageFrame().pageIsLocked() && page && page->previous() && screenplay(c);
             }},
        {.item = Id::menuLockAllPages,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().lockPages(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 // This rule and the one for unlocking all pages can hold together: with 3 of 10
                 // pages locked in a screenplay, both items are enabled.
                 return !c.controller.pageFrame().allPagesAreLocked() && screenplay(c);
             }},
        {.item = Id::menuUnlockAllPages,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().unlockPages(false); },
         .enabled =
             [](const WriteMenuContext &c) {
                 return c.controller.pageFrame().atLeastOnePageLocked() && screenplay(c);
             }},
        {.item = Id::menuLockAllAPages,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().lockAPages(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 return c.controller.pageFrame().atLeastOneAPageUnlocked() && screenplay(c);
             }},
        {.item = Id::menuUnlockAllAPages,
         .action = [](WriteMenuContext &c) { c.controller.pageFrame().unlockAPages(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 return c.controller.pageFrame().atLeastOneAPageLocked() && screenplay(c);
             }},
    };
}

// Every other command, in registration order.
std::vector<MenuRow> commandRows()
{
    using Id = MenuItemId;
    // Copied into the rows that use it and captured by value in the revision mode rule, because
    // the rows live on after this function has returned.
    const Rule notFirstRevision = [](const WriteMenuContext &c) { return !c.controller.revisions().isFirstRevision(); };
    return {
        {.item = Id::menuPrint, .action = [](WriteMenuContext &c) { print(c, &WriterPrinting::print); }},
        {.item = Id::menuSplitview,
         .action =
             [](WriteMenuContext &c) {
                 c.writer.verticalSplitView();
                 focusFirstEditor(c);
             },
         .state = checked([](const WriteMenuContext &c) { return c.description.splitted == SplitState::vertical; })},
        {.item = Id::menuHorizontalSplitview,
         .action =
             [](WriteMenuContext &c) {
                 c.writer.horizontalSplitView();
                 focusFirstEditor(c);
             },
         .state = checked([](const WriteMenuContext &c) { return c.description.splitted == SplitState::horizontal; })},
        {.item = Id::menuCycleIntExt,
         .action = [](WriteMenuContext &c) { c.controller.sceneNumbering().cycleIntExt(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 // Only the item where the selection starts counts; a selection that begins
                 // elsewhere and runs over an IntExt leaves the command disabled.
                 const BaseItem *start = c.controller.selecting().startItem();
                 return start && start->type() == ItemType::intExt && screenplay(c);
             }},
        {.item = Id::menuShowRuler,
         .action =
             [](WriteMenuContext &c) {
                 // The description is changed before the call, as in toggleTwoPages(), because
                 // hideOrShowRulerView() is not told the new value.
                 c.description.rulerHidden = !c.description.rulerHidden;
                 c.writer.hideOrShowRulerView();
             },
         .enabled = [](const WriteMenuContext &c) { return !c.description.twoPages; },
         .state =
             [](const WriteMenuContext &c, QAction &action) {
                 // The title names what the next click will do, not the present state: a hidden
                 // ruler gives the title for showing it.
                 action.setText(loc(c.description.rulerHidden ? LocalizedString::WRITE_MENUS_SHOW_RULER
                                                              : LocalizedString::WRITE_MENUS_HIDER_RULER));
             }},
        {.item = Id::menuTwoPageView,
         .action = toggleTwoPages,
         .state = checked([](const WriteMenuContext &c) { return c.description.twoPages; })},
        {.item = Id::menuExport, .action = [](WriteMenuContext &c) { c.writer.exportDocument(); }},
        {.item = Id::menuWatermark, .action = [](WriteMenuContext &c) { c.writer.setWatermark(); }},
        {.item = Id::menuQuotes, .action = [](WriteMenuContext &c) { c.writer.setQuotes(); }},
        {.item = Id::menuWordCount, .action = [](WriteMenuContext &c) { c.writer.showWordCount(); }},
        {.item = Id::menuMargins, .action = [](WriteMenuContext &c) { c.writer.setMargins(); }},
        {.item = Id::menuPageHeader,
         .action = [](WriteMenuContext &c) { c.writer.setPageHeader(); },
         .enabled = lastRevision},
        {.item = Id::menuSceneNumbers,
         .action = [](WriteMenuContext &c) { c.writer.setSceneNumbers(); },
         .enabled = lastRevision,
         .shown = screenplay},
        {.item = Id::menuInsertTOC,
         .action = [](WriteMenuContext &c) { c.controller.insertion().insertTOC(); },
         .shown = book},
        {.item = Id::menuSectionNumbers,
         .action = [](WriteMenuContext &c) { c.writer.setSectionNumbers(); },
         .enabled = lastRevision,
         .shown = book},
        {.item = Id::menuPageFooter,
         .action = [](WriteMenuContext &c) { c.writer.setPageFooter(); },
         .enabled = lastRevision},
        {.item = Id::menuNewRevision, .action = newRevision, .enabled = lastRevision},
        {.item = Id::menuExportPDF, .action = [](WriteMenuContext &c) { print(c, &WriterPrinting::exportPDF); }},
        {.item = Id::menuDeleteRevision,
         .action = deleteRevision,
         .enabled = [](const WriteMenuContext &c) { return c.controller.revisions().revisionDeleteable(); }},
        {.item = Id::menuPageSetup, .action = [](WriteMenuContext &c) { print(c, &WriterPrinting::pageSetup); }},
        {.item = Id::menuClearRevised,
         .action = [](WriteMenuContext &c) { c.controller.revisions().clearRevised(); },
         .enabled =
             [](const WriteMenuContext &c) {
                 return c.controller.revisions().revisionsInSelection() && lastRevision(c);
             }},
        {.item = Id::menuEditRevision,
         .action = [](WriteMenuContext &c) { c.writer.setEditRevision(); },
         .enabled = notFirstRevision},
        {.item = Id::menuMoreAndContds,
         .action = [](WriteMenuContext &c) { c.writer.setMoreAndContds(); },
         .enabled = [](const WriteMenuContext &c) { return lastRevision(c) && screenplay(c); }},
        {.item = Id::menuColors, .action = [](WriteMenuContext &c) { c.writer.setColors(); }},
        {.item = Id::menuSearchProblems,
         .action = [](WriteMenuContext &c) { c.view->searchFormatProblems(); },
         .enabled = lastRevision,
         .needsView = true},
        {.item = Id::menuFind, .action = [](WriteMenuContext &c) { c.view->openFindPanel(); }, .needsView = true},
        {.item = Id::menuFindNext,
         .action =
             [](WriteMenuContext &c) {
                 // The rule looked at the Find when the item was validated, and the action asks
                 // again, since registerRows() repeats only the tests for the pane and the view
                 // before running it.
                 if (Find *find = c.view->find())
                     find->doFind(true);
             },
         .enabled = hasFindText,
         .needsView = true},
        {.item = Id::menuFindPrevious,
         .action =
             [](WriteMenuContext &c) {
                 if (Find *find = c.view->find())
                     find->doFind(false);
             },
         .enabled = hasFindText,
         .needsView = true},
        {.item = Id::menuFindSelection,
         .action = [](WriteMenuContext &c) { c.view->findSelection(); },
         .enabled = [](const WriteMenuContext &c) { return !c.controller.selecting().collapsed(); },
         .needsView = true},
        {.item = Id::menuFindJumpToSelection,
         .action = [](WriteMenuContext &c) { c.view->centerCaretIfNotVisible(); },
         .enabled = [](const WriteMenuContext &) { return true; },
         .needsView = true},
        {.item = Id::menuFindAndReplace,
         .action =
             [](WriteMenuContext &c) {
                 // The panel is shown before the replace command runs on it. A view without a Find
                 // ignores the command.
                 if (Find *find = c.view->find()) {
                     find->show();
                     find->findAndReplace();
                 }
             },
         .needsView = true},
        {.item = Id::menuFastFormatter,
         .action = [](WriteMenuContext &c) { c.view->openFormatAssistant(); },
         .enabled = [](const WriteMenuContext &c) { return lastRevision(c) && screenplay(c); },
         .needsView = true},
        {.item = Id::menuAutoIndent,
         .action = [](WriteMenuContext &c) { c.controller.typing().toggleAutoIndent(); },
         .enabled = book,
         .state = checked([](const WriteMenuContext &c) { return c.controller.autoIndenting(); })},
        {.item = Id::menuNextRevision,
         .action = [](WriteMenuContext &c) { stepRevision(c, true); },
         .enabled = [](const WriteMenuContext &c) { return !lastRevision(c); }},
        {.item = Id::menuPreviousRevision,
         .action = [](WriteMenuContext &c) { stepRevision(c, false); },
         .enabled = notFirstRevision},
        {.item = Id::menuRevisionMode,
         .action = [](WriteMenuContext &c) { c.controller.revisions().toggleRevision(); },
         .enabled = [notFirstRevision](const WriteMenuContext &c) { return notFirstRevision(c) && lastRevision(c); },
         .state = checked([](const WriteMenuContext &c) { return c.controller.revisions().revisionMode(); })},
        {.item = Id::menuZoomIn,
         .action = [](WriteMenuContext &c) { c.view->zoom(zoomInIndex(c.view->zoomFactor())); },
         .enabled = zoomIndexIsNot([] { return largestZoomIndex; }),
         .needsView = true},
        {.item = Id::menuZoomOut,
         .action = [](WriteMenuContext &c) { c.view->zoom(zoomOutIndex(c.view->zoomFactor())); },
         .enabled = zoomIndexIsNot([] { return smallestZoomIndex; }),
         .needsView = true},
        {.item = Id::menuZoomActualSize,
         .action = [](WriteMenuContext &c) { c.view->zoom(actualSizeIndex); },
         .enabled = zoomIndexIsNot([] { return actualSizeIndex; }),
         .needsView = true},
        {.item = Id::menuZoomFitWidth,
         .action = [](WriteMenuContext &c) { c.view->zoom(fitWidthIndex()); },
         .enabled = zoomIndexIsNot(fitWidthIndex),
         .needsView = true},
        {.item = Id::menuZoomFitPage,
         .action = [](WriteMenuContext &c) { c.view->zoom(fitPageIndex()); },
         .enabled = zoomIndexIsNot(fitPageIndex),
         .needsView = true},
        {.item = Id::menuAutocapitalize,
         .action = [](WriteMenuContext &c) { c.controller.typing().toggleAutocapitalize(); },
         .state = checked([](const WriteMenuContext &c) { return c.controller.typing().currentlyAutocapitalizing(); })},
        {.item = Id::menuCheckSpelling,
         .action = [](WriteMenuContext &c) { c.controller.spelling().toggleSpellChecking(); },
         .state = checked(
             [](const WriteMenuContext &c) { return c.controller.spelling().currentlySpellChecking(); })},
        {.item = Id::menuCopy, .action = copy, .enabled = rangeOrTextView},
        {.item = Id::menuToggleInOutline,
         .action =
             [](WriteMenuContext &c) {
                 // The item is enabled whatever the selection, so the action itself deals with a
                 // selection without a start item and a pane without an outline column: it does
                 // nothing.
                 if (BaseItem *item = c.controller.selecting().startItem(); item && c.writer.outlineColumn())
                     c.writer.outlineColumn()->toggleInOutline(*item);
             },
         .enabled = [](const WriteMenuContext &) { return true; }},
        {.item = Id::menuCut,
         .action = cut,
         .enabled = [](const WriteMenuContext &c) { return rangeOrTextView(c) && lastRevision(c); }},
        {.item = Id::menuPaste,
         .action = paste,
         .enabled =
             [](const WriteMenuContext &c) {
                 // The brackets matter: the clipboard and the focused field are alternatives, but
                 // the last revision is required for both. On an earlier revision the item is
                 // disabled even while a text field has the focus.
                 return (c.controller.clipboard().canPaste() || focusedTextView(c.window)) && lastRevision(c);
             },
         .selector = QByteArray("paste")},
    };
}

void registerRows(Writer &writer, QWidget &window, const std::vector<MenuRow> &rows)
{
    MenuManager &menus = MenuManager::shared(&writer, window);
    const QPointer<Writer> pane(&writer);
    for (const MenuRow &row : rows) {
        menus.add(row.item);
        // The entry has to be fetched right after add() and filled before the next one, which
        // makes another entry current.
        ManagedMenuEntry &entry = *menus.currentMenuEntry();
        const bool needsView = row.needsView;
        entry.selector = row.selector;
        if (row.action) {
            entry.action = [pane, needsView, action = row.action] {
                // The row's functions are captured by copy, as the table is a temporary that is
                // gone after registration. The context is made anew for each run, so a command
                // that arrives after the pane has gone does nothing. The enabling rule is not
                // asked again here.
                if (std::optional<WriteMenuContext> context = contextOf(pane); context && (!needsView || context->view))
                    action(*context);
            };
        }
        entry.checker = [pane, needsView, enabled = row.enabled] {
            const std::optional<WriteMenuContext> context = contextOf(pane);
            // The order of the tests carries the rule: the pane first, then the view if the row
            // needs one, and only then the row's own rule, which may use both unchecked.
            return context && (!needsView || context->view) && (!enabled || enabled(*context));
        };
        if (row.shown) {
            entry.shower = [pane, shown = row.shown] {
                const std::optional<WriteMenuContext> context = contextOf(pane);
                // Without a context the item stays shown, and the checker disables it. While a
                // window closes, the items for books and screenplays therefore turn grey instead
                // of vanishing from the menu.
                return !context || shown(*context);
            };
        }
        if (row.state) {
            entry.callback = [pane, state = row.state](QAction &action) {
                // Only the pane is tested here, not the view, so a row's state function has to
                // manage with the controller and the description.
                if (const std::optional<WriteMenuContext> context = contextOf(pane))
                    state(*context, action);
            };
        }
    }
}

} // namespace

void Writer::implAddToMenuItems()
{
    // The character styles and page locks are registered first and the other commands after them.
    // Each part tests the window itself, so without one nothing is registered.
    implAddLockingMenuItems();
    if (m_window)
        registerRows(*this, *m_window, commandRows());
}

void Writer::implAddLockingMenuItems()
{
    if (m_window)
        registerRows(*this, *m_window, lockingRows());
}

void Writer::implRemoveFromMenuItems()
{
    // Asks for the manager with the same pane and window as registerRows() did, and names the pane
    // as the owner of the entries to remove. It needs the window, so it has to run while m_window
    // is still set.
    if (m_window)
        MenuManager::shared(this, *m_window).removeEntries(this);
}
