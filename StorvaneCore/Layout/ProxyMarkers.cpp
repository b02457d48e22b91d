// The small canvases a proxy leaves beside its text: margin markers, number canvases and the
// placeholder of an empty paragraph.

#include "Layout/Proxy.h"

#include "Foundation/FatalError.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Services/Localization.h"

namespace {

constexpr double markerSize = 15;
constexpr double attributeMarkerSize = 18;
constexpr double markerStep = 15;
// Markers start 57.6 points left of the paper's right edge, plus 10; in a left dual-dialogue column they
// grow leftwards from here.
constexpr double rightMarginStart = 57.6 - 10;
constexpr double leftColumnStart = 32.6;

} // namespace

// Sets the markers in one row, level with the top of the proxy's first canvas: alternatives,
// notes, attributes, an ellipsis for those left over, then page breaks. The proxy must already
// have a canvas in the container, since the row takes its page and top from it.
void Proxy::layoutAltAndNoteCanvases()
{
    ProxyContainer &container = requiredContainer();
    const CanvasList &canvases = container.canvases().canvasesForProxy(*this);
    if (canvases.empty())
        fatalError(QStringLiteral("Margin markers of a proxy without canvas"));
    // Most paragraphs have no notes and no alternatives: the markers are placed only for those that do.
    BaseItem &item = *this->item();
    const bool alternatives = hasAlternatives();
    if (item.notes().isEmpty() && !alternatives)
        return;
    const PageRect first = canvases.front()->pageRect();
    const double y = first.canonical.top();
    // On paper 612 points wide the row starts at 564.4.
    double x = double(first.page->managedSizeWidth()) - rightMarginStart;
    double step = markerStep;
    // The parent is the first child of a dual dialogue, so this is its left column: markers stand
    // at 32.6, 17.6 and so on towards the paper's left edge.
    if (parent && !parent->previous && dynamic_cast<DualStatementProxy *>(parent->parent)) {
        x = leftColumnStart;
        step = -markerStep;
    }

    const auto add = [&](const QRectF &rect, const std::vector<CanvasAttribute> &attributes,
                         Canvas::Attributes values = {}) {
        container.canvases().add(std::make_shared<Canvas>(PageRect{first.page, rect}, shared_from_this(),
                                                          std::nullopt, std::nullopt, values, attributes));
    };

    // At most two notes or attributes get a marker, or one beside the alternatives marker. With
    // three notes and no alternatives, the third turn (i == 2) adds the ellipsis and ends the
    // loop; with exactly two, no ellipsis appears.
    std::size_t limit = 2;
    if (alternatives) {
        add(QRectF(x, y, markerSize, markerSize), {CanvasAttribute::clickable, CanvasAttribute::altText});
        x += 2 + step;
        limit = 1;
    }
    // Attributes go behind the notes, so they are the first to vanish into the ellipsis.
    std::vector<Note *> notes = item.allNotes();
    const std::vector<Note *> attributes = item.allAttrs();
    notes.insert(notes.end(), attributes.begin(), attributes.end());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i == limit) {
            // Widened outwards to whole points: x = 594.4 gives 595.4 to 602.4, which becomes 595
            // to 603.
            const QRectF ellipsis = QRectF(x + 1, y - 1.5, 7, 17).toAlignedRect().toRectF();
            add(ellipsis, {CanvasAttribute::clickable, CanvasAttribute::ellipsis});
            x += step;
            break;
        }
        const double size = notes[i]->type() == qint64(NoteType::attribute) ? attributeMarkerSize : markerSize;
        add(QRectF(x, y, size, size), {CanvasAttribute::clickable}, {{CanvasAttribute::note, notes[i]}});
        x += step;
    }
    // Page breaks do not count towards the limit: each gets its marker, after the ellipsis if
    // there is one.
    for (Note *pageBreak : item.allPageBreaks()) {
        add(QRectF(x, y, markerSize, markerSize), {CanvasAttribute::clickable, CanvasAttribute::pageBreak},
            {{CanvasAttribute::note, pageBreak}});
        x += step;
    }
}

// Puts the number left of the first canvas and, unless leftOnly, right of the text too. Both
// canvases share one slice in the item's preferred traits and take the first canvas's height, so
// an item cut across pages is numbered only where it begins.
void Proxy::layoutNumberCanvases(const QString &number, bool leftOnly, double textWidth)
{
    ProxyContainer &container = requiredContainer();
    BaseItem &item = *this->item();
    if (!item.revision())
        fatalError(QStringLiteral("Number canvases of an item without revision"));
    const CanvasList &canvases = container.canvases().canvasesForProxy(*this);
    if (canvases.empty())
        fatalError(QStringLiteral("Number canvases of a proxy without canvas"));
    const PageRect first = canvases.front()->pageRect();
    const std::shared_ptr<const Traits> traits = container.styles().sharedPreferredTraits(item);
    const AttributedString text = withTraits(number, *traits);
    const TextSlice slice(text, text.wholeRange(), traits);
    const double x = first.canonical.left();
    const double y = first.canonical.top();
    const double height = first.canonical.height();
    const std::vector<CanvasAttribute> attributes{CanvasAttribute::clickable, CanvasAttribute::hoverable};
    // The box ends 5 points before the text: it starts 45 to the left and is 40 wide.
    container.canvases().add(std::make_shared<Canvas>(PageRect{first.page, QRectF(x - 45, y, 40, height)},
                                                      shared_from_this(), slice, std::nullopt,
                                                      Canvas::Attributes{}, attributes));
    // The right number is dropped when it would start within 72 points of the paper's edge. With x
    // = 108 on 612-point paper the bound is 540: a text width of 400 gives 523 and is numbered,
    // 430 gives 553 and is not.
    const double right = x + textWidth + 15;
    if (!leftOnly && right < item.revision()->paperWidthPts() - 72) {
        container.canvases().add(std::make_shared<Canvas>(PageRect{first.page, QRectF(right, y, 30, height)},
                                                          shared_from_this(), slice, std::nullopt,
                                                          Canvas::Attributes{}, attributes));
    }
}

void Proxy::layoutPlaceholderCanvas()
{
    BaseItem &item = *this->item();
    // The item's text is checked first, so an item without one never has its slice read here.
    if (!item.text() || !itemSlice().text.isEmpty())
        return;
    ProxyContainer &container = requiredContainer();
    const CanvasList &canvases = container.canvases().canvasesForProxy(*this);
    // Unlike the markers and numbers, a placeholder without a canvas to stand on is simply left
    // out.
    if (canvases.empty())
        return;
    const PageRect last = canvases.back()->pageRect();
    // The template's name becomes a localization key: "scene heading" looks up
    // ITEM_NAME_SCENE_HEADING, an empty name ITEM_NAME_?.
    QString name = item.templateItem().isEmpty() ? QStringLiteral("?") : item.templateItem();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString label = locDirectly(QStringLiteral("ITEM_NAME_") + name.toUpper());
    const QRectF rect(last.canonical.left() - 0.5, last.canonical.top() - 1, last.canonical.width() + 1,
                      placeHolderHeight());
    container.canvases().add(std::make_shared<Canvas>(PageRect{last.page, rect}, shared_from_this(), std::nullopt,
                                                      label, Canvas::Attributes{},
                                                      std::vector<CanvasAttribute>{CanvasAttribute::placeHolder}));
}
