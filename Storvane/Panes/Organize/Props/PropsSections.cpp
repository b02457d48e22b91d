/*
 * Fills the stacks of links and scenes on the props page and the chooser that offers further
 * scenes. A stack's delegate lists the prop's entries; PropsRows::refill() reuses the rows already
 * there, makes or drops the difference, and sends each row through fill(), which ties its delete
 * button to the entry and then shows it. Changes to the document run as undo steps on the editor
 * controller. A typed address reaches the opener only through PropsLinks::addressToOpen(), and the
 * chooser hands its scene to a callback instead of linking it itself.
 */
#include "PropsSections.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/StackedRows/StackedRowChildView.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/ViewExtensions/ViewExtensions.h"

#include "Panes/Organize/Props/PropsPictures.h"

#include "Editor/EditorPages.h"
#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Editor/EditorController.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Deletes a row's object unless it has left its context already.
void deletePropsRowObject(ManagedObject *object)
{
    if (object && object->context())
        object->context()->deleteObject(object);
}

QLabel *propsRowLabel(const QString &text, const QRect &frame, QWidget *row)
{
    auto *label = new QLabel(text + QStringLiteral(":"), row);
    label->setGeometry(frame);
    return label;
}

} // namespace

// Rows are matched to entries by position, not by identity: row 0 is filled for entry 0 whatever
// it showed before. So fill must set everything in a row that depends on its entry, or a kept row
// would go on showing or deleting the former one.
void PropsRows::refill(StackedRowsViewController &stack, StackedRowsDelegate &delegate, std::size_t count,
                       const std::function<std::unique_ptr<QWidget>(std::size_t)> &make,
                       const std::function<void(QWidget &, std::size_t)> &fill)
{
    QLayout &layout = *stack.rows()->layout();
    // The rows are copied out first because removing a widget from the layout shifts the index of
    // every item behind it.
    std::vector<QWidget *> kept;
    for (int index = 0; index < layout.count(); ++index)
        if (QWidget *row = layout.itemAt(index)->widget())
            kept.push_back(row);
    // With 5 rows and a count of 3, rows 3 and 4 go. They leave the layout and the parent at once,
    // but deleteLater() keeps them alive until control is back in the event loop, which matters
    // when a button inside such a row set off the refill.
    for (std::size_t index = count; index < kept.size(); ++index) {
        layout.removeWidget(kept[index]);
        kept[index]->hide();
        kept[index]->setParent(nullptr);
        kept[index]->deleteLater();
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (index < kept.size()) {
            fill(*kept[index], index);
            continue;
        }
        // Ownership passes from the unique_ptr to Qt here, as addWidget() gives the row the
        // layout's widget as its parent.
        QWidget *row = make(index).release();
        layout.addWidget(row);
        row->setVisible(true);
        delegate.afterAdditionOfView(row);
    }
    // The key view loop is recalculated on a later turn, when the rows are in place. The window
    // may be gone by then, so the posted function holds a QPointer and does nothing once it is
    // null.
    QPointer<QWidget> window = stack.window();
    MainQueue::shared().post([window] {
        if (window)
            ViewExtensions::recalculateKeyViewLoop(window);
    });
}

DeleteableTextField &PropsRows::fieldFor(QWidget &row, ManagedObject *entry, EditorController *controller,
                                          const QString &stepName)
{
    auto *field = row.findChild<DeleteableTextField *>();
    if (!field)
        fatalError(QStringLiteral("A row of the props page has no deletable field"));
    // The action is replaced at each fill, so a kept row deletes the entry it shows now and not
    // the one it was made for.
    field->action = [entry, controller, stepName] {
        UndoStep::run(controller, stepName, [entry] { deletePropsRowObject(entry); });
    };
    return *field;
}

void DesktopLinkOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

std::optional<QUrl> PropsLinks::addressToOpen(const QString &typed)
{
    const QString text = typed.trimmed();
    // The length is measured after trimming: "  abc " counts as three characters and names no
    // address.
    if (text.size() < 4)
        return std::nullopt;
    static const QRegularExpression webScheme(QStringLiteral("^https?://"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A scheme of its own ("ftp://", "javascript:", "mailto:"); a colon followed by a digit is a port.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    QString address = text;
    if (!webScheme.match(text).hasMatch()) {
        if (otherScheme.match(text).hasMatch())
            return std::nullopt;
        address.prepend(QStringLiteral("http://"));
    }
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// --- Links

PropsLinksStackDelegate::PropsLinksStackDelegate(EditorController *controller, PackageManager *packageManager,
                                                 LinkOpener *linkOpener)
    : PropsEntriesStackDelegate(controller, packageManager)
    , linkOpener(linkOpener)
{
}

std::vector<PropsLink *> PropsLinksStackDelegate::entries() const
{
    return props ? props->propsLinksAsArray() : std::vector<PropsLink *>();
}

std::unique_ptr<QWidget> PropsLinksStackDelegate::makeRow(PropsLink *link)
{
    auto row = std::make_unique<StackedRowChildView>(rowHeight);
    row->setObjectName(QStringLiteral("propsLinkRow"));
    propsRowLabel(loc(LocalizedString::ANALYZE_PROPS_LINK), QRect(20, -1, 100, 21), row.get());
    auto *field = new DeleteableTextField(row.get());
    field->setGeometry(120, 2, 100, 21);
    auto *openButton = new SVButton(SVButton::Options{.image = PropsPictures::openLink(),
                                                      .imageSize = 18,
                                                      .labelSize = 14,
                                                      .buttonLook = false,
                                                      .templateImage = true},
                                    row.get());
    openButton->setObjectName(QStringLiteral("propsOpenLink"));
    openButton->setGeometry(0, 2, 21, 21);
    BoundTextField *text = field->textField;
    // The button holds the text field, not the link, and reads it at the click. A row later
    // refilled for another link therefore opens the address it shows at that moment.
    openButton->mainAction = [text, opener = linkOpener] {
        if (opener)
            open(*opener, text->stringValue());
    };
    respectTrailing(row.get(), field, fieldLeftMargin, fieldHeight);
    // fill() finds the field by searching the row's children, so it can run only after the field
    // has been created in the row.
    fill(*row, link);
    return row;
}

void PropsLinksStackDelegate::showEntry(DeleteableTextField &field, PropsLink *link)
{
    // Each write of the address is an undo step of its own.
    if (EditorController *stepController = controller)
        field.textField->runEdit = [stepController](const QString &, const std::function<void()> &change) {
            UndoStep::run(*stepController, QStringLiteral("Change Link"), change);
        };
    field.textField->bind(link, QStringLiteral("url"), packageManager, {}, false);
}

void PropsLinksStackDelegate::addClicked(QAbstractButton *)
{
    // Without a controller, a prop or a package manager the click does nothing, whereas a package
    // manager without an object context ends the program as a broken invariant.
    if (!controller || !props || !packageManager)
        return;
    ObjectContext *context = packageManager->objectContext();
    if (!context)
        fatalError(QStringLiteral("A prop's link was added to a package without an object context"));
    // The link begins with an empty address, which addressToOpen() turns down, so its open button
    // does nothing until something usable is typed.
    UndoStep::run(*controller, QStringLiteral("New Link"),
                  [&] { newPropsLink(*context, &controller->revision(), QString(), props); });
}

QString PropsLinksStackDelegate::deleteStepName() const
{
    return QStringLiteral("Delete Link");
}

void PropsLinksStackDelegate::open(LinkOpener &opener, const QString &text)
{
    if (const std::optional<QUrl> url = PropsLinks::addressToOpen(text))
        opener.open(*url);
}

// --- Scenes

PropsScenesStackDelegate::PropsScenesStackDelegate(EditorController *controller, PackageManager *packageManager,
                                                   std::function<void(QAbstractButton *)> addScene)
    : PropsEntriesStackDelegate(controller, packageManager)
    , m_addScene(std::move(addScene))
{
}

std::vector<PropsScenes *> PropsScenesStackDelegate::entries() const
{
    return props ? props->propsScenesAsArray() : std::vector<PropsScenes *>();
}

std::unique_ptr<QWidget> PropsScenesStackDelegate::makeRow(PropsScenes *entry)
{
    auto row = std::make_unique<StackedRowChildView>(PropsLinksStackDelegate::rowHeight);
    row->setObjectName(QStringLiteral("propsSceneRow"));
    propsRowLabel(loc(LocalizedString::ANALYZE_REPORTER_SCENE), QRect(0, 0, 100, 20), row.get());
    auto *field = new DeleteableTextField(row.get());
    field->setGeometry(120, 0, 100, 20);
    // The heading belongs to the scene and is only displayed here: the field is read only, and
    // showEntry() sets its text without binding it to an object.
    field->textField->setReadOnly(true);
    field->textField->setFrameShape(QFrame::NoFrame);
    respectTrailing(row.get(), field, PropsLinksStackDelegate::fieldLeftMargin, PropsLinksStackDelegate::fieldHeight);
    fill(*row, entry);
    return row;
}

void PropsScenesStackDelegate::showEntry(DeleteableTextField &field, PropsScenes *entry)
{
    // An entry without a scene, or whose scene has no heading, shows an empty field; its row stays
    // and can still be deleted.
    const std::optional<QString> heading = entry->scene() ? entry->scene()->heading() : std::nullopt;
    field.textField->setStringValue(heading.value_or(QString()));
}

QString PropsScenesStackDelegate::deleteStepName() const
{
    return QStringLiteral("Remove Scene");
}

void PropsScenesStackDelegate::addClicked(QAbstractButton *button)
{
    // Calling an empty std::function would throw, so a delegate made without a callback ignores
    // the click.
    if (m_addScene)
        m_addScene(button);
}

// --- The scene chooser

PropsViewSceneViewDelegate::PropsViewSceneViewDelegate(EditorController &controller,
                                                       SelectionObjects *selectionObjects, QWidget *parentView,
                                                       PackageManager &packageManager)
    : ListViewDelegate<Scene>(controller, packageManager, selectionObjects, parentView)
{
}

bool PropsViewSceneViewDelegate::shouldBeShown(Scene *element, const QString &string)
{
    // While no prop is set, the last test leaves nothing out and each scene that matches the
    // search is offered.
    return element && element->matches(string) && !(props && props->contains(element));
}

bool PropsViewSceneViewDelegate::isSmaller(Scene *element, Scene *than)
{
    // Both scenes are used without a null test, so the caller must pass real ones.
    return element->isBefore(*than);
}

QString PropsViewSceneViewDelegate::labelValue(Scene *element)
{
    if (const std::optional<QString> title = element->titleWithoutIntExt())
        return *title;
    return loc(controller->pageQueries().bookBased() ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                       : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
}

void PropsViewSceneViewDelegate::plusClicked(Scene *element)
{
    if (element)
        action(element);
}

void PropsViewSceneViewDelegate::doubleClicked(Scene *element, ListRowView *row)
{
    // The row's own element takes precedence over the one passed in. The cast gives null for a
    // missing row or one of another type, and the passed element is then kept.
    if (auto *sceneRow = dynamic_cast<DefaultListViewRow<Scene> *>(row))
        element = sceneRow->element();
    if (element)
        action(element);
}

SelectionObjectsKind PropsViewSceneViewDelegate::selectionObjectsKind()
{
    return SelectionObjectsKind::scene;
}
