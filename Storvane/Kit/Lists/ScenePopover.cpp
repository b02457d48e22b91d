/*
 * Shows the chosen scene in a label and opens a popover to choose another. A click on the button
 * asks the owner's giver for the current scene and passes it to showPopup(), which presents either
 * the book outline or a scene list with a ScenePopoverDelegate. The delegate sends a pick back to
 * sceneSelected() and the trash button to trashAction(); both update the label and selectedScene
 * before the owner's closure runs. inject() has to run before a scene is set, since it creates the
 * label, button and caption.
 */
#include "Kit/Lists/ScenePopover.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Inspector/FormPictures.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/BookOutlineViewController.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/ViewUtilities.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Foundation/FatalError.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include <QPalette>

ScenePopover::ScenePopover(QWidget *parent)
    : QWidget(parent)
{
}

ScenePopover::ScenePopover(PackageManager *packageManager, EditorController *controller, QWidget *viewController,
                           Filter filter, std::function<Scene *()> giver, std::function<void()> whenDeleted,
                           std::function<void()> whenChanged, QWidget *parent)
    : QWidget(parent)
{
    inject(packageManager, controller, viewController, std::move(filter), std::move(giver), std::move(whenDeleted),
           std::move(whenChanged));
}

// The popover can be a child of viewController instead of this control, so Qt's parent cleanup
// would not reach it here. The QPointer is null if it has gone already.
ScenePopover::~ScenePopover()
{
    // The lists leave the editor controller's delegates as they go.
    if (m_popover)
        delete m_popover.data();
}

void ScenePopover::inject(PackageManager *newPackageManager, EditorController *controller, QWidget *newViewController,
                          Filter newFilter, std::function<Scene *()> giver, std::function<void()> newWhenDeleted,
                          std::function<void()> newWhenChanged)
{
    bookBased = controller && controller->pageQueries().bookBased();
    // Taken before newWhenDeleted is moved from, further down.
    allowsDeletion = bool(newWhenDeleted);
    // Calling an empty std::function throws, so filter and whenChanged get harmless defaults and
    // are called without a test. whenDeleted stays empty when not given and is tested instead.
    filter = newFilter ? std::move(newFilter) : Filter([](Scene *) { return true; });
    whenChanged = newWhenChanged ? std::move(newWhenChanged) : std::function<void()>([] {});
    whenDeleted = std::move(newWhenDeleted);
    viewController = newViewController;
    packageManager = newPackageManager;
    editorController = controller;
    m_giver = std::move(giver);

    // inject() may run again on a configured control, so the old subviews go first. On a bare
    // control the pointers are null and delete does nothing.
    delete button;
    delete sceneNameLabel;
    delete title;
    SVButton::Options options;
    options.image = FormPictures::chooseScene();
    options.imageSize = 16;
    options.labelSize = 22;
    options.buttonLook = true;
    options.bold = false;
    options.templateImage = true;
    // The giver is asked at each click, so the list opens on the owner's scene of that moment, not
    // on the stored selectedScene.
    button = new SVButton(options, this, [this] { showPopup(m_giver ? m_giver() : nullptr); });
    sceneNameLabel = new SVLabel(QString(), true, false, 12, palette().color(QPalette::WindowText), this);
    sceneNameLabel->wrapsLines = true;
    title = new SVLabel(loc(bookBased ? LocalizedString::SECTION_COMPONENT_LABEL : LocalizedString::SCENE_COMPONENT_LABEL),
                        false, false, 12, palette().color(QPalette::WindowText), this);
    title->setGeometry(0, 0, 66, 1000);
    sceneNameLabel->set(loc(bookBased ? LocalizedString::SECTION_POPOVER_NO_SCENE : LocalizedString::SCENE_POPOVER_NO_SCENE),
                        true);
    // Stacking as added: the label, the button, the caption.
    sceneNameLabel->show();
    button->show();
    title->show();
    layoutSubviews();
}

// Everything hangs on the height of the wrapped label text. For a width of 300 and a text height
// of 15 the label is 195 wide and 25 high at (72, -3), the button lies at (263, 2) and the caption
// at (0, 0). Label and caption then share the top edge 22, and the button reaches up to 25.
ScenePopover::Frames ScenePopover::frames(qreal width) const
{
    const qreal labelWidth = width - 105;
    double textHeight = 0;
    if (sceneNameLabel) {
        TextAttributes attributes;
        // Measured in the label's own font, or the computed height would not match the lines it
        // wraps to.
        attributes.font = Font::fromQFont(sceneNameLabel->font());
        textHeight = AttributedStringUtilities::heightForString(AttributedString(sceneNameLabel->text(), attributes),
                                                                labelWidth);
    }
    const qreal height = textHeight + 10;
    return Frames{integralRect(QRectF(72, -3, labelWidth, height)),
                  integralRect(QRectF(width - 37, height - 23, 38, 23)), integralRect(QRectF(0, height - 25, 66, 22))};
}

int ScenePopover::heightForWidth(int width) const
{
    return int(frames(width).label.height());
}

void ScenePopover::layoutSubviews()
{
    // A bare control can be resized before inject() has made its subviews.
    if (xhidden || !sceneNameLabel || !button || !title)
        return;
    const Frames f = frames(width());
    // The frames count y upwards, so the control's actual height is needed to turn them into Qt's
    // downward coordinates.
    const qreal h = height();
    sceneNameLabel->setGeometry(YUp::toQt(f.label, h).toRect());
    button->setGeometry(YUp::toQt(f.button, h).toRect());
    title->setGeometry(YUp::toQt(f.caption, h).toRect());
}

void ScenePopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

Popover *ScenePopover::popover() const
{
    return qobject_cast<Popover *>(m_popover.data());
}

void ScenePopover::closeOpenPopover()
{
    // A pick closes the popover from inside the list's own click handling, so deletion waits for
    // the event loop; deleting at once would destroy the list while it is still running. The
    // pointer is cleared right away, so popover() answers null from here on.
    if (m_popover) {
        m_popover->close();
        m_popover->deleteLater();
    }
    m_popover = nullptr;
}

void ScenePopover::present(QWidget *content)
{
    auto *shown = new Popover(content, viewController ? viewController : this);
    shown->setContentSize(QSize(300, 400));
    m_popover = shown;
    // Without a button the popover points at the whole control.
    const QRect anchor = button ? button->geometry() : rect();
    // Below the button: the lower edge of the control's y-up frame.
    shown->show(anchor, this, Popover::Edge::Bottom);
}

void ScenePopover::showPopup(Scene *scene)
{
    // Stored first, so it holds even when no chooser can be opened below.
    selectedScene = scene;
    if (bookBased) {
        closeOpenPopover();
        bookOutlineViewController = BookOutlineViewController::instantiateFromInterface();
        // The outline is created before the package and editor are checked, so it has to be
        // deleted on this way out. Deleting null is harmless, and the QPointer clears itself.
        if (!packageManager || !bookOutlineViewController || !editorController) {
            delete bookOutlineViewController.data();
            return;
        }
        bookOutlineViewController->packageManager = packageManager;
        bookOutlineViewController->controller = editorController;
        bookOutlineViewController->root = &editorController->rootItem();
        bookOutlineViewController->scenePopover = this;
        present(bookOutlineViewController);
        return;
    }
    closeOpenPopover();
    sceneListViewController = packageManager && editorController
        ? SceneChooserDelegate::makeList(std::make_unique<ScenePopoverDelegate>(
              *editorController, button, *packageManager, this, allowsDeletion, filter))
        : nullptr;
    if (!sceneListViewController)
        return;
    present(sceneListViewController);
    // Without a list view the popover stays open with nothing preselected.
    if (selectedScene && sceneListViewController->listView)
        sceneListViewController->listView->select(selectedScene, false);
}

// Takes a pick from the list. The label shows the full heading here, while setWithoutCallback()
// shows the title without its interior/exterior part. A null scene resets the label and
// selectedScene but does not reach mainAction, and whenChanged does not run for a pick.
void ScenePopover::sceneSelected(Scene *scene)
{
    const std::optional<QString> heading = scene ? scene->heading() : std::nullopt;
    sceneNameLabel->setText(heading ? *heading
                                    : loc(bookBased ? LocalizedString::NO_SECTION_SELECTED
                                                    : LocalizedString::NO_SCENE_SELECTED));
    selectedScene = scene;
    // Closed before mainAction, so the owner's action runs with the scene list already out of the
    // way.
    if (sceneListViewController && m_popover)
        closeOpenPopover();
    if (scene)
        mainAction(scene);
}

// whenChanged runs last and so finds the new label and selectedScene in place.
void ScenePopover::set(Scene *scene)
{
    setWithoutCallback(scene);
    whenChanged();
}

void ScenePopover::setWithoutCallback(Scene *scene)
{
    const std::optional<QString> title = scene ? scene->titleWithoutIntExt() : std::nullopt;
    if (title)
        sceneNameLabel->set(*title, false);
    else
        sceneNameLabel->set(loc(bookBased ? LocalizedString::SCENE_POPOVER_NO_SECTION
                                          : LocalizedString::SCENE_POPOVER_NO_SCENE),
                            true);
    selectedScene = scene;
    layoutSubviews();
    updateGeometry(); // the label's lines set the height
}

// Empties label and selection before whenDeleted runs, so the owner reads a null selectedScene
// there. Neither mainAction nor whenChanged is called.
void ScenePopover::trashAction()
{
    sceneNameLabel->setText(loc(bookBased ? LocalizedString::NO_SECTION_SELECTED : LocalizedString::NO_SCENE_SELECTED));
    selectedScene = nullptr;
    if (whenDeleted)
        whenDeleted();
    if (sceneListViewController && m_popover)
        closeOpenPopover();
}

// --- ScenePopoverDelegate

ScenePopoverDelegate::ScenePopoverDelegate(EditorController &controller, QWidget *parentView,
                                           PackageManager &packageManager, ScenePopover *master, bool allowsDeletion,
                                           ScenePopover::Filter filter)
    : SceneChooserDelegate(controller, parentView, packageManager)
    , master(master)
    , allowsDeletion(allowsDeletion)
    , filter(filter ? std::move(filter) : ScenePopover::Filter([](Scene *) { return true; }))
{
}

// The master is a QPointer: a click that arrives after the control has been destroyed does
// nothing.
void ScenePopoverDelegate::chosen(Scene *scene)
{
    if (master)
        master->sceneSelected(scene);
}

// The scene the row shows takes precedence over the one passed in; a row of another kind, or null,
// fails the cast and leaves the argument in use.
void ScenePopoverDelegate::doubleClicked(Scene *element, ListRowView *row)
{
    if (auto *sceneRow = dynamic_cast<DefaultListViewRow<Scene> *>(row))
        element = sceneRow->element();
    chosen(element);
}

void ScenePopoverDelegate::trashAction()
{
    if (master)
        master->trashAction();
}

// A scene titled "KITCHEN" on page "12" reads "KITCHEN (12)".
QString ScenePopoverDelegate::labelValue(Scene *element)
{
    return titleOf(element) + QStringLiteral(" (") + controller->pageQueries().pageFor(element) + QStringLiteral(")");
}

// The owner's filter is asked only about scenes that match the search. It can be called untested
// because the constructor replaces an empty one.
bool ScenePopoverDelegate::shouldBeShown(Scene *element, const QString &string)
{
    return element->matches(string) && filter(element);
}

