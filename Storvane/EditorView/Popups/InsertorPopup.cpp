/*
 * Runs the insertor from the request to the change in the script. show() may first put in a
 * paragraph of the likely kind, then showPart2() fills and opens the popover through two
 * successive post actions of the controller. Hiding the popover leads to popoverWillClose(), which
 * types the text or changes the paragraph's kind; a picture waits for popoverDidClose() and a file
 * dialog. Work that runs later first checks that the popup still exists, and the caret is tested
 * again because the script may have changed meanwhile.
 */
#include "InsertorPopup.h"

#include "InsertorView.h"
#include "PopupFonts.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewValve.h"
#include "EditorView/ImageDrop.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/BaseItem.h"
#include "Selection/Selection.h"
#include "Services/Bundle.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Preferences.h"
#include "Tree/ItemSplitting.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The interface: the popover with the list as its content.
QList<QObject *> build(QObject *owner)
{
    auto *popup = dynamic_cast<InsertorPopup *>(owner);
    if (!popup)
        return {};
    auto *view = new InsertorView;
    auto *popover = new Popover(view);
    popup->insertorView = view;
    popup->popover = popover;
    return {popover};
}

void loadInsertorPopup(InsertorPopup &popup)
{
    // The static makes the registration happen once, however many popups are built; each popup
    // then loads its own objects, with itself as the owner whose outlets build() fills.
    static const bool registered = [] {
        cachedBundle().registerInterface(QString::fromLatin1(InsertorPopup::interfaceName), build);
        return true;
    }();
    (void)registered;
    const std::optional<QList<QObject *>> objects =
        cachedBundle().loadInterface(QString::fromLatin1(InsertorPopup::interfaceName), &popup);
    if (!objects || !popup.popover || !popup.insertorView)
        fatalError(QStringLiteral("The interface \"InsertorPopup\" cannot be loaded"));
}

bool isPdf(const QString &path)
{
    // Judged by the first five bytes, not by the file name. A file that cannot be opened or is
    // shorter counts as no PDF.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// The first page of a PDF as a PNG file in `folder`, at two pixels a point, within the decoding limits
// of a dropped picture.
Result<QString, Failure> firstPageAsPicture(const QString &path, const QTemporaryDir &folder)
{
    QPdfDocument document(nullptr);
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return Failure(QStringLiteral("The PDF file cannot be read."));
    const QSizeF points = document.pagePointSize(0);
    // A page of 612 by 792 points becomes 1224 by 1584 pixels.
    const QSize pixels(qRound(points.width() * 2), qRound(points.height() * 2));
    const ImageAdapter::ImageDecodeLimits limits;
    // The size is checked before rendering, so an oversized page never gets an image allocated.
    // The area is computed in 64 bits because the product of two int sides can exceed the int
    // range.
    if (pixels.isEmpty() || pixels.width() > limits.maximumSide || pixels.height() > limits.maximumSide
        || qint64(pixels.width()) * qint64(pixels.height()) > limits.maximumPixels)
        return Failure(QStringLiteral("The first page of the PDF file is too large."));
    const QImage page = document.render(0, pixels);
    if (page.isNull())
        return Failure(QStringLiteral("The first page of the PDF file cannot be drawn."));
    const QString picture = folder.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
    if (!ImageAdapter::writeToFile(page, picture, ImageAdapter::ImageFileType::Png))
        return Failure(QStringLiteral("The first page of the PDF file cannot be kept."));
    return picture;
}

// The popover is offered only on an empty paragraph or inside a table of contents.
bool offeredAtTheCaret(EditorController &controller)
{
    // Without a selection there is no start paragraph, and the answer is then yes; callers that
    // need a paragraph must test for one themselves.
    BaseItem *start = controller.selection().exists() ? controller.selecting().startItem() : nullptr;
    return !start || start->textLength() == 0 || ItemSplitting::tocContainer(*start);
}

} // namespace

InsertorPopup::InsertorPopup(EditorController &controller, EditorViewValve &valve)
    : m_controller(&controller)
    , m_controllerAlive(controller.lifetime())
    , m_valve(&valve)
{
    // Loading comes first: the two lines after it use the outlets it sets, and it ends in a fatal
    // error if either is missing.
    loadInsertorPopup(*this);
    insertorView->closePopover = [this] { close(); };
    popover->installEventFilter(this);
}

InsertorPopup::~InsertorPopup()
{
    // The filter is taken off before the delete, so that a Hide event during deletion cannot start
    // popoverWillClose() on a popup that is being destroyed.
    if (popover) {
        popover->removeEventFilter(this);
        delete popover.data();
    }
    delete m_fileDialog.data();
}

QFileDialog *InsertorPopup::fileDialog() const
{
    return m_fileDialog;
}

bool InsertorPopup::controllerAlive() const
{
    // The raw pointer does not turn null when the controller goes; the expired lifetime token
    // tells. Test this before using m_controller in work that runs later.
    return m_controller && !m_controllerAlive.expired();
}

bool InsertorPopup::open() const
{
    return popover && popover->isVisible();
}

void InsertorPopup::close()
{
    if (open())
        popover->close();
}

void InsertorPopup::centerCaret()
{
    if (EditorView *view = m_valve->activeView)
        view->centerCaretIfNotVisible();
}

InsertorOptions InsertorPopup::optionsFor(const BaseItem &item) const
{
    if (!controllerAlive())
        return {};
    return Insertor::optionsFor(m_controller->pageQueries().templateItems(), item, m_controller->selecting().position());
}

qreal InsertorPopup::popOverWidth(const std::vector<InsertorOption> &options)
{
    // 167 is the least width. A title 100 wide asks for 160 and stays at 167, while one 120 wide
    // widens the popover to 180.
    qreal width = 167;
    for (const InsertorOption &option : options)
        width = std::max(width, 60 + PopupFonts::width(locDirectlyItemName(option.title), 15));
    return width;
}

void InsertorPopup::showInsertor()
{
    if (!controllerAlive())
        return;
    // With smart insert off the popover always follows. With it on, only an empty paragraph opens
    // it; in one with text, show(false) still puts in the likely paragraph but then only centres
    // the caret.
    if (!Preferences::standard().smartInsert()) {
        show(true);
        return;
    }
    const BaseItem *start = m_controller->selection().exists() ? m_controller->selecting().startItem() : nullptr;
    show(start && start->isEmpty());
}

void InsertorPopup::show(bool showing)
{
    if (open() || !controllerAlive())
        return;
    EditorController &controller = *m_controller;
    BaseItem *start = controller.selection().exists() ? controller.selecting().startItem() : nullptr;
    if (!start)
        return;
    UndoStep::mark(controller, QStringLiteral("Insert Element"));
    // The options are worked out from the paragraph before anything is inserted, since the
    // insertion can move the caret to another one.
    InsertorOptions found = optionsFor(*start);
    m_insertedOnShow.reset();
    if (found.insertFirst && found.preselected) {
        const InsertorOption &option = found.options[std::size_t(*found.preselected)];
        controller.insertion().insertEmpty(option.type, option.templateName);
        // The paragraph at the caret is of the offered kind only when one was made: a Return that ends a
        // dual dialogue's first column goes to the waiting cue of the second instead.
        const BaseItem *now = controller.selection().exists() ? controller.selecting().startItem() : nullptr;
        // The option is copied because the list it belongs to is moved into the post action below.
        // popoverWillClose() compares the choice with this copy to avoid replacing a paragraph by
        // its own kind.
        if (now && now->type() == option.type && now->templateItem() == option.templateName)
            m_insertedOnShow = option;
    }
    std::weak_ptr<const void> alive = m_lifetime;
    if (showing) {
        controller.addPostAction(QStringLiteral("insertshow2"),
                                 [this, alive, options = std::move(found.options), selected = found.preselected] {
                                     // The action can run after the popup is gone, so the weak
                                     // token is tested before `this` is touched.
                                     if (!alive.expired())
                                         showPart2(options, selected);
                                 });
    } else {
        controller.addPostAction(QStringLiteral("center caret"), [this, alive] {
            if (!alive.expired())
                centerCaret();
        });
    }
}

void InsertorPopup::showPart2(std::vector<InsertorOption> options, std::optional<int> selected)
{
    if (options.empty() || !controllerAlive())
        return;
    EditorController &controller = *m_controller;
    QPointer<EditorView> view = m_valve->activeView;
    if (!view)
        return;
    const std::optional<QRectF> caret = view->absCaretRect();
    if (!caret)
        return;
    // Tested here because this step runs as a post action: the caret may have moved, or text may
    // have been typed, since show().
    if (!offeredAtTheCaret(controller))
        return;

    // create() takes over the options, so the width is measured from the view's list, and the
    // height is asked for only once the list is filled. Rounding up keeps a fractional size from
    // cutting off the last point.
    insertorView->create(std::move(options), selected);
    const qreal width = popOverWidth(insertorView->options);
    const qreal height = insertorView->calculateHeight();
    insertorView->popOverWidth = width;
    popover->setContentSize(QSize(int(std::ceil(width)), int(std::ceil(height))));
    insertorView->update();
    view->centerCaretIfNotVisible();
    SVWindow::makeDefaultFirstResponder(*view);

    std::weak_ptr<const void> alive = m_lifetime;
    const QRect anchor = caret->translated(100, 0).toAlignedRect();
    // Showing is a further post action, so everything captured may have gone by then. The view is
    // held weakly for this reason, and the anchor is a plain copy.
    controller.addPostAction(QStringLiteral("pop show"), [this, alive, view, anchor] {
        // Letters typed since the last step went into the paragraph: the popover would take the next one.
        if (alive.expired() || !view || !popover || !controllerAlive() || !offeredAtTheCaret(*m_controller))
            return;
        insertorView->setFocus(Qt::PopupFocusReason);
        PopOverMutex::show(popover, std::nullopt, anchor, view, Popover::Edge::Right);
        // Asked for again after showing: a widget that is still hidden only notes the request
        // until it becomes visible.
        insertorView->setFocus(Qt::PopupFocusReason);
    });
}

bool InsertorPopup::takeKey(QKeyEvent &event)
{
    if (!open() || !insertorView)
        return false;
    // An open popover takes each key, including one its list makes no use of, so the caller must
    // not pass it on to the script.
    insertorView->handleKey(event);
    return true;
}

bool InsertorPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Watching for Hide catches a close from elsewhere as well as one through close(). The event
    // is only observed and goes on to the base class.
    if (watched == popover && event->type() == QEvent::Hide)
        popoverWillClose();
    return QObject::eventFilter(watched, event);
}

void InsertorPopup::popoverWillClose()
{
    if (!controllerAlive() || !insertorView)
        return;
    EditorController &controller = *m_controller;
    std::weak_ptr<const void> alive = m_lifetime;
    const InsertorView &view = *insertorView;
    if (view.insertedText) {
        // Copied, as the typing may happen later, when the view could hold something else. Typed
        // text takes precedence: with it, the selected option is ignored.
        const QString text = *view.insertedText;
        // Makes no checks of its own; a caller that runs it later must first test the popup and
        // the controller, as the post action below does.
        const auto type = [this, text] {
            m_controller->addNotch(NotchKind::insert);
            m_controller->typing().insertTextConsideringQuotes(text);
        };
        // Text typed while the dispatcher is busy waits for it instead of being lost.
        if (controller.inExecution()) {
            controller.addPostAction(QStringLiteral("insertor text"), [this, alive, type] {
                if (!alive.expired() && controllerAlive())
                    type();
            });
        } else {
            type();
        }
    } else if (view.selectedOption >= 0 && view.selectedOption < int(view.options.size())
               && offeredAtTheCaret(controller)) {
        // The kind replaces the paragraph at the caret. An Undo that was waiting for the editor may have
        // taken back the paragraph the popover was opened for: the caret is then in one with text,
        // which a choice meant for an empty one must not wipe out.
        const InsertorOption &option = view.options[std::size_t(view.selectedOption)];
        // If show() put in an empty dialogue paragraph and the writer picks that same option,
        // nothing is replaced and no second undo step is marked. Kind and template name must both
        // match, since several template items can extend one kind.
        const bool alreadyThere = m_insertedOnShow && m_insertedOnShow->type == option.type
            && m_insertedOnShow->templateName == option.templateName;
        // A figure is left alone here because it needs a file first; popoverDidClose() takes it
        // up.
        if (option.type != ItemType::figure && !alreadyThere) {
            UndoStep::mark(controller, QStringLiteral("Change Element"));
            (void)controller.insertion().destroySelectedItemAndReplaceWith(option.type, option.templateName,
                                                                           std::nullopt, false);
            controller.sceneNumbering().updateSectionNumbers();
        }
    }
    controller.addPostAction(QStringLiteral("center"), [this, alive] {
        if (!alive.expired())
            centerCaret();
    });
    // Posted to the main queue so that the file dialog is opened outside the handling of the
    // popover's Hide event.
    MainQueue::shared().post([this, alive] {
        if (!alive.expired())
            popoverDidClose();
    });
}

void InsertorPopup::popoverDidClose()
{
    if (!controllerAlive() || !insertorView)
        return;
    const InsertorView &view = *insertorView;
    // The choice is read again from the view, and the caret is tested once more, because other
    // work may have run since the popover was hidden. Anything but a picture ends with centring
    // the caret.
    if (!view.insertedText && view.selectedOption >= 0 && view.selectedOption < int(view.options.size())
        && view.options[std::size_t(view.selectedOption)].type == ItemType::figure
        && offeredAtTheCaret(*m_controller)) {
        UndoStep::mark(*m_controller, QStringLiteral("Insert Picture"));
        selectFile(view.options[std::size_t(view.selectedOption)]);
        return;
    }
    centerCaret();
}

void InsertorPopup::selectFile(const InsertorOption &option)
{
    EditorView *view = m_valve->activeView;
    // One dialog at a time: a second request is dropped while the first is still there. The dialog
    // deletes itself on closing.
    if (!view || m_fileDialog)
        return;
    auto *dialog = new QFileDialog(view->window(), loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Qt's own dialog: a sheet on the window, the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, loc(LocalizedString::ABSTRACT_EDITOR_SELECT_IMAGE));
    dialog->setLabelText(QFileDialog::FileName, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE_SUBTITLE));
    dialog->setNameFilter(QStringLiteral("%1 (*.png *.pdf *.jpg *.tiff *.jpeg)")
                              .arg(loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE)));
    m_fileDialog = dialog;
    std::weak_ptr<const void> alive = m_lifetime;
    // The name is copied because the option belongs to the insertor view's list, which may be
    // filled anew before the dialog ends.
    const QString templateItem = option.templateName;
    // Cancelling, or accepting without a file, changes nothing in the script. open() below returns
    // at once, so the answer arrives only through this signal.
    QObject::connect(dialog, &QFileDialog::finished, this, [this, alive, dialog, templateItem](int result) {
        if (!alive.expired() && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            figureFileChosen(dialog->selectedFiles().front(), templateItem);
    });
    dialog->open();
}

void InsertorPopup::figureFileChosen(const QString &path, const QString &templateItem)
{
    const Result<void, Failure> inserted = insertFigure(path, templateItem);
    if (inserted.ok())
        return;
    EditorView *active = m_valve->activeView;
    // The failure's own message is the notice's text; without an active view the notice has no
    // parent window.
    Alerts::showNotice(active ? active->window() : nullptr, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE),
                       inserted.error().message(), QStringLiteral("OK"), std::nullopt);
}

Result<void, Failure> InsertorPopup::insertFigure(const QString &path, const QString &templateItem)
{
    if (!controllerAlive())
        return Failure(QStringLiteral("The document is closed."));
    // The file is outside input: a picture must pass the checks of a dropped one; a PDF gives its first
    // page as a picture within the same limits.
    QTemporaryDir folder;
    Result<QString, Failure> usable = Failure(QStringLiteral("The file cannot be read."));
    if (isPdf(path)) {
        if (!folder.isValid())
            return Failure(QStringLiteral("No room for the PDF file's picture."));
        // The PNG lies in `folder`, which deletes itself with its contents when this method
        // returns, so the path is good only for the insertion below.
        usable = firstPageAsPicture(path, folder);
    } else {
        usable = ImageDrop::usableFile({QUrl::fromLocalFile(path)});
    }
    // An unusable file ends here, before the paragraph at the caret is touched.
    if (!usable.ok())
        return usable.error();
    const Result<void, Failure> inserted =
        m_controller->insertion().destroySelectedItemAndReplaceWith(ItemType::figure, templateItem, usable.value(),
                                                                    false);
    if (!inserted.ok())
        return inserted.error();
    // Reached only after a successful replacement, since a failed one returns above with its
    // error.
    m_controller->sceneNumbering().updateSectionNumbers();
    return {};
}
