#pragma once

#include "InspectorPaneController.h"

#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Card;
class CardOrdering;
class CardStripLayers;
class QScrollArea;
class Scene;
class ViewForScroller;
class WriterCardsView;

// The cards pane of the inspector ("WriterCards"): the idea cards linked to the scene of the caret,
// stacked in one 250-point column (text cards 216 wide, image cards scaled to the 210-point width), or
// a placeholder that leads to the Creative Corner when the scene has none. The column is rebuilt on every
// appearance, scene change, revision change and forwarded object-store change, except a change of
// nothing but script paragraphs and their texts (typing), which no card shows; a double click on a text
// card opens it on its board in the Creative Corner.
//
// The card layers and the order of the cards are the idea board's (CardStripLayers, CardOrdering), each
// pane's own. The order is the board's reading order, so the column shows the board's top row left to
// right, then the rows below.
class WriterCardsController final : public InspectorPaneController
{
    Q_OBJECT

public:
    static constexpr qreal columnWidth = 250;
    static constexpr qreal gap = 20;
    static constexpr qreal usableWidth = 210;
    static constexpr qreal textCardWidth = 216;
    static constexpr qreal layerContentsScale = 4;
    static constexpr qreal placeholderWidth = 200;

    WriterCardsController();
    ~WriterCardsController() override;

    void selectionChanged(BaseItem *item, BaseItem *oldItem) override;
    void revisionChanged() override;
    void coreDataChanged(const CoreDataNotificationObject &info) override;

    // Rebuilds the column.
    void refresh();
    // Opens the text card under the point (the cards view's y-up coordinates) in the Creative Corner.
    void doubleClicked(QPointF point);

    // Opens a card on its board in the Creative Corner; without a card only switches there. The current
    // document's jump unless a test sets another.
    std::function<void(Card *)> jumpToCard;
    // Switches the window to the Creative Corner: the placeholder's action.
    std::function<void()> showCreativeCorner;

    Scene *lastScene() const { return m_lastScene; }
    WriterCardsView *cardsView() const { return m_cardsView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    int refreshCount() const { return m_refreshCount; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    // Stacks the cards' layers in the column; answers the column's height, none when the layers, the
    // order or the selection objects are missing (the column then stays empty).
    std::optional<qreal> layOutColumn(const std::vector<Card *> &cards);

    Scene *m_lastScene = nullptr;
    WriterCardsView *m_cardsView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    std::unique_ptr<CardStripLayers> m_layers;
    std::unique_ptr<CardOrdering> m_ordering;
    int m_refreshCount = 0;
};
