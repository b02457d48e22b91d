#pragma once

#include "Kit/StackedRows/StackedRowsDelegate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class ArcBeat;
class ArcBeatCollectionView;
class ArcBeatView;
class BoundScenePopover;
class BoundTextField;
class Charakter;
class EditorController;
class OrganizeCharactersViewController;
class PackageManager;
class QLabel;
class QPushButton;
class Sociogram;

// The parts of one arc-beat row, built in code. The row's widgets belong to the stack; the pointers go
// null when the stack deletes the row.
struct CharactersRowView
{
    // The two layouts of a row: its strip without and with a scroll bar.
    enum class Layout { plain, plusScrollbar };

    QPointer<ArcBeatView> arcBeatView;
    QPointer<ArcBeatCollectionView> collectionView;
    QPointer<BoundScenePopover> sceneSP;
    QPointer<BoundTextField> textTF;
    QPointer<QPushButton> delButton;
    QPointer<QLabel> sceneLabel;
    Layout layout = Layout::plain;
    ArcBeat *arcBeat = nullptr;
};

// The rows of the shown character's arc beats, in the character's order: each with a scene chooser
// that offers only scenes without an arc beat of this character, the beat's text, a delete button that
// shows while the pointer is over the row, and the strip of the sociograms that cover the row's scene
// and show the character (with a scroll bar from four of them). A double click on a picture asks the
// page to show that sociogram. The rows' text fields take the form's whole width, as the name field
// does, so that both end on the form's right margin.
class CharactersStackDelegate final : public StackedRowsDelegate
{
public:
    // From this many sociograms a row's strip gets its scroll bar.
    static constexpr size_t scrollbarFrom = 4;

    CharactersStackDelegate(Charakter *charakter, PackageManager *packageManager, EditorController *controller,
                            OrganizeCharactersViewController *master);

    Charakter *charakter;
    std::function<void()> addAction = [] {};
    std::vector<CharactersRowView> viewOwners;
    QPointer<OrganizeCharactersViewController> master;
    PackageManager *packageManager;
    EditorController *controller;

    // The layout a row of the arc beat takes.
    CharactersRowView::Layout layoutFor(const ArcBeat &arcBeat) const;

    std::vector<std::unique_ptr<QWidget>> views() override;
    void addClicked(QAbstractButton *button) override;
    bool showAdd() override { return true; }
    // Reloads every row's strip.
    void update() override;
    // Deletes the arc beat of the row whose delete button it is, as one undo step.
    void delArcBeat(QObject *sender);

private:
    CharactersRowView buildRow(ArcBeat &arcBeat, std::unique_ptr<QWidget> &root);
};
