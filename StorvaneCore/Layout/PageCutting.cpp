// The page cutter of the proxies: how one item's text is cut into pieces on consecutive pages.

#include "Layout/Proxy.h"

#include "Foundation/FatalError.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Text/ParagraphStyle.h"

#include <algorithm>
#include <optional>

namespace {

constexpr double dropCapIndent = 24;

Page &pageOf(const Ruler &ruler)
{
    if (!ruler.page)
        fatalError(QStringLiteral("A layout position without page"));
    return *ruler.page;
}

double marginTopOf(Page &page)
{
    return page.top().y;
}

// The slice from the end of `visible` to the end of the slice's own range.
TextSlice restAfter(const TextSlice &slice, const TextRange &visible)
{
    const qsizetype from = visible.end();
    return TextSlice(slice.text, TextRange{from, slice.range.end() - from}, slice.sharedTraits());
}

// A copy without first-line indent when the whole text has one paragraph style indented by exactly 24
// points (the indent of a following book paragraph, which a paragraph that starts a page drops).
std::optional<TextSlice> withoutFirstLineIndent(const TextSlice &slice)
{
    if (slice.text.isEmpty())
        return std::nullopt;
    const QList<AttributedString::Run> runs = slice.text.runs();
    const std::optional<ParagraphStyle> style = runs.front().attributes.paragraphStyle;
    if (!style || style->firstLineHeadIndent != dropCapIndent)
        return std::nullopt;
    for (const AttributedString::Run &run : runs) {
        if (run.attributes.paragraphStyle != style)
            return std::nullopt;
    }
    ParagraphStyle flat = *style;
    flat.firstLineHeadIndent = 0;
    MutableAttributedString copy(slice.text);
    copy.setParagraphStyle(flat, copy.wholeRange());
    return TextSlice(AttributedString(copy), slice.range, slice.sharedTraits());
}

// Where an item without lock record starts instead of on the locked page of `start`, at the top of an
// unlocked page (its space before dropped), so that the locked page keeps its content and its place. At
// the page's top the ruler came over from the page before, so the item belongs before the locked content:
// a new page goes in front of the locked page. Anywhere else on the page the ruler follows the locked
// content, so the item goes on after it: on the next page when that one is unlocked, otherwise on a new
// page right behind the locked one. None at the top of the first page, which has nothing in front of it:
// the item stays there.
std::optional<Ruler> besideLockedPage(PageContainer &pages, const Ruler &start)
{
    Page &locked = pageOf(start);
    if (start.atTop())
        return locked.previous() ? std::optional(pages.newPage(locked.previous())->top()) : std::nullopt;
    Page *next = locked.next();
    if (!next || next->managedLocked())
        next = pages.newPage(&locked);
    return next->top();
}

// How far a position read back from a lock record (a float) may lie from the same position computed.
constexpr double recordedPositionTolerance = 0.01;

// The x of the middle of a speech item's text on its paper, where MORE and a continuation text alone stand.
double speechMiddle(const BaseItem &above)
{
    const double paperWidth = above.revision() ? above.revision()->paperWidthPts() : 500;
    return (above.left() + (paperWidth - above.right())) * 0.5;
}

// A marker's text (MORE, or a continuation text standing alone) in the markers' look.
TextSlice markerSlice(const ProxyContainer &container, const QString &text)
{
    const AttributedString marker = container.markerText(text);
    return TextSlice(marker, marker.wholeRange(), Traits::makeDefault());
}

// Whether the slice's lines may overlap (a negative line spacing), so that a text whose lines do not all
// fit a height may still measure no taller than it.
bool overlapsLines(const TextSlice &slice)
{
    if (slice.text.isEmpty())
        return false;
    const qsizetype from = std::clamp<qsizetype>(slice.range.location, 0, slice.text.length() - 1);
    const std::optional<ParagraphStyle> style = slice.text.attributesAt(from).paragraphStyle;
    return style && style->lineSpacing < 0;
}

} // namespace

// --- The cut loop

StandardLayout Proxy::standardLayouter(const Ruler &ruler, const LayoutOptions &options)
{
    BaseItem &item = *this->item();
    ProxyContainer &container = requiredContainer();
    // The item's own slice is cut as it stands, not copied: a piece that shows it whole then shares it.
    // Held for the whole cut, so that nothing that marks the proxy dirty meanwhile can free it.
    const TextSlice *const own = &itemSlice();
    const std::shared_ptr<const TextSlice> held = m_itemSlice;
    std::optional<TextSlice> changed;
    if (options.specialTextSlice) {
        changed = *options.specialTextSlice;
    } else if (options.upcase) {
        // A cue or heading typed in capitals already stays the item's own slice.
        const AttributedString upper = upperCasedKeepingLength(own->text);
        if (upper != own->text)
            changed = TextSlice(upper, own->range, own->sharedTraits());
    }
    if (options.suffix)
        changed = (changed ? *changed : *own).appending(*options.suffix);
    const TextSlice *cutting = changed ? &*changed : own;

    Ruler position = ruler;
    bool considerSpaceBefore = options.considerSpaceBefore;
    std::optional<Ruler> at;
    double width = 0;
    const double wholeLength = double(std::max<qsizetype>(1, cutting->range.length));
    for (;;) {
        CutResult cut = options.cutter == CutterType::standard
            ? cutStandard(considerSpaceBefore, *cutting, position, 0, options.staticText, options.leftMargin)
            : cutWithMoreAndContinued(considerSpaceBefore, *cutting, position);
        if (!at)
            at = cut.at;
        width = std::max(width, cut.width);
        if (!cut.rest)
            break;
        if (cut.rest->range.length >= cutting->range.length) {
            // A cutter that placed nothing of the slice would cut forever: the rest stays where it is.
            const CutStart start = cutStart(false, cut.next);
            placeClipped(start, *cut.rest, naturalSize ? naturalSize->width() : this->width(), item.left(),
                         !options.staticText);
            break;
        }
        changed = std::move(*cut.rest);
        cutting = &*changed;
        position = cut.next;
        considerSpaceBefore = false;
        // A watched pass that is to stop leaves the rest uncut: the layout is thrown away.
        if (!container.passGoesOn(1.0 - double(cutting->range.length) / wholeLength))
            break;
    }
    if (!options.suffix)
        layoutPlaceholderCanvas();

    const CanvasList &canvases = container.canvases().canvasesForProxy(*this);
    if (canvases.empty())
        fatalError(QStringLiteral("A proxy without canvas after its cut"));
    const PageRect &last = canvases.back()->pageRect();
    const double bottom = last.canonical.bottom();
    const double spaceAfter = options.forceSpaceAfter ? *options.forceSpaceAfter : item.spaceAfter();

    StandardLayout layout;
    layout.info.at = *at;
    layout.info.bottom = Ruler{last.page, bottom + spaceAfter};
    layout.info.next = layout.info.bottom;
    layout.info.immediate = Ruler{last.page, bottom};
    layout.width = width;
    return layout;
}

// --- Where a cut begins

CutStart Proxy::cutStart(bool considerSpaceBefore, const Ruler &ruler)
{
    BaseItem &item = *this->item();
    ProxyContainer &container = requiredContainer();
    Page *page = &pageOf(ruler);
    const double spaceBefore = item.spaceBefore();
    const LockInfo *lock = item.lockInfo();

    if (lock && considerSpaceBefore) {
        Page *lockedPage = lock->layoutAtPage();
        if (lockedPage && lockedPage->managedLocked()) {
            const double y = double(lock->layoutAtY());
            const double textY = y + (y == marginTopOf(*lockedPage) ? 0 : spaceBefore);
            return {Ruler{lockedPage, textY}, Ruler{lockedPage, y}, lockedPage->contentBottom() - textY};
        }
        const double room = page->contentBottom() - ruler.y;
        const double space = ruler.atTop() ? 0 : spaceBefore;
        const double used = double(lock->usedHeightForFirstPart());
        if (room < space + used) {
            const bool force = page->next() && !page->managedLocked() && page->next()->managedLocked();
            const Ruler moved = moveRulerToNextPage(ruler, force);
            return {moved, moved, used};
        }
    }

    double y = ruler.y;
    double space = 0;
    if (!lock || considerSpaceBefore) {
        space = considerSpaceBefore && !container.atTop(ruler) ? spaceBefore : 0;
    } else {
        // The rest of a locked item continues on the next locked page; the walk ends at the last page.
        const bool predecessorLocked = !page->previous() || page->previous()->managedLocked();
        while (!page->managedLocked() && !predecessorLocked && page->next()) {
            page = page->next();
            y = marginTopOf(*page);
        }
    }

    Ruler start{page, y};
    Ruler text{page, y + space};
    // awayFromLockedPage(), asked of the page and the record read above: every piece cut starts here.
    if (!lock && container.pageFacts(*page).locked) {
        if (const std::optional<Ruler> beside = besideLockedPage(container.pages(), start))
            text = start = *beside;
    }
    double available = container.pageFacts(pageOf(text)).contentBottom - text.y;
    if (lock && !pageOf(text).managedLocked() && considerSpaceBefore)
        available = double(lock->usedHeightForFirstPart());
    return {text, start, available};
}

std::optional<Ruler> Proxy::awayFromLockedPage(const Ruler &ruler)
{
    ProxyContainer &container = requiredContainer();
    if (item()->lockInfo() || !container.pageFacts(pageOf(ruler)).locked)
        return std::nullopt;
    return besideLockedPage(container.pages(), ruler);
}

CutStart Proxy::pieceStart(bool considerSpaceBefore, const Ruler &ruler, int attempt)
{
    const CutStart start = cutStart(considerSpaceBefore, ruler);
    if (attempt == 0 && considerSpaceBefore && start.text.page != ruler.page)
        return keepSpeechBreakOfLockedItem(start, ruler);
    return start;
}

// --- The standard cutter

CutResult Proxy::placeClipped(const CutStart &start, const TextSlice &slice, double width, double left,
                              bool selectable)
{
    TextMetrics &metrics = requiredContainer().textMetrics();
    const QSizeF size = metrics.heightFor(slice, width);
    const double room = std::max(0.0, pageOf(start.text).contentBottom() - start.text.y);
    addTextCanvas(PageRect{start.text.page, QRectF(left, start.text.y, width, std::min(size.height(), room))},
                  slice, selectable);
    return {start.start, std::nullopt, start.text, size.width()};
}

CutResult Proxy::cutStandard(bool considerSpaceBefore, const TextSlice &slice, const Ruler &ruler, int attempt,
                             bool staticText, std::optional<double> leftMargin)
{
    if (!naturalSize)
        calcNaturalSizePosOrder();
    TextMetrics &metrics = requiredContainer().textMetrics();
    const CutStart start = pieceStart(considerSpaceBefore, ruler, attempt);
    const double margin = leftMargin.value_or(0);
    const double width = naturalSize->width() - margin;
    const double left = item()->left() + margin;

    if (attempt >= maxPageMoves) {
        // Not one line found room on ten pages: the piece stays here, clipped at the page's bottom.
        return placeClipped(start, slice, width, left, !staticText);
    }

    // The measured height (cached) tells when the whole item text fits. A long slice, mostly the rest of
    // a paragraph cut on the page before, is first asked what fits, which lays out about a page of it,
    // and measured whole only when every line fits: laying a long rest out to its end on every page would
    // make cutting a paragraph quadratic in its length. A short one (a cue with its continuation label) is
    // measured whole, which is cached by its text and width, where what fits is cached by the room too,
    // which differs wherever the slice lands. Lines that do not all fit are taller than the room unless
    // lines overlap (negative line spacing), so all ways decide alike.
    constexpr qsizetype shortSlice = 160;
    std::optional<QSizeF> whole;
    std::optional<TextMetrics::Fit> fit;
    if (isMeasuredItemText(slice, width)) {
        whole = *naturalSize;
    } else if (start.available <= 0 || overlapsLines(slice) || slice.range.length <= shortSlice) {
        whole = metrics.heightFor(slice, width);
    } else {
        fit = metrics.fit(slice, QSizeF(width, start.available));
        if (fit->visible.end() == slice.range.end())
            whole = metrics.heightFor(slice, width);
    }
    TextRange visible;
    QSizeF used;
    if (start.available > 0 && whole && whole->height() <= start.available) {
        visible = slice.range;
        used = *whole;
    } else {
        if (!fit)
            fit = start.available > 0 ? metrics.fit(slice, QSizeF(width, start.available)) : TextMetrics::Fit{};
        if (fit->lines < 1) {
            const Ruler moved = moveRulerToNextPage(start.text);
            const std::optional<TextSlice> flat = withoutFirstLineIndent(slice);
            return cutStandard(considerSpaceBefore, flat ? *flat : slice, moved, attempt + 1, false, leftMargin);
        }
        visible = fit->visible;
        used = fit->size;
    }

    const QRectF rect(left, start.text.y, width, used.height());
    // A piece that shows its whole slice (most paragraphs, on their page whole) is placed as that slice:
    // the item's own slice is then shared by its canvas without a copy or a comparison.
    if (staticText || visible == slice.range)
        addTextCanvas(PageRect{start.text.page, rect}, slice, !staticText);
    else
        addTextCanvas(PageRect{start.text.page, rect}, TextSlice(slice.text, visible, slice.sharedTraits()), true);
    if (visible.end() >= slice.range.end())
        return {start.start, std::nullopt, start.text, used.width()};
    return {start.start, restAfter(slice, visible), moveRulerToNextPage(start.text), used.width()};
}

// --- The MORE and CONT'D cutter

CutResult Proxy::cutWithMoreAndContinued(bool considerSpaceBefore, const TextSlice &slice, const Ruler &ruler,
                                         int attempt)
{
    if (!naturalSize)
        calcNaturalSizePosOrder();
    ProxyContainer &container = requiredContainer();
    TextMetrics &metrics = container.textMetrics();
    BaseItem &item = *this->item();
    const CutStart start = pieceStart(considerSpaceBefore, ruler, attempt);
    const double width = naturalSize->width();
    const QSizeF whole = isMeasuredItemText(slice, width) ? *naturalSize : metrics.heightFor(slice, width);
    if (whole.height() <= start.available) {
        addTextCanvas(PageRect{start.text.page, QRectF(item.left(), start.text.y, width, whole.height())}, slice, true);
        return {start.text, std::nullopt, start.text, whole.width()};
    }
    if (attempt >= maxPageMoves)
        return placeClipped(start, slice, width, item.left(), true);

    const qsizetype fitting = linesAboveMore(slice, width, start.available);
    if (fitting == 0) {
        // Nothing of this item fits: when an item of the same speech ends the page, the speech is broken
        // between its items and goes on under its continuation line.
        if (const Proxy *before = attempt == 0 ? speechItemBefore(start.text) : nullptr) {
            const Ruler goesOn = continueSpeechOnNextPage(before->endOnPage(start.start), *before->item());
            return cutWithMoreAndContinued(false, slice, goesOn, 1);
        }
        const Ruler moved = moveRulerToNextPage(start.text);
        return cutWithMoreAndContinued(considerSpaceBefore, slice, moved, attempt + 1);
    }
    const std::shared_ptr<const TextMetrics::Lines> all = metrics.lines(slice, width);
    const TextRange visible{slice.range.location, all->ends.at(std::size_t(fitting - 1)) - slice.range.location};
    const TextSlice placed(slice.text, visible, slice.sharedTraits());
    // The placed lines reach down to the top of the first line left over.
    const QSizeF used(all->width, all->tops.at(std::size_t(fitting)));
    addTextCanvas(PageRect{start.text.page, QRectF(item.left(), start.text.y, width, used.height())}, placed, true);
    const Ruler end{start.text.page, start.text.y + used.height()};
    return {start.text, restAfter(slice, visible), continueSpeechOnNextPage(end, item), used.width()};
}

const Proxy *Proxy::speechItemBefore(const Ruler &ruler) const
{
    if (!previous || requiredContainer().atTop(ruler) || requiredContainer().pageFacts(pageOf(ruler)).locked
        || item()->lockInfo())
        return nullptr;
    return isSpeechItem(previous->role()) ? previous : nullptr;
}

qsizetype Proxy::linesAboveMore(const TextSlice &slice, double width, double available)
{
    ProxyContainer &container = requiredContainer();
    TextMetrics &metrics = container.textMetrics();
    const double above = available - moreGap - container.sizeForMore().height();
    // At least two lines on each side of the break: a speech that would leave one line over keeps one
    // more line for the next page.
    qsizetype fitting = above > 0 ? metrics.linesFor(slice, QSizeF(width, above)) : 0;
    if (fitting > 0 && qsizetype(metrics.lines(slice, width)->ends.size()) - fitting == 1)
        --fitting;
    return fitting < 2 ? 0 : fitting;
}

Ruler Proxy::endOnPage(const Ruler &ruler) const
{
    const Ruler &end = layoutInfo.immediate;
    return end.page == ruler.page && end.y <= ruler.y ? end : ruler;
}

std::optional<Proxy::ContinuationLine> Proxy::continuationLine(const Ruler &top, const BaseItem &above) const
{
    ProxyContainer &container = requiredContainer();
    const Revision *revision = container.revision();
    const QString contd = revision ? revision->contd() : QString();
    if (contd.isEmpty())
        return std::nullopt;
    // The speech's cue says who goes on speaking.
    const Proxy *cue = parent ? parent->firstChild : nullptr;
    while (cue && cue->role() != Role::cue)
        cue = cue->next;
    if (!cue || !cue->itemHasAttributedString() || cue->itemSlice().text.isEmpty()) {
        const QSizeF size = container.sizeForContinue();
        return ContinuationLine{
            PageRect{top.page, QRectF(speechMiddle(above) - size.width() * 0.5, top.y, size.width(), size.height())},
            markerSlice(container, contd), container.sizeForMore().height() + moreGap};
    }
    const TextSlice &name = cue->itemSlice();
    TextSlice line = TextSlice(upperCasedKeepingLength(name.text), name.text.wholeRange(), name.sharedTraits())
                         .appending(withTraits(QStringLiteral(" ") + contd, name.traits()));
    const double width = cue->width();
    const double height = container.textMetrics().heightFor(line, width).height();
    return ContinuationLine{PageRect{top.page, QRectF(cue->item()->left(), top.y, width, height)}, std::move(line),
                            height};
}

Ruler Proxy::continueSpeechOnNextPage(const Ruler &ruler, const BaseItem &above)
{
    addMoreMarker(ruler, above);
    const Ruler following = moveRulerToNextPage(ruler);
    const std::optional<ContinuationLine> line = continuationLine(following, above);
    if (!line)
        return following;
    addContinuationLine(*line);
    return Ruler{following.page, following.y + line->advance};
}

void Proxy::addMoreMarker(const Ruler &ruler, const BaseItem &above)
{
    ProxyContainer &container = requiredContainer();
    const Revision *revision = container.revision();
    const QSizeF more = container.sizeForMore();
    // The marker stands at the page's foot, or lower, right under the speech's text, where that ends
    // too low to leave the foot free: it never covers a line.
    Page &page = pageOf(ruler);
    addMarkerCanvas(Ruler{&page, std::max(page.contentBottom() - more.height(), ruler.y)},
                    speechMiddle(above) - more.width() * 0.5, more, revision ? revision->more() : QString());
}

void Proxy::addContinuationLine(const ContinuationLine &line)
{
    requiredContainer().canvases().add(std::make_shared<Canvas>(line.rect, shared_from_this(), line.text,
                                                                std::nullopt, Canvas::Attributes{},
                                                                std::vector<CanvasAttribute>{}));
}

CutStart Proxy::keepSpeechBreakOfLockedItem(const CutStart &start, const Ruler &ruler)
{
    const Role role = this->role();
    if (!isSpeechItem(role))
        return start;
    BaseItem &item = *this->item();
    const LockInfo *lock = item.lockInfo();
    if (!lock || !previous || !isSpeechItem(previous->role()))
        return start;
    const Revision *revision = item.revision();
    if (revision && !revision->showContd())
        return start;
    ProxyContainer &container = requiredContainer();
    Page &textPage = pageOf(start.text);
    if (textPage.managedNumber() <= pageOf(ruler).managedNumber() || container.atTop(ruler))
        return start;

    const BaseItem &above = *previous->item();
    const Ruler top = textPage.top();
    const std::optional<ContinuationLine> line = continuationLine(top, above);
    const double below = top.y + (line ? line->advance : 0);
    const Page *recorded = lock->layoutAtPage();
    const bool keptInPlace = recorded == &textPage && recorded->managedLocked();
    // Kept in place: the line stood above the item when its page was locked, unless the item began
    // higher, at the page's top, after a plain break (the page before was locked and the item had no
    // record then); that break stays plain. The recorded position is a float.
    if (keptInPlace && start.start.y < below - recordedPositionTolerance)
        return start;
    addMoreMarker(previous->endOnPage(ruler), above);
    if (line)
        addContinuationLine(*line);
    if (keptInPlace)
        return start;
    // Moved on by its record, it goes on under the continuation line as an item without room does: a
    // dialogue right below the line, a parenthetical after its space before (none at the page's top,
    // without a line), with the rest of the page for its text.
    const Ruler goesOn{&textPage, below};
    const double textY = below + (line && role == Role::parenthetical ? item.spaceBefore() : 0);
    return {Ruler{&textPage, textY}, goesOn, container.pageFacts(textPage).contentBottom - textY};
}

bool Proxy::fitsOrSplitsWithMore(const TextSlice &slice, const Ruler &ruler)
{
    if (!naturalSize)
        calcNaturalSizePosOrder();
    ProxyContainer &container = requiredContainer();
    Page &page = pageOf(ruler);
    double available = page.contentBottom() - ruler.y;
    if (const LockInfo *lock = item()->lockInfo())
        available = lock->heightOnPage(ruler) - (ruler.atTop() ? item()->spaceBefore() : 0);
    const double width = naturalSize->width();
    if (container.textMetrics().heightFor(slice, width).height() <= available)
        return true;
    return linesAboveMore(slice, width, available) > 0;
}

// --- Pages

Ruler Proxy::moveRulerToNextPage(const Ruler &ruler, bool forceNewPage, bool shouldBeLockedPage)
{
    PageContainer &pages = requiredContainer().pages();
    Page &page = pageOf(ruler);
    if (forceNewPage)
        return pages.newPage(&page)->top();
    Page *next = page.next();
    if (!next)
        next = pages.newPage(&page); // the ruler's page is the last: the new page follows it
    if (shouldBeLockedPage && !next->managedLocked())
        next = next->next() ? next->next() : pages.newPage(next);
    return next->top();
}

// --- Canvases of the cut

void Proxy::addTextCanvas(const PageRect &rect, const TextSlice &slice, bool selectable)
{
    // Made once: a layout adds a text canvas for every piece of every paragraph.
    static const Canvas::Attributes noValues;
    static const std::vector<CanvasAttribute> selectableOnly{CanvasAttribute::selectable};
    static const std::vector<CanvasAttribute> none;
    const std::vector<CanvasAttribute> &flags = selectable ? selectableOnly : none;
    // Most paragraphs fit on their page whole: their canvas shows the item's own slice, shared rather
    // than copied.
    const auto isItemSlice = [this, &slice] {
        return &slice == m_itemSlice.get()
               || (slice.range == m_itemSlice->range && slice.text == m_itemSlice->text
                   && (slice.sharedTraits() == m_itemSlice->sharedTraits()
                       || slice.traits() == m_itemSlice->traits()));
    };
    if (m_itemSlice && isItemSlice()) {
        requiredContainer().canvases().add(
            std::make_shared<Canvas>(rect, shared_from_this(), sharedItemSlice(), std::nullopt, noValues, flags));
        return;
    }
    requiredContainer().canvases().add(
        std::make_shared<Canvas>(rect, shared_from_this(), slice, std::nullopt, noValues, flags));
}

void Proxy::addMarkerCanvas(const Ruler &ruler, double x, const QSizeF &size, const QString &text)
{
    // An empty marker text places nothing.
    if (text.isEmpty())
        return;
    requiredContainer().canvases().add(std::make_shared<Canvas>(
        PageRect{ruler.page, QRectF(x, ruler.y, size.width(), size.height())}, shared_from_this(),
        markerSlice(requiredContainer(), text), std::nullopt, Canvas::Attributes{}, std::vector<CanvasAttribute>{}));
}
