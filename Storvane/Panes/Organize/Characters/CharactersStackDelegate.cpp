/*
 * Turns one character's arc beats into editable rows and carries out what is done in them. views()
 * builds fresh widgets through buildRow() and hands them to the caller, while viewOwners keeps a
 * record of each row, in the same order, for update(), delArcBeat() and the page. The charakter
 * field has to be set before rows are asked for, since the list of beats, the layout and the scene
 * filter all read it. Writes and deletions go through UndoStep.
 */
#include "CharactersStackDelegate.h"

#include "ArcBeatStrip.h"
#include "OrganizeCharactersViewController.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Lists/BoundScenePopover.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CharactersStackDelegate::CharactersStackDelegate(Charakter *charakter, PackageManager *packageManager,
                                                 EditorController *controller, OrganizeCharactersViewController *master)
    : charakter(charakter)
    , master(master)
    , packageManager(packageManager)
    , controller(controller)
{
}

CharactersRowView::Layout CharactersStackDelegate::layoutFor(const ArcBeat &arcBeat) const
{
    if (!arcBeat.scene() || !charakter)
        return CharactersRowView::Layout::plain;
    // Three sociograms still give the plain layout, the fourth gives the scroll bar. The strip
    // takes the answer in its constructor, so a row keeps its layout until it is built anew.
    return Sociogram::containing(*arcBeat.scene(), charakter).size() >= scrollbarFrom
               ? CharactersRowView::Layout::plusScrollbar
               : CharactersRowView::Layout::plain;
}

std::vector<std::unique_ptr<QWidget>> CharactersStackDelegate::views()
{
    std::vector<std::unique_ptr<QWidget>> rows;
    // Emptied before the test for a character, so that without one no record of an earlier build
    // stays behind to be matched.
    viewOwners.clear();
    if (!charakter)
        return rows;
    for (ArcBeat *arcBeat : charakter->arcBeatsAsArray()) {
        std::unique_ptr<QWidget> root;
        viewOwners.push_back(buildRow(*arcBeat, root));
        rows.push_back(std::move(root));
    }
    return rows;
}

CharactersRowView CharactersStackDelegate::buildRow(ArcBeat &arcBeat, std::unique_ptr<QWidget> &root)
{
    CharactersRowView row;
    row.arcBeat = &arcBeat;
    row.layout = layoutFor(arcBeat);
    auto view = std::make_unique<ArcBeatView>();
    view->setObjectName(QStringLiteral("characterArcBeatRow"));
    row.arcBeatView = view.get();
    auto *column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 4, 0, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    const bool book = controller && controller->pageQueries().bookBased();
    row.sceneLabel = new QLabel(book ? loc(LocalizedString::SECTION_COMPONENT_LABEL) : QObject::tr("Scene:"), view.get());
    top->addWidget(row.sceneLabel);
    auto *chooser = new BoundScenePopover(view.get());
    chooser->setObjectName(QStringLiteral("arcBeatScene"));
    chooser->setFixedSize(300, 22);
    chooser->controller = controller;
    chooser->viewController = master.data();
    // The filter keeps the character of this build. Setting the delegate's charakter later does
    // not reach rows that already exist; they have to be built again.
    Charakter *shown = charakter;
    // Each scene carries at most one arc beat of a character.
    chooser->filter = [shown](Scene *scene) { return scene && !scene->isAlreadyUsedInArcBeatFor(shown); };
    // Each write of the beat's scene or text is an undo step of its own, as the page's fields are.
    const auto asStep = [stepController = controller](const QString &stepName, const std::function<void()> &change) {
        UndoStep::run(stepController, stepName, change);
    };
    chooser->runEdit = asStep;
    chooser->bind(&arcBeat, QStringLiteral("scene"), packageManager, {}, false);
    row.sceneSP = chooser;
    top->addWidget(chooser);
    top->addStretch(1);
    auto *del = new QPushButton(QStringLiteral("✕"), view.get());
    del->setObjectName(QStringLiteral("arcBeatDelete"));
    del->setFlat(true);
    del->setFixedSize(22, 22);
    del->setToolTip(QObject::tr("Delete this arc beat"));
    del->hide();
    row.delButton = del;
    // The button is also the connection's context, so the connection ends with it. It passes
    // itself on because delArcBeat() finds the row by its button, not by an index that could
    // shift.
    QObject::connect(del, &QPushButton::clicked, del, [this, del] { delArcBeat(del); });
    top->addWidget(del);
    column->addLayout(top);

    auto *text = new BoundTextField(view.get());
    text->setObjectName(QStringLiteral("arcBeatText"));
    text->setAutogrows();
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->runEdit = asStep;
    text->bind(&arcBeat, QStringLiteral("content"), packageManager, {}, false);
    row.textTF = text;
    column->addWidget(text);

    auto *strip = new ArcBeatCollectionView(row.layout == CharactersRowView::Layout::plusScrollbar, view.get());
    strip->setObjectName(QStringLiteral("arcBeatStrip"));
    strip->dataSource = std::make_unique<ArcBeatCollectionViewDelegate>(&arcBeat, packageManager);
    // Held weakly, because the strip's closure must not reach a page that is already gone; a
    // double click then does nothing.
    QPointer<OrganizeCharactersViewController> page = master;
    strip->doubleClickAction = [page](ArcBeatStripItem &item) {
        if (page && item.sociogram && page->context().sociogramSelectedInArcBeat)
            page->context().sociogramSelectedInArcBeat(*item.sociogram);
    };
    // Needs the data source set above, since a strip without one makes no items, and has to come
    // before the visibility test, which counts them.
    strip->reloadData();
    // A row without pictures gives the strip no room.
    strip->setVisible(strip->numberOfItems() > 0);
    row.collectionView = strip;
    column->addWidget(strip);

    QPointer<QPushButton> button = del;
    view->enteredAction = [button] {
        if (button)
            button->show();
    };
    view->exitedAction = [button] {
        if (button)
            button->hide();
    };
    // Ownership leaves only here, once the raw pointers into the view are no longer needed.
    root = std::move(view);
    return row;
}

void CharactersStackDelegate::addClicked(QAbstractButton *)
{
    addAction();
}

void CharactersStackDelegate::update()
{
    // Works on the rows in place: choosers and text fields stay as they are, and rows whose strip
    // is deleted are skipped. Visibility is set again because a new scene can take the count from
    // none to some or back.
    for (const CharactersRowView &row : viewOwners) {
        if (row.collectionView) {
            row.collectionView->reloadData();
            row.collectionView->setVisible(row.collectionView->numberOfItems() > 0);
        }
    }
}

void CharactersStackDelegate::delArcBeat(QObject *sender)
{
    if (!sender)
        return;
    for (const CharactersRowView &row : viewOwners) {
        if (row.delButton.data() != sender || !row.arcBeat || !row.arcBeat->context())
            continue;
        // The beat is copied out of the record because its deletion can make the page rebuild the
        // rows, which clears viewOwners under the loop's reference. For the same reason the method
        // returns right after the step instead of looping on.
        ArcBeat *beat = row.arcBeat;
        UndoStep::run(controller, QStringLiteral("Delete Arc Beat"), [beat] { beat->context()->deleteObject(beat); });
        return;
    }
}
