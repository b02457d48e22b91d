/*
 * Carries what the writer does to the board by drops, keys and the touch strip over to the owner
 * or the model. Drag moves only answer whether a drop would be taken; the drop itself decides by
 * payload, with plain text first, then an outline card, then local picture files. Keys go to the
 * owner as whole commands. The touch strip is rebuilt from the current tab and selection, and its
 * callbacks run later, so they hold the board weakly and put a notch before the changes they make
 * themselves. Without an owner, drops are refused and the key commands do nothing.
 */
#include "Panes/CreativeCorner/IdeaView/IdeaViewInput.h"

#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Panes/CreativeCorner/IdeaView/IdeaViewOwner.h"

#include "Components/IdeaCards/Misc/IdeaArrow.h"
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Editor/EditorController.h"
#include "Editor/NotchKind.h"
#include "Model/Card.h"
#include "Model/CardRelation.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/ImageAdapter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

// The board's own touch-bar pictures, authored for it.
QImage ideaViewInputIcon(const QString &name)
{
    return QImage(QStringLiteral(":/ideaboard/%1.png").arg(name));
}

// Whether the local file is a picture the application would decode: its header names a format and a
// size within the decoder's limits. Nothing is decoded here.
bool ideaViewInputIsReadableImage(const QString &path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    // A format whose header gives no size yields an invalid one and is refused. The product is
    // taken in 64 bits because 50000 × 50000 is 2,500,000,000, more than a 32-bit int holds.
    const QSize size = reader.size();
    const ImageAdapter::ImageDecodeLimits limits;
    return size.isValid() && size.width() <= limits.maximumSide && size.height() <= limits.maximumSide
        && qint64(size.width()) * size.height() <= limits.maximumPixels;
}

// The selected objects of one kind that really are of type T, in selection order. An object held
// as another variant alternative, or of another class, is dropped; a null selection gives an empty
// list.
template<typename T>
std::vector<T *> ideaViewInputSelected(const SelectionObjects *selection, SelectionObjectsKind kind)
{
    std::vector<T *> result;
    if (!selection)
        return result;
    for (const SelectedObject &object : selection->objectsFor(SelectionObjectsCategory::select, kind))
        if (const auto *managed = std::get_if<ManagedObject *>(&object))
            if (auto *typed = dynamic_cast<T *>(*managed))
                result.push_back(typed);
    return result;
}

} // namespace

// What the snap lines need of the board, answered by the canvas.
class IdeaViewInput::SnapHost final : public SnapLineHost
{
public:
    explicit SnapHost(IdeaView &view) : m_view(view) {}
    qreal infiniteViewZoom() const override { return m_view.infiniteViewZoom(); }
    QPointF offset() const override { return m_view.offset(); }
    QRectF visibleBoundingBoxInInternalCandidates() const override
    {
        return m_view.visibleBoundingBoxInInternalCandidates();
    }
    Layer &guideLayer() override { return m_view.rootLayer(); }

private:
    IdeaView &m_view;
};

// The snap lines are built on *m_snapHost, and members are initialised in the order of their
// declaration, so the class must declare m_snapHost before m_snapLines.
IdeaViewInput::IdeaViewInput(IdeaView &view)
    : m_view(view)
    , m_snapHost(std::make_unique<SnapHost>(view))
    , m_snapLines(std::make_unique<SnapLineContainer>(*m_snapHost))
{
}

IdeaViewInput::~IdeaViewInput()
{
    // This is the container's own reset(), not the pointer's: the snap lines and the provisional
    // arrow are cleared while the handler's members still exist, so the board must still be alive
    // here too.
    m_snapLines->reset();
    if (m_temporaryArrow)
        m_temporaryArrow->removeFromBoard();
}

// --- Drops

Card *IdeaViewInput::outlineCard(const QMimeData &data) const
{
    const EditorController *controller = m_view.owner() ? m_view.owner()->editorController() : nullptr;
    if (!controller || !data.hasFormat(outlineDraggingType))
        return nullptr;
    // The payload is UTF-8 text, looked up in the revision the editor has open, so the answer
    // depends on that revision and not on the collection the board shows.
    return Card::card(QString::fromUtf8(data.data(outlineDraggingType)), controller->revision());
}

// Anything that is not a known outline card is answered with a copy, even if the drop later makes
// nothing of it; performDrop() looks at the content.
Qt::DropAction IdeaViewInput::dragAnswer(const QMimeData &data) const
{
    if (!m_view.owner())
        return Qt::IgnoreAction;
    const Card *card = outlineCard(data);
    if (!card)
        return Qt::CopyAction;
    // A card of the collection shown is on the board already.
    return card->ideaCollection() == m_view.selectedCollection() ? Qt::IgnoreAction : Qt::CopyAction;
}

bool IdeaViewInput::performDrop(const QMimeData &data, const QPointF &pos)
{
    if (!m_view.owner())
        return false;
    // Plain text wins over an outline payload that comes with it. (hasText() would also answer for a
    // dropped file's address, which is no text the user dragged.)
    if (data.hasFormat(QStringLiteral("text/plain"))) {
        m_view.owner()->draggedFromOutlineOrOtherSource(data.text(), pos.x(), pos.y());
        return true;
    }
    if (Card *card = outlineCard(data)) {
        m_view.owner()->draggedFromOutlineOrOtherSource(card, pos.x(), pos.y());
        return true;
    }
    // Only the first readable picture is used: notes.txt, a.png and b.png dropped together hand
    // over a.png alone. The flag is set before the picture check, so local files that are no
    // pictures still count as a taken drop.
    bool anyFile = false;
    for (const QUrl &url : data.urls()) {
        // A remote address is never fetched.
        if (!url.isLocalFile())
            continue;
        anyFile = true;
        if (ideaViewInputIsReadableImage(url.toLocalFile())) {
            m_view.owner()->draggedFromOutlineOrOtherSource(url);
            break;
        }
    }
    // A file that is no picture is taken and makes nothing.
    return anyFile;
}

void IdeaViewInput::dragEnter(QDragEnterEvent &event)
{
    // Entering answers as moving over the board does.
    dragMove(event);
}

void IdeaViewInput::dragMove(QDragMoveEvent &event)
{
    const Qt::DropAction answer = dragAnswer(*event.mimeData());
    if (answer == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    // The action is set by hand and confirmed with accept(), since acceptProposedAction() would
    // bring back what the source proposed, possibly a move.
    event.setDropAction(answer);
    event.accept();
}

void IdeaViewInput::dragLeave(QDragLeaveEvent &event)
{
    event.accept();
}

void IdeaViewInput::drop(QDropEvent &event)
{
    // performDrop() takes a board point, whose y grows upwards, so the widget position is
    // converted first. The drop is reported as a copy because a source told of a move may remove
    // its original.
    if (performDrop(*event.mimeData(), boardPoint(event.position()))) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

// --- Keys

bool IdeaViewInput::keyPress(QKeyEvent &event)
{
    if (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace) {
        if (m_view.owner())
            m_view.owner()->deleteSelection();
        event.accept();
        return true;
    }
    if (event.matches(QKeySequence::SelectAll)) {
        if (m_view.owner())
            m_view.owner()->selectedAll();
        event.accept();
        return true;
    }
    return false;
}

// --- Touch bar

std::shared_ptr<TouchBarBuilder> IdeaViewInput::makeTouchBar()
{
    m_touchbarBuilder = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    TouchBarBuilder &builder = *m_touchbarBuilder;
    // The callbacks can be called after the board is gone; the QPointer then reads as null, so
    // each one tests it before use.
    const QPointer<IdeaView> board(&m_view);
    const auto notch = [board] {
        if (board)
            board->input().addStructuralNotch();
    };

    // The strip works in hundredths of the owner's value: an owner's 200 shows as 2, and 2 is
    // written back as 200. Without an owner it starts at 1.
    m_sliderItem = builder.addSlider(m_view.owner() ? m_view.owner()->sliderValue() / 100 : 1, [board](qreal value) {
        if (!board || !board->owner())
            return;
        // The value goes in first because sliderMoved() carries none and can only refer to what
        // the owner already holds.
        board->owner()->setSliderValue(value * 100);
        board->owner()->sliderMoved();
    });
    m_sliderItemBar = m_touchbarBuilder;

    const QString colourTitle = QStringLiteral("Color");
    const int tab = m_associatedTab.value_or(1);
    if (tab == 0) {
        IdeaCollection *collection = m_view.selectedCollection();
        const int index = collection ? int(collection->backgroundColor()) : 0;
        builder.addColor(colourTitle, color(index, CGColorSet::backgroundColors), [board, notch](int chosen) {
            // The collection is asked for again when a colour is chosen, so the colour goes to the
            // one shown then, not the one shown when the bar was built.
            IdeaCollection *shown = board ? board->selectedCollection() : nullptr;
            if (!shown)
                return;
            notch();
            shown->setBackgroundColor(chosen);
        });
        return m_touchbarBuilder;
    }

    const QImage deleteIcon = ImageAdapter::tinted(ideaViewInputIcon(QStringLiteral("BoardDelete")), FixedColors::red());
    if (tab == 2) {
        // The callbacks below keep their own copy of this list, so they act on the relations
        // selected when the bar was built, whatever is selected later.
        const std::vector<CardRelation *> relations =
            ideaViewInputSelected<CardRelation>(m_view.selectionObjects(), SelectionObjectsKind::ideaRelation);
        if (relations.empty())
            return m_touchbarBuilder;
        // The first relation's colour stands for the whole selection, while a chosen colour is
        // given to every relation still in its context.
        builder.addColor(colourTitle, color(int(relations.front()->color()), CGColorSet::backgroundColors),
                         [relations, notch](int chosen) {
                             notch();
                             for (CardRelation *relation : relations)
                                 if (!relation->removedFromContext())
                                     relation->setColor(chosen);
                         });
        builder.deprecatedAdd(std::nullopt, deleteIcon, std::nullopt, false, [relations, notch] {
            notch();
            for (CardRelation *relation : relations)
                relation->deleteFromContext();
        });
        return m_touchbarBuilder;
    }

    // Only the ideaCard kind is read; title and image cards are selected under kinds of their own,
    // so a selection of those alone offers just the slider.
    const std::vector<Card *> cards = ideaViewInputSelected<Card>(m_view.selectionObjects(), SelectionObjectsKind::ideaCard);
    if (cards.empty())
        return m_touchbarBuilder;
    builder.deprecatedAdd(std::nullopt, ideaViewInputIcon(QStringLiteral("BoardBringToFront")), FixedColors::red(), false,
                          [board, cards, notch] {
                              if (!board)
                                  return;
                              // The highest z is read again for each card after the one before was
                              // raised. Cards that have left their context, have no revision or no
                              // longer have a layer here are passed over.
                              notch();
                              // Raised one after another, so the later cards end above the earlier ones.
                              for (Card *card : cards)
                                  if (!card->removedFromContext() && card->revision() && board->cardViewOf(card))
                                      card->setZPosition(Card::maxZPosition(*card->revision()));
                          });
    builder.addColor(colourTitle, color(int(cards.front()->titleBackgroundColor()), CGColorSet::backgroundColors),
                     [cards, notch](int chosen) {
                         notch();
                         for (Card *card : cards)
                             if (!card->removedFromContext())
                                 card->setTitleBackgroundColor(chosen);
                     });
    // Lines need at least two cards to move anything, so the button is left out for a single one.
    if (cards.size() > 1)
        builder.deprecatedAdd(std::nullopt, ideaViewInputIcon(QStringLiteral("BoardArrange")), std::nullopt, false,
                              [board] {
                                  // One step, as the Arrange menu's: the glide is only a picture.
                                  if (board)
                                      board->input().asUndoStep(QStringLiteral("Arrange Cards"), [&board] {
                                          // The inner closure refers to the outer one's board, so
                                          // it may only run while asUndoStep() is running and must
                                          // not be kept.
                                          board->arranging().arrange(IdeaArrangement::lines);
                                      });
                              });
    // Cards with content are deleted only after the owner asks.
    builder.deprecatedAdd(std::nullopt, deleteIcon, std::nullopt, false, [board] {
        if (board && board->owner())
            board->owner()->deleteSelection();
    });
    return m_touchbarBuilder;
}
