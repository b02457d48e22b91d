#pragma once

#include "Components/Sociogram/Collection/SociogramCollectionViewItem.h"
#include "Components/Sociogram/LabView.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ArcBeat;
class PackageManager;
class QHBoxLayout;
class Sociogram;

// The root view of one arc-beat row: it reports the pointer entering and leaving it, whether or not its
// window is active.
class ArcBeatView : public QWidget
{
public:
    explicit ArcBeatView(QWidget *parent = nullptr) : QWidget(parent) {}

    std::function<void()> enteredAction = [] {};
    std::function<void()> exitedAction = [] {};

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The canvas's owner while a sociogram of a row is drawn off screen: nothing is selected, nothing is
// asked, a character node shows the character's small round picture. The package must outlive it.
class ArcBeatCollectionLabViewController final : public LabViewController
{
public:
    ArcBeatCollectionLabViewController(Sociogram *sociogram, const PackageManager *packageManager)
        : ff(sociogram), packageManager(packageManager)
    {
    }

    Sociogram *ff;
    const PackageManager *packageManager;

    bool nodeIsSelected(const SociogramNode &) const override { return false; }
    bool relationIsSelected(const SociogramRelation &) const override { return false; }
    void sliderMoved(qreal) override { }
    void gestureDone(qreal) override { }
    Sociogram *currentSociogram() const override { return ff; }
    void doDelete() override { }
    std::optional<QImage> imageFor(const SociogramNode &node) override;
    void nodeDraggingStopped(const std::vector<SociogramNode *> &) override { }
    // An off-screen canvas has no user input: these are never asked.
    void createRelation(SociogramNode &, SociogramNode &) override { }
    void generatePNGs() override { }
};

// What the strip of one row shows: the sociograms that cover the arc beat's scene and show its
// character, in the order Sociogram::containing gives them; none without a scene.
class ArcBeatCollectionViewDelegate
{
public:
    ArcBeatCollectionViewDelegate(ArcBeat *arcBeat, PackageManager *packageManager)
        : arcBeat(arcBeat), packageManager(packageManager)
    {
    }

    ArcBeat *const arcBeat;
    PackageManager *const packageManager;

    std::vector<Sociogram *> sociograms() const;
    int numberOfItems() const { return int(sociograms().size()); }
    // The picture of the sociogram: its stored picture while the sociogram keeps one (the page clears it
    // on every change that alters the picture), else rendered off screen from the nodes' stored
    // positions and stored. A null image when none could be made or read.
    QImage img(Sociogram &sociogram) const;
};

// The strip's items are the sociogram component's shared collection items.
using ArcBeatStripItem = SociogramCollectionViewItem;

// The horizontal strip of a row's sociogram pictures. A double click on a picture runs doubleClickAction
// with its item; a double click elsewhere does nothing. With `scrollBar` the strip keeps a horizontal
// scroll bar (four sociograms and more), else it shows none. Main thread only.
class ArcBeatCollectionView final : public QScrollArea
{
public:
    explicit ArcBeatCollectionView(bool scrollBar, QWidget *parent = nullptr);

    std::function<void(ArcBeatStripItem &)> doubleClickAction = [](ArcBeatStripItem &) {};
    std::unique_ptr<ArcBeatCollectionViewDelegate> dataSource;

    // Makes every item again from the data source.
    void reloadData();
    int numberOfItems() const { return int(m_items.size()); }
    ArcBeatStripItem *item(int index) const;
    // The item at a point of the strip's content; null between and beside the pictures.
    ArcBeatStripItem *itemAt(QPoint contentPoint) const;
    QWidget *content() const { return widget(); }
    bool hasScrollBar() const { return m_scrollBar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_scrollBar;
    bool m_reloading = false;
    QHBoxLayout *m_layout;
    std::vector<ArcBeatStripItem *> m_items;
};
