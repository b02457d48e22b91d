// The table of contents and its container.

#include "Layout/TocProxies.h"

#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Model/Act.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Model/Toc.h"
#include "Text/Font.h"

#include <QFontMetricsF>

namespace {

// The space above each act's block and below each act line.
constexpr double actGap = 8;
constexpr double actLineGap = 4;
// The left margin handed to the layouter for scene lines; act lines get 0, so scenes stand 30
// points further in.
constexpr double sceneIndent = 30;
// Also used as the height of the number's box, which is therefore a square of 30 points.
constexpr double pageNumberWidth = 30;
// The toggle: a square of 20 points, 57.6 - 10 points left of the page's right edge.
constexpr double toggleInset = 57.6 - 10;
constexpr double toggleSize = 20;

// Both layouts subtract this from a leader's y, so a font with more leading gets its dots higher
// under the line.
double leadingOf(const Font &font)
{
    return QFontMetricsF(font.toQFont(), pointsPaintDevice()).leading();
}

// The item type of each class the table reads. Each of these classes has exactly one type and no
// subclass, so the type answers what a dynamic_cast would, for the price of one call.
template <class Kind>
constexpr ItemType typeOf();
// The template above is declared without a body, so using the helpers below with a class that has
// no specialisation here fails to build instead of matching nothing.
template <>
constexpr ItemType typeOf<Act>() { return ItemType::act; }
template <>
constexpr ItemType typeOf<ActInfo>() { return ItemType::actInfo; }
template <>
constexpr ItemType typeOf<IntExt>() { return ItemType::intExt; }
template <>
constexpr ItemType typeOf<Scene>() { return ItemType::scene; }

// Looks at direct children only and keeps their order. The cast is unchecked and rests on the type
// comparison before it. The pointers are borrowed from the tree, so the list must not outlive a
// change to it.
template <class Kind>
std::vector<Kind *> childrenOfKind(const BaseItem &item)
{
    std::vector<Kind *> found;
    for (BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (child->type() == typeOf<Kind>())
            found.push_back(static_cast<Kind *>(child));
    }
    return found;
}

template <class Kind>
const BaseItem *firstChildOfKind(const BaseItem &item)
{
    for (BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (child->type() == typeOf<Kind>())
            return child;
    }
    return nullptr;
}

// The text of the scene's last heading that has one; none when none has.
std::optional<AttributedString> lastHeadingText(const Scene &scene)
{
    // Each heading with a text replaces the one before, and a heading without one leaves the
    // earlier in place: "A", "B", no text gives "B". Presence is tested, not length, so a text
    // that is present but empty also replaces.
    std::optional<AttributedString> heading;
    for (BaseItem *child = scene.firstChild(); child; child = child->next()) {
        if (child->type() != typeOf<IntExt>())
            continue;
        const Text *text = child->text();
        if (std::optional<AttributedString> string = text ? text->attributedString() : std::nullopt)
            heading = std::move(string);
    }
    return heading;
}

// The first line of the scene's last heading that has a text; "" when none has.
QString headingOf(const std::optional<AttributedString> &heading)
{
    // Without a line break the whole text is the first section: "INT. BAR\nNIGHT" gives "INT.
    // BAR". A text that begins with a break gives "", which the modern table leaves out.
    return heading ? heading->string().section(QLatin1Char('\n'), 0, 0) : QString();
}

// The heading's first line as attributed text (the runs of the heading item that has it).
AttributedString headingTextOf(const std::optional<AttributedString> &heading)
{
    if (!heading)
        return AttributedString();
    // The break itself stays out of the range. As the range begins at 0, the index of the break is
    // also its length.
    const qsizetype end = heading->string().indexOf(QLatin1Char('\n'));
    return end < 0 ? *heading : heading->attributedSubstring(TextRange{0, end});
}


// Black is set explicitly so that the text does not count as text without a colour, which a
// drawing may give a default colour of its own.
MutableAttributedString inFont(const QString &text, const Font &font)
{
    MutableAttributedString string(text);
    string.setFont(font, string.wholeRange());
    string.setForegroundColor(Qt::black, string.wholeRange());
    return string;
}

// Aligned within the number's box, labels of different lengths end at the same right edge. No font
// is set here: a string that comes without one depends on the traits given to addPageNumber.
AttributedString rightAligned(MutableAttributedString string)
{
    ParagraphStyle style;
    style.alignment = TextAlignment::Right;
    string.setParagraphStyle(style, string.wholeRange());
    string.setForegroundColor(Qt::black, string.wholeRange());
    return AttributedString(string);
}

// All four rulers are equal, so this stands for no height at all. It seeds both layouts' loops and
// is thus also their answer when there are no acts.
LayoutInfo startingAt(const Ruler &ruler)
{
    LayoutInfo info;
    info.at = info.bottom = info.next = info.immediate = ruler;
    return info;
}

LayoutOptions tocLine(const AttributedString &text, const Traits &traits, double leftMargin)
{
    LayoutOptions options;
    options.specialTextSlice = TextSlice(text, text.wholeRange(), traits);
    options.leftMargin = leftMargin;
    return options;
}

} // namespace

// The acts under the root and, per act, its scenes with the text of each one's last heading that has one.
struct TocProxy::ListedScene
{
    const Scene *scene = nullptr;
    std::optional<AttributedString> heading;
};

// Collected once per pass, so that the signature and the laid out lines come from the same
// headings. The acts and scenes are borrowed from the tree, not owned.
struct TocProxy::ListedAct
{
    const Act *act = nullptr;
    std::vector<ListedScene> scenes;
};

std::vector<TocProxy::ListedAct> TocProxy::listedActs(const Root &root)
{
    std::vector<ListedAct> acts;
    for (const Act *act : childrenOfKind<Act>(root)) {
        // The reference stays valid because the outer vector does not grow until this act's scenes
        // are all in. An act without scenes is listed too.
        ListedAct &listed = acts.emplace_back(ListedAct{act, {}});
        for (const Scene *scene : childrenOfKind<Scene>(*act))
            listed.scenes.push_back({scene, lastHeadingText(*scene)});
    }
    return acts;
}

// A nominal size that does not depend on the entries; the lines get their places one by one in
// poLayout.
QSizeF TocProxy::calcNaturalSize()
{
    return QSizeF(width() - 50, 200);
}

const Root *TocProxy::findRoot() const
{
    for (const BaseItem *walk = item()->parent(); walk; walk = walk->parent()) {
        if (const auto *root = dynamic_cast<const Root *>(walk))
            return root;
    }
    return nullptr;
}

// Finds the page through the canvases of the item's first heading line, so the answer is only as
// current as that line's last layout. A line that is missing, has no proxy or is not placed on a
// page gives "", which still fills its position in the signature.
QString TocProxy::pageFor(const BaseItem &item) const
{
    const BaseItem *line = nullptr;
    if (item.type() == typeOf<Act>())
        line = firstChildOfKind<ActInfo>(item);
    else if (item.type() == typeOf<Scene>())
        line = firstChildOfKind<IntExt>(item);
    if (!line)
        return QString(QLatin1String(""));
    const Proxy *lineProxy = requiredContainer().proxyFor(*line);
    if (!lineProxy)
        return QString(QLatin1String(""));
    // A line that is split over several canvases counts by the first one, that is, by the page it
    // begins on.
    const CanvasList &canvases = requiredContainer().canvases().canvasesForProxy(*lineProxy);
    if (canvases.empty() || !canvases.front()->page())
        return QString(QLatin1String(""));
    return canvases.front()->page()->label();
}

QStringList TocProxy::signature() const
{
    const Root *root = findRoot();
    return root ? signatureOf(listedActs(*root)) : QStringList();
}

// A flat run of text and page label in turn: an act "ACT ONE" on page 3 with a scene "INT. BAR" on
// page 4 gives "ACT ONE", "3", "INT. BAR", "4". Scenes without a heading add "" and their page,
// though the table shows no line for them.
QStringList TocProxy::signatureOf(const std::vector<ListedAct> &acts) const
{
    QStringList run;
    for (const ListedAct &act : acts) {
        run << act.act->tocText() << pageFor(*act.act);
        for (const ListedScene &scene : act.scenes)
            run << headingOf(scene.heading) << pageFor(*scene.scene);
    }
    return run;
}

// Reads texts and page labels afresh and compares them with those of the last poLayout, so a scene
// that has moved to another page since then makes the table outdated.
bool TocProxy::upToDate() const
{
    return signature() == m_lastRun;
}

LayoutInfo TocProxy::poLayout(const Ruler &ruler)
{
    const Root *root = findRoot();
    if (!root) {
        // Without a root, signature() is empty as well, so upToDate() answers true for a table
        // that cannot be filled.
        m_lastRun = QStringList();
        requiredContainer().reportProblem(QStringLiteral("A table of contents without root: ") + item()->description());
        return startingAt(ruler);
    }
    const std::vector<ListedAct> acts = listedActs(*root);
    // Taken from the same list that the lines are made from, so the record describes just what
    // this pass lays out.
    m_lastRun = signatureOf(acts);
    const auto *toc = dynamic_cast<const Toc *>(item());
    return toc && toc->kind() == modernKind ? poLayoutModern(ruler, acts) : poLayoutStandard(ruler, acts);
}

void TocProxy::addPageNumber(const AttributedString &label, const Ruler &at, const Traits &traits)
{
    const double pageWidth = at.page->managedSizeWidth();
    // The box ends at the item's right margin: on a page 600 wide with a right margin of 70 it
    // runs from x = 500 to 530, its top level with the line's.
    requiredContainer().canvases().add(std::make_shared<Canvas>(
        PageRect{at.page, QRectF(pageWidth - item()->right() - pageNumberWidth, at.y, pageNumberWidth, pageNumberWidth)},
        shared_from_this(), TextSlice(label, label.wholeRange(), traits), std::nullopt, Canvas::Attributes{},
        std::vector<CanvasAttribute>{}));
}

// A strip one point high across the whole text width, also under the number's box, since both end
// at the right margin. With a page width of 600, a left margin of 100 and a right one of 70 it is
// 430 wide.
void TocProxy::addLeader(const Ruler &at, double y)
{
    const double pageWidth = at.page->managedSizeWidth();
    const double left = item()->left();
    requiredContainer().canvases().add(std::make_shared<Canvas>(
        PageRect{at.page, QRectF(left, y, pageWidth - left - item()->right(), 1)}, shared_from_this(), std::nullopt,
        std::nullopt, Canvas::Attributes{},
        std::vector<CanvasAttribute>{CanvasAttribute::dots, CanvasAttribute::background, CanvasAttribute::clickable}));
}

// Each act gets a line with its number and leader, and below it all its scenes run on in one
// indented paragraph with their pages in brackets.
LayoutInfo TocProxy::poLayoutModern(const Ruler &ruler, const std::vector<ListedAct> &acts)
{
    const Traits plain = Traits::makeDefault();
    const Font small = Font::systemFont(10);
    const double smallLeading = leadingOf(small);
    Traits lineTraits = plain;
    lineTraits.font = small;
    LayoutInfo current = startingAt(ruler);
    for (const ListedAct &listed : acts) {
        const Act *act = listed.act;
        current.next.y += actGap;
        const AttributedString actLine = inFont(act->tocText() + QStringLiteral(" "), Font::boldSystemFont(11));
        LayoutInfo line = standardLayouter(current.next, tocLine(actLine, lineTraits, 0)).info;
        line.next.y += actLineGap;
        // Number and leader follow line.at, the place the layouter answered, rather than the ruler
        // it was given, so they stay beside the line if it was placed elsewhere.
        addPageNumber(rightAligned(MutableAttributedString(pageFor(*act))), line.at, plain);
        // With the line at y = 100 and a leading of 2, the dots lie at 110.5.
        addLeader(line.at, line.at.y + 12 - smallLeading + 0.5);
        MutableAttributedString scenes;
        for (const ListedScene &scene : listed.scenes) {
            const QString heading = headingOf(scene.heading);
            if (heading.isEmpty())
                continue;
            // Gives "INT. BAR [4] ". The no-break space keeps the bracket on the line of the
            // heading's last word; the plain space at the end lets the paragraph break between
            // scenes. A scene without a page shows "[]".
            scenes.append(inFont(heading + QChar(0x00A0) + QStringLiteral("[") + pageFor(*scene.scene)
                                     + QStringLiteral("] "),
                                 small));
        }
        current = standardLayouter(line.next, tocLine(AttributedString(scenes), plain, sceneIndent)).info;
    }
    // Must come after the last line: it remakes the canvases that exist by then, and a later one
    // would stay selectable.
    common();
    return current;
}

// Gives every scene with a heading a line, leader and number of its own, and keeps the heading's
// own runs where the modern table sets plain text.
LayoutInfo TocProxy::poLayoutStandard(const Ruler &ruler, const std::vector<ListedAct> &acts)
{
    const Traits plain = Traits::makeDefault();
    Traits boldTraits = plain;
    boldTraits.bold = true;
    const Font small = Font::systemFont(10);
    const double smallLeading = leadingOf(small);
    LayoutInfo current = startingAt(ruler);
    for (const ListedAct &listed : acts) {
        const Act *act = listed.act;
        current.next.y += actGap;
        const AttributedString actLine = inFont(act->tocText(), Font::boldSystemFont(10));
        LayoutInfo line = standardLayouter(current.next, tocLine(actLine, plain, 0)).info;
        line.next.y += actLineGap;
        // Carries on from the act line and the gap below it, so an act without scene lines still
        // takes its room.
        current = line;
        addPageNumber(rightAligned(MutableAttributedString(pageFor(*act))), line.at, boldTraits);
        for (const ListedScene &scene : listed.scenes) {
            MutableAttributedString entry = headingTextOf(scene.heading);
            if (entry.isEmpty())
                continue;
            // Each run keeps its face at 10 points.
            entry.modifyAttributes(entry.wholeRange(), [&small](TextAttributes &attributes) {
                // Runs without a font get the small system font; the others change only in size,
                // so a bold word in a heading stays bold.
                Font font = attributes.font.value_or(small);
                font.pointSize = 10;
                attributes.font = font;
                attributes.foregroundColor = QColor(Qt::black);
            });
            const LayoutInfo sceneLine = standardLayouter(current.next, tocLine(AttributedString(entry), plain, sceneIndent)).info;
            current = sceneLine;
            addLeader(sceneLine.at, sceneLine.at.y + 10 - smallLeading + 1);
            // The scene's number brings its own font, while the act's number above has none and
            // gets its bold from the traits.
            addPageNumber(rightAligned(inFont(pageFor(*scene.scene), small)), sceneLine.at, plain);
        }
    }
    common();
    return current;
}

void TocProxy::common()
{
    CanvasContainer &canvases = requiredContainer().canvases();
    const std::vector<CanvasPointer> own = canvases.canvasesForProxy(*this).toVector(); // a copy: they are replaced
    // No lines, no toggle: a table without canvases gets nothing to click.
    if (own.empty())
        return;
    // The table's texts take neither the caret nor a selection: the canvases are made again without it.
    canvases.removeAndAddToRefreshAreaFor(*this);
    for (const CanvasPointer &canvas : own) {
        Canvas::Attributes values;
        for (const auto &[attribute, value] : canvas->attributes()) {
            if (attribute != CanvasAttribute::selectable)
                values.emplace(attribute, value);
        }
        // Text is handed on only for a placeholder canvas without a text slice; for the others the
        // slice, where there is one, carries it.
        const std::optional<QString> text = !canvas->isText() && canvas->has(CanvasAttribute::placeHolder)
            ? std::optional<QString>(canvas->text())
            : std::nullopt;
        canvases.add(std::make_shared<Canvas>(canvas->pageRect(), shared_from_this(), canvas->optionalTextSlice(), text,
                                              values, std::vector<CanvasAttribute>{}));
    }
    // Added after the loop, so the toggle is not remade with the lines. It stands once, level with
    // the top of the table's first canvas: on a page 600 wide it runs from x = 552.4 to 572.4.
    const PageRect first = own.front()->pageRect();
    canvases.add(std::make_shared<Canvas>(
        PageRect{first.page, QRectF(first.page->managedSizeWidth() - toggleInset, first.canonical.top(), toggleSize,
                                    toggleSize)},
        shared_from_this(), std::nullopt, std::nullopt, Canvas::Attributes{},
        std::vector<CanvasAttribute>{CanvasAttribute::tocc, CanvasAttribute::clickable}));
}

// --- Container

LayoutInfo TocContainerProxy::poLayout(const Ruler &ruler)
{
    // The children must be laid out before this runs, as the container takes its extent from the
    // last child's rectangles and layout information.
    LayoutInfo info;
    info.at = ruler;
    const Proxy *last = firstChild;
    while (last && last->next)
        last = last->next;
    if (!last) { // reported by the relayout; the container takes no room
        info.bottom = info.next = info.immediate = ruler;
        return info;
    }
    const std::vector<PageRect> rects = last->pageRects();
    if (!rects.empty()) {
        // Only the first rectangle of the last child gets a container canvas, also when the table
        // goes on over more pages.
        requiredContainer().canvases().add(std::make_shared<Canvas>(rects.front(), shared_from_this()));
        layoutAltAndNoteCanvases();
    }
    info.bottom = info.immediate = last->layoutInfo.bottom;
    // Unlike a title page, this moves on even when nothing follows the container.
    info.next = moveRulerToNextPage(info.bottom);
    return info;
}
