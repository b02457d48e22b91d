/*
 * Shows a bound scene in a label and lets the user pick another from a list in a popover. The
 * button calls showPopup(), which makes a list with a BoundScenePopoverDelegate; a pick there
 * comes back through chosen() to sceneSelected(), which updates the label, writes the relation and
 * closes the popover. In the other direction objectStateToControl() reads the relation into label
 * and `selectedScene`. `selectedScene` is what gets written, so it must be set before
 * controlToObjectState() runs.
 */
#include "Kit/Lists/BoundScenePopover.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Inspector/FormPictures.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/ViewUtilities.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Foundation/FatalError.h"
#include "ObjectStore/ManagedObject.h"
#include "Model/Scene.h"
#include "Services/Localization.h"

#include <QPalette>

namespace {

// Gives null for a value that holds no object as well as for an object that is no scene.
Scene *asScene(const QVariant &value)
{
    if (!value.canConvert<ManagedObject *>())
        return nullptr;
    return dynamic_cast<Scene *>(value.value<ManagedObject *>());
}

} // namespace

BoundScenePopover::BoundScenePopover(QWidget *parent)
    : QWidget(parent)
{
    label = new SVLabel(QStringLiteral("x"), false, false, 12, palette().color(QPalette::WindowText), this);
    label->set(QStringLiteral("x"), false);
    SVButton::Options options;
    options.image = FormPictures::chooseScene();
    options.imageSize = 16;
    options.bold = false;
    options.templateImage = true;
    button = new SVButton(options, this);
    button->mainAction = [this] { showPopup(); };
}

BoundScenePopover::~BoundScenePopover()
{
    // The list leaves the editor controller's delegates as it goes.
    delete m_popover.data();
}

qreal BoundScenePopover::size() const
{
    return label->size;
}

void BoundScenePopover::setSize(qreal newSize)
{
    label->size = newSize;
    // The present slant is passed back in, so a new size keeps both the text and its italics.
    label->set(label->text(), label->font().italic());
}

Scene *BoundScenePopover::sceneStoredInObject() const
{
    if (!object)
        return nullptr;
    return asScene(storedValue());
}

QRectF BoundScenePopover::labelFrame(QSizeF bounds)
{
    // For a control of 200 by 30 this gives x -2, y 2, width 168 and height 22, ending at 166; the
    // button starts at 178, which leaves a gap of 12.
    return integralRect(QRectF(-2, bounds.height() / 2 - 13, bounds.width() - 32, 22));
}

QRectF BoundScenePopover::buttonFrame(QSizeF bounds)
{
    return integralRect(QRectF(bounds.width() - 22, bounds.height() / 2 - 11, 22, 22));
}

void BoundScenePopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The qualified call is needed because this class has its own size(), the font size of the
    // label.
    const QSizeF bounds = QSizeF(this->QWidget::size());
    label->setGeometry(YUp::toQt(labelFrame(bounds), bounds.height()).toRect());
    button->setGeometry(YUp::toQt(buttonFrame(bounds), bounds.height()).toRect());
}

bool BoundScenePopover::popoverShown() const
{
    return m_popover && m_popover->isVisible();
}

// A pick arrives from the list inside the popover, so the popover may still be handling that
// click. Deleting it later lets the call return into a living widget; the pointer is cleared now
// so that popoverShown() is false at once.
void BoundScenePopover::closePopover()
{
    if (m_popover) {
        m_popover->close();
        m_popover->deleteLater();
    }
    m_popover = nullptr;
}

void BoundScenePopover::showPopup()
{
    // An earlier popover goes first, so there is at most one per control.
    closePopover();
    // Without a package manager or an editor controller no list can be made, and the button does
    // nothing.
    sceneListViewController = packageManager && controller
        ? SceneChooserDelegate::makeList(
              std::make_unique<BoundScenePopoverDelegate>(*controller, button, *packageManager, this))
        : nullptr;
    if (!sceneListViewController)
        return;
    auto *shown = new Popover(sceneListViewController, viewController ? viewController : this);
    shown->setContentSize(QSize(300, 400));
    m_popover = shown;
    // Below the button: the lower edge of the control's y-up frame.
    shown->show(button->geometry(), this, Popover::Edge::Bottom);
    // Marks the current scene in the list once it is shown; with none stored the list is left as
    // it came up.
    if (Scene *stored = sceneStoredInObject(); stored && sceneListViewController->listView)
        sceneListViewController->listView->select(stored, false);
}

void BoundScenePopover::sceneSelected(Scene *scene)
{
    const std::optional<QString> heading = scene ? scene->heading() : std::nullopt;
    label->setText(heading ? *heading : loc(LocalizedString::ARC_BEAT_NOT_ASSIGNED_TO_SCENE));
    // Must come before controlToObjectState(), which writes this member and not the argument.
    selectedScene = scene;
    controlToObjectState();
    if (m_popover)
        closePopover();
}

void BoundScenePopover::controlToObjectState()
{
    if (!object || object->removedFromContext())
        return;
    // Picking the stored scene again, or none when none is stored, writes nothing.
    if (selectedScene == sceneStoredInObject())
        return;
    // Written as a ManagedObject *, the type asScene() asks for when reading it back; no scene is
    // written as an invalid variant and so clears the relation.
    write(selectedScene ? QVariant::fromValue(static_cast<ManagedObject *>(selectedScene)) : QVariant());
}

void BoundScenePopover::objectStateToControl()
{
    Scene *scene = sceneStoredInObject();
    const std::optional<QString> title = scene ? scene->titleWithoutIntExt() : std::nullopt;
    const bool book = controller && controller->pageQueries().bookBased();
    label->set(title ? *title
                     : loc(book ? LocalizedString::ABSTRACT_EDITOR_SECTION_POP_NO_SECTION
                                : LocalizedString::ABSTRACT_EDITOR_SCENE_POP_NO_SCENE),
               false);
    // Brought in line with the store, so a controlToObjectState() that follows finds no difference
    // and writes nothing.
    selectedScene = scene;
}

// --- BoundScenePopoverDelegate

BoundScenePopoverDelegate::BoundScenePopoverDelegate(EditorController &controller, QWidget *parentView,
                                                     PackageManager &packageManager, BoundScenePopover *master)
    : SceneChooserDelegate(controller, parentView, packageManager)
    , master(master)
{
}

void BoundScenePopoverDelegate::chosen(Scene *scene)
{
    // The pointer is null once the control is destroyed; a late pick is then dropped.
    if (master)
        master->sceneSelected(scene);
}

void BoundScenePopoverDelegate::doubleClicked(Scene *element, ListRowView *)
{
    // Takes the same way as a single pick; a scene that is stored already is not written twice.
    chosen(element);
}

bool BoundScenePopoverDelegate::shouldBeShown(Scene *element, const QString &string)
{
    // The search is tested first, so the owner's filter sees only scenes that match it. Without a
    // control the search alone decides.
    return element->matches(string) && (!master || master->filter(element));
}

QString BoundScenePopoverDelegate::labelValue(Scene *element)
{
    return titleOf(element);
}
