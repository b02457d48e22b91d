#pragma once

#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A horizontally scrolling row of items inside a touch bar, as a model: a data source gives the number
// of items and a view per item, a flow-layout delegate their sizes, and the delegate hears which item
// the user picked. Item views are made from a registered factory and reused: reloadData() hands every
// view back for reuse, so a view asked for again may carry the settings of another item.

class Scrubber;

class ScrubberItemView
{
public:
    virtual ~ScrubberItemView() = default;
};

class ScrubberDataSource
{
public:
    virtual ~ScrubberDataSource() = default;
    virtual int numberOfItems(Scrubber &scrubber) = 0;
    virtual ScrubberItemView *viewForItemAt(Scrubber &scrubber, int index) = 0;
};

class ScrubberDelegate
{
public:
    virtual ~ScrubberDelegate() = default;
    virtual void didSelectItemAt(Scrubber &scrubber, int index) = 0;
};

struct ScrubberFlowLayout
{
    qreal itemSpacing = 0;
};

// A delegate that also sizes the items of a flow layout.
class ScrubberFlowLayoutDelegate : public ScrubberDelegate
{
public:
    virtual QSizeF sizeForItemAt(Scrubber &scrubber, const ScrubberFlowLayout &layout, int index) = 0;
};

class Scrubber
{
public:
    enum class Mode { fixed, free };
    using ItemViewFactory = std::function<std::unique_ptr<ScrubberItemView>()>;

    ScrubberFlowLayout scrubberLayout;
    Mode mode = Mode::fixed;
    bool showsAdditionalContentIndicators = false;
    bool drawsSelectionBackground = true;
    int selectedIndex = -1;
    ScrubberDataSource *dataSource = nullptr;
    ScrubberDelegate *delegate = nullptr;

    void registerItemView(const QString &identifier, ItemViewFactory factory);
    // A view of the class registered for the identifier, reused when one is free; null when nothing is
    // registered under it.
    ScrubberItemView *makeItem(const QString &identifier);
    // Every view handed out becomes free for reuse.
    void reloadData();

    // What the face of the scrubber asks: 0 items without a data source, the size of an item (50 × 30
    // without a flow-layout delegate), and the user's pick, which selects the item and tells the delegate.
    int numberOfItems();
    ScrubberItemView *itemViewAt(int index);
    QSizeF sizeOfItem(int index);
    void pick(int index);

private:
    struct Registration
    {
        ItemViewFactory factory;
        std::vector<std::unique_ptr<ScrubberItemView>> views;
        std::vector<ScrubberItemView *> free;
    };
    std::map<QString, Registration> m_registrations;
};
