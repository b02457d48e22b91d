/*
 * Builds a column of card layers for one remembered scene, or shows a placeholder when that scene
 * has no cards. Appearance, scene, revision and store changes all lead to refresh(), which
 * discards the old layers, looks up the cards and stacks new ones. The stacking passes the cards
 * through the pane's selection objects, because the ordering reads them from there. Double clicks
 * arrive from the cards view and leave through the replaceable jump callback. The view must be
 * loaded before any rebuild can happen.
 */
#include "WriterCardsController.h"

#include "CardOrdering.h"
#include "WriterCardsView.h"

#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Panes/Write/WriterDescription.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"
#include "Tree/ItemSplitting.h"

#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

// The paragraphs of the script: what a writer types into between scene headings. Nothing of them is
// on a card.
bool isScriptParagraph(const BaseItem *item)
{
    if (!item)
        return false;
    switch (item->type()) {
    case ItemType::persona:
    case ItemType::dialog:
    case ItemType::general:
    case ItemType::parenthetical:
    case ItemType::statement:
    case ItemType::dualStatement:
        return true;
    default:
        return false;
    }
}

// Whether the change can alter the column. Only a change of nothing but script paragraphs and their texts
// (typing, most edits of the script) cannot; anything else (the cards, their contents and pictures, the
// scene, its heading) might.
bool changesTheColumn(const CoreDataNotificationObject &info)
{
    const std::vector<ManagedObject *> &all = info.all();
    // An empty change list yields false, so nothing is rebuilt; a single object that is not script
    // text is enough for true.
    return std::any_of(all.begin(), all.end(), [](ManagedObject *object) {
        // A text is judged by the paragraph that holds it. One without a parent counts as a
        // possible change, since null is no script paragraph.
        if (auto *text = dynamic_cast<Text *>(object))
            return !isScriptParagraph(text->parent());
        // Objects that are no BaseItem, such as cards, become null in the cast and so count as a
        // change.
        return !isScriptParagraph(dynamic_cast<BaseItem *>(object));
    });
}

} // namespace

WriterCardsController::WriterCardsController()
    : jumpToCard([](Card *card) {
        // The document is looked up when the jump happens, not when the pane is built, and without
        // a current document the call does nothing.
        if (JumpingDocument *document = Jumps::currentDocument())
            Jumps::toCard(*document, card);
    })
    , showCreativeCorner([] {
        if (JumpingDocument *document = Jumps::currentDocument())
            document->segControlClicked(JumpingDocument::creativeCornerPane);
    })
    , m_layers(std::make_unique<IdeaCardStripLayers>())
    , m_ordering(std::make_unique<CardOrdererOrdering>())
{
}

WriterCardsController::~WriterCardsController() = default;

QWidget *WriterCardsController::loadView()
{
    auto *root = new ViewForScroller;
    root->setObjectName(QStringLiteral("WriterCards"));
    // The root owns the scroll area, and setWidget() hands it the cards view, so the plain member
    // pointers stay valid as long as the root lives.
    m_scrollView = new QScrollArea(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize its widget: refresh() alone sets the column's size, and with
    // it the scroll range.
    m_scrollView->setWidgetResizable(false);
    m_cardsView = new WriterCardsView;
    m_cardsView->setObjectName(QStringLiteral("cardsView"));
    m_scrollView->setWidget(m_cardsView);
    return root;
}

void WriterCardsController::viewDidLoad()
{
    if (EditorController *editor = controller()) {
        // Until the first caret move is reported, the pane stands on the first scene of the
        // script, or on none if there are no scenes.
        const std::vector<Scene *> scenes = editor->storyBible().allScenes();
        m_lastScene = scenes.empty() ? nullptr : scenes.front();
    }
    m_cardsView->scrollView = m_scrollView;
    m_cardsView->delegate = this;
}

void WriterCardsController::viewWillAppear()
{
    refresh();
}

void WriterCardsController::selectionChanged(BaseItem *item, BaseItem *)
{
    // No item means no scene, which leads to the placeholder. Moves inside one scene end at the
    // comparison below and cost no rebuild.
    Scene *scene = item ? ItemSplitting::sceneContainer(*item) : nullptr;
    if (scene == m_lastScene)
        return;
    m_lastScene = scene;
    refresh();
}

void WriterCardsController::revisionChanged()
{
    refresh();
}

void WriterCardsController::coreDataChanged(const CoreDataNotificationObject &info)
{
    if (changesTheColumn(info))
        refresh();
}

void WriterCardsController::refresh()
{
    // Changes can be reported before the view exists. The remembered scene is already updated by
    // then, so the rebuild on appearance catches up.
    if (!isViewLoaded())
        return;
    ++m_refreshCount;
    // Old layers go even if no new ones follow, so that none is left pointing at a card of the
    // former scene or revision.
    m_cardsView->removeAllSublayers();
    EditorController *editor = controller();
    const std::vector<Card *> cards =
        m_lastScene && editor ? Card::find(*m_lastScene, editor->revision()) : std::vector<Card *>();
    const bool hasCards = !cards.empty();
    // None stands for "no column", and the view then takes the size of the viewport. A real height
    // is rounded up, 220.4 to 221, so the last fraction is not cut off.
    const std::optional<qreal> columnHeight = hasCards ? layOutColumn(cards) : std::nullopt;
    // One geometry change per rebuild: a rebuild that keeps the column's height (typing in the scene)
    // leaves the scroll view's range, and its scroll bar, untouched.
    m_cardsView->setGeometry(columnHeight ? QRect(0, 0, int(columnWidth), int(std::ceil(*columnHeight)))
                                          : QRect(QPoint(0, 0), m_scrollView->viewport()->size()));

    PlaceholderRequest placeholder;
    placeholder.title = loc(LocalizedString::WRITER_CARDS_NO_CARDS);
    placeholder.explanation = loc(LocalizedString::WRITER_CARDS_EXPLANATION);
    placeholder.cover = m_cardsView;
    // The placeholder depends on the cards, not on the layout: if there are cards but they cannot
    // be laid out, the column is blank without it.
    placeholder.hideIf = !hasCards;
    placeholder.width = placeholderWidth;
    placeholder.actionLabel = loc(LocalizedString::WRITER_CARDS_ACTION_LABEL);
    // The callback is read at the click, so one set after this rebuild is used too; the test keeps
    // an empty function from being called.
    placeholder.action = [this](QWidget *) {
        if (showCreativeCorner)
            showCreativeCorner();
    };
    placeholder.bgColor = namedColorInspector().current();
    EmptyState::toggle(placeholder);
    m_cardsView->update();
}

std::optional<qreal> WriterCardsController::layOutColumn(const std::vector<Card *> &cards)
{
    if (!m_layers || !m_ordering)
        return std::nullopt;
    const std::optional<QImage> target = m_layers->targetImage();
    if (!target)
        return std::nullopt;
    SelectionObjects *selection = selectionObjects();
    if (!selection)
        return std::nullopt;
    // The ordering takes selection objects rather than a list of cards, so the cards must be
    // selected under the idea card kind before it is asked.
    selection->activate();
    SelectedObjects selected;
    for (Card *card : cards)
        selected.push_back(SelectedObject(static_cast<ManagedObject *>(card)));
    selection->select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, selected, true,
                      SelectionMode::set, false);
    const std::vector<Card *> ordered = m_ordering->cardsOrderedByRowAndCol(*selection);

    // The cursor starts one gap in and moves by height plus gap. Two cards 100 and 60 high get
    // their centres at 20 + 50 = 70 and 140 + 30 = 170, and the column's height comes to 220.
    qreal y = gap;
    for (Card *card : ordered) {
        const std::optional<CardKind> kind = cardKindFromRawValue(card->kind());
        // Cards of other or unknown kinds get no layer and take up no room.
        if (kind == CardKind::vanilla) {
            CardStripLayer &layer = m_cardsView->addSublayer(
                m_layers->textCardLayer(*card, layerContentsScale, card->size(), *target, textCardWidth));
            layer.contentsScale = layerContentsScale;
            layer.scale = 1;
            layer.zoom(1);
            const qreal height = layer.frame().height();
            // Positions are centres. The x is 20 + 105 = 125, the middle of the 250-point column,
            // so a 216-point text card reaches from 17 to 233.
            layer.position = QPointF(gap + usableWidth / 2, y + height / 2);
            y += height + gap;
        } else if (kind == CardKind::image) {
            // The test below is written as "not greater than zero" so that it also catches NaN,
            // for which every such comparison is false.
            const qreal width = card->width();
            // A card without width cannot be scaled to the column.
            if (!(width > 0) || !std::isfinite(width))
                continue;
            CardStripLayer &layer = m_cardsView->addSublayer(
                m_layers->imageCardLayer(*card, layerContentsScale, card->size(), packageManager(), *target));
            layer.contentsScale = layerContentsScale;
            // A card 420 wide gets the scale 0.5. Its scaled width is then 210, which puts its
            // centre at 105 + 20 = 125 like that of a text card. The zoom comes before the frame
            // is read, because the height must be that of the scaled card.
            const qreal scale = usableWidth / width;
            layer.scale = scale;
            layer.zoom(scale);
            // The card's picture decides its height, not the height stored with the card.
            const qreal height = layer.frame().height();
            layer.position = QPointF(width * scale / 2 + gap, y + height / 2);
            y += height + gap;
        }
    }
    // If every card was skipped this is still one gap, 20, and not none.
    return y;
}

void WriterCardsController::doubleClicked(QPointF point)
{
    // The jump may rebuild the column: the hit cards are collected first.
    std::vector<Card *> hits;
    bool hitLayerWithoutCard = false;
    for (const auto &layer : m_cardsView->sublayers()) {
        // Image cards do not react. The point and the frames must share the view's y-up
        // coordinates.
        if (!layer->isTextCard() || !layer->frame().contains(point))
            continue;
        if (Card *card = layer->card()) {
            // A card outside any idea collection has no board to open, so it is dropped without a
            // jump.
            if (card->ideaCollection())
                hits.push_back(card);
        } else {
            hitLayerWithoutCard = true;
        }
    }
    if (!jumpToCard)
        return;
    for (Card *card : hits)
        jumpToCard(card);
    // However many such layers were hit, one call without a card follows, after the jumps to real
    // cards.
    if (hitLayerWithoutCard)
        jumpToCard(nullptr);
}
