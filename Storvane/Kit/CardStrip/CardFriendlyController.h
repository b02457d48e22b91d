#pragma once

#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/Controls/AutogrowFriendlyNSViewController.h"

#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>

class Card;
class CharactersCardView;
class PackageManager;
class QLabel;

// The base of the pages that show one character, location or prop together with the idea cards linked
// to it: a horizontal strip of card layers under a title, in a scroll area. refreshCards() rebuilds the
// strip from cards(); a double click on a text card opens it in the Creative Corner.
//
// The page connects cardsView (inside its scroll area), cardsTitle and the layer maker before the first
// refresh, and packageManager before a strip with image cards is built. Main thread only.
class CardFriendlyController : public AutogrowFriendlyNSViewController
{
    Q_OBJECT

public:
    static constexpr qreal margin = 20;
    static constexpr qreal cardBox = 230;
    static constexpr qreal contentsScale = 4;
    static constexpr qreal textCardWidth = 216;

    explicit CardFriendlyController(QWidget *parent = nullptr);
    ~CardFriendlyController() override;

    QPointer<CharactersCardView> cardsView;
    QPointer<QLabel> cardsTitle;
    PackageManager *packageManager = nullptr;
    // Not owned; outlives the controller. Set by the page from what its pane hands it; none shows no strip.
    CardStripLayers *layers = nullptr;
    // Opens a card in the Creative Corner; none switches to it only. The current document's jump to a
    // card unless the page sets another.
    std::function<void(Card *)> jumpToCard;

    // The cards to show, in order; none here.
    virtual QList<Card *> cards() const;
    // Throws the strip's layers away and builds them again from cards().
    virtual void refreshCards();
    // The host view's double click, at a point in its y-up coordinates.
    virtual void dou(QPointF point);
};
