/*
 * Builds small scripts in a test document, lays them out with the real proxies, pages and
 * canvases, and turns the result into short strings that tests compare. Items are first linked
 * into the document's tree; a layout pass then places them, and each pass ends in a consistency
 * check of the tree and the proxies. The helpers after it only read the outcome, from the page
 * chain and the canvases of each page or proxy. A listener handed to the page code records
 * redisplay requests in lists that the fixture keeps.
 */
#include "EngineFixture.h"

#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Text/TextFrame.h"

#include <algorithm>
#include <stdexcept>

// Holds references to the fixture's two lists, not copies, so a test can read or clear them
// between passes and the listener must not outlive them.
class EngineFixture::Listener : public PageListener
{
public:
    Listener(QStringList &calls, std::vector<PageRect> &bands)
        : m_calls(calls)
        , m_bands(bands)
    {
    }
    void modified(Page &page) override { m_calls.append(QStringLiteral("modified %1").arg(page.managedNumber())); }
    void redisplay(Page &page, const std::optional<QRectF> &rect) override
    {
        // A missing rectangle stands for the whole page and is logged as text; a given one goes to
        // the bands with its page, so partial redisplays never show up among the calls.
        if (!rect)
            m_calls.append(QStringLiteral("redisplay %1").arg(page.managedNumber()));
        else
            m_bands.push_back(PageRect{&page, *rect});
    }
    void redisplayEveryPage(Revision &) override { m_calls.append(QStringLiteral("redisplay every page")); }

private:
    QStringList &m_calls;
    std::vector<PageRect> &m_bands;
};

EngineFixture::EngineFixture(const QString &templateName)
    : document(templateName, std::make_shared<LayoutDocumentServices>())
    , m_listener(std::make_unique<Listener>(redisplays, redisplayedBands))
{
    pages.readFromRevision();
}

// Defaulted here because Listener is complete only in this file, and destroying the owned listener
// needs the full type.
EngineFixture::~EngineFixture() = default;

Revision *EngineFixture::shownRevision() const
{
    return document.revision();
}

// The pointer is borrowed: the fixture keeps ownership of the listener.
std::vector<PageListener *> EngineFixture::pageListeners() const
{
    return {m_listener.get()};
}

BaseItem *EngineFixture::item(ItemType type, const QString &text)
{
    return document.item(type, text);
}

// A null parent appends to the root. The proxies are not told of the new item, so either layout()
// must follow or the test must report the item itself before relayout().
BaseItem *EngineFixture::add(BaseItem *parent, ItemType type, const QString &text)
{
    BaseItem *made = item(type, text);
    TestDocument::append(parent ? parent : static_cast<BaseItem *>(document.root()), made);
    made->assignDefaultMarginsRec();
    return made;
}

// The cue goes in first and the dialogue last, which tests rely on when they take the first and
// last child of the statement. An empty parenthetical adds no item.
BaseItem *EngineFixture::speech(BaseItem *parent, const QString &cue, const QString &dialogue,
                                const QString &parenthetical)
{
    BaseItem *statement = add(parent, ItemType::statement);
    add(statement, ItemType::persona, cue);
    if (!parenthetical.isEmpty())
        add(statement, ItemType::parenthetical, parenthetical);
    add(statement, ItemType::dialog, dialogue);
    return statement;
}

// An opening bracket decides the kind: "Hi.", "(beat)", "Bye." gives dialogue, parenthetical,
// dialogue. An empty list leaves the cue alone in its statement.
BaseItem *EngineFixture::speech(BaseItem *parent, const QString &cue, const QStringList &items)
{
    BaseItem *statement = add(parent, ItemType::statement);
    add(statement, ItemType::persona, cue);
    for (const QString &text : items)
        add(statement, text.startsWith(u'(') ? ItemType::parenthetical : ItemType::dialog, text);
    return statement;
}

// Starts from fresh proxies, so it serves as the reference that an incremental relayout() of the
// same script is compared with.
RelayoutSummary EngineFixture::layout()
{
    proxies.recreateProxiesAndRebootCanvases();
    return relayout();
}

// The check runs after every pass, so a broken invariant is reported at the pass that caused it
// rather than at a later expectation.
RelayoutSummary EngineFixture::relayout()
{
    RelayoutSummary summary = proxies.relayout();
    check();
    return summary;
}

void EngineFixture::check()
{
    const ModelResult<void> tree = document.root()->validate();
    EXPECT_TRUE(tree.ok()) << (tree.ok() ? std::string() : tree.error().message().toStdString());
    const Result<void, Failure> maps = proxies.validate();
    EXPECT_TRUE(maps.ok()) << (maps.ok() ? std::string() : maps.error().message().toStdString());
    EXPECT_TRUE(proxies.debugConsistency());
    // Where the layout order names a container's last child (once a pass has ordered the proxies), it is
    // the one the links end with, and the root, laid out from it, ends where that child ends.
    for (const Proxy *proxy : proxies.allProxies()) {
        const Proxy *last = proxy->firstChild;
        while (last && last->next)
            last = last->next;
        if (const Proxy *inOrder = proxies.lastChildInOrder(*proxy))
            EXPECT_EQ(inOrder, last) << proxy->item()->description().toStdString();
    }
    const Proxy *root = proxies.root();
    // A missing root leaves the child null too, so the root is not dereferenced below.
    if (const Proxy *last = root ? proxies.lastChildInOrder(*root) : nullptr)
        EXPECT_TRUE(root->layoutInfo.bottom == last->layoutInfo.bottom);
}

// A snapshot in link order: a pass that inserts pages leaves it stale, so call this again
// afterwards.
std::vector<Page *> EngineFixture::chain() const
{
    std::vector<Page *> pages;
    for (Page *page = document.revision()->firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

// Gives page number, counted from 1, and top edge for each editable canvas: "1:672 2:84" is an
// item split over two pages. Continuation markers are left out because they are not editable.
// "none" means the item has no proxy, while an empty string means a proxy without editable
// canvases.
QString EngineFixture::placesOf(const BaseItem &item) const
{
    QStringList places;
    const Proxy *proxy = proxies.proxyFor(item);
    if (!proxy)
        return QStringLiteral("none");
    for (const CanvasPointer &canvas : canvases.canvasesForProxy(*proxy)) {
        if (canvas->isEditable())
            places << QStringLiteral("%1:%2").arg(canvas->page()->managedNumber() + 1).arg(canvas->rectMinY());
    }
    return places.join(QLatin1Char(' '));
}

// No line feed follows the last line, so the text has exactly `count` lines; a count of 0 gives an
// empty string.
QString linesOfText(int count, const QString &word)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2").arg(word).arg(i + 1);
    return lines.join(QLatin1Char('\n'));
}

namespace {

QString kindCode(ItemType type)
{
    switch (type) {
    case ItemType::intExt: return QStringLiteral("H");
    case ItemType::general: return QStringLiteral("G");
    case ItemType::persona: return QStringLiteral("P");
    case ItemType::dialog: return QStringLiteral("D");
    case ItemType::parenthetical: return QStringLiteral("Par");
    case ItemType::title: return QStringLiteral("T");
    case ItemType::actInfo: return QStringLiteral("AI");
    default: return QStringLiteral("?");
    }
}

// The first or the last line of a text canvas, as laid out at the canvas's width.
QString lineOf(const Canvas &canvas, bool last)
{
    const TextSlice &slice = canvas.textSlice();
    TextRange range = slice.range;
    while (range.length > 0 && slice.text.string().at(range.end() - 1) == QLatin1Char('\n'))
        --range.length; // the line feed that ends a piece opens no line of it
    // The canvas's width makes the lines break as they do on the page, and the unlimited height
    // keeps the last line from being cut off.
    const TextFrame frame(slice.text, range, QSizeF(canvas.pageRect().width(), TextFrame::unlimited));
    if (frame.lineCount() == 0)
        return QString();
    const TextRange line = frame.lineRange(last ? frame.lineCount() - 1 : 0);
    return slice.text.string().mid(line.location, line.length).trimmed().left(24);
}

} // namespace

// One line per page: number from 1, label, first and last text, then the markers. "+" says the
// first text began on an earlier page, "~" that the last one goes on after this page. A speech
// split at the page end thus reads like G "..." .. D~ "..." | (MORE).
QString pageBreakDump(EngineFixture &fixture)
{
    QStringList out;
    for (Page *page : fixture.chain()) {
        std::vector<CanvasPointer> texts;
        QStringList markers;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*page)) {
            if (canvas->isEditable())
                texts.push_back(canvas);
            else if (canvas->isText() && canvas->attributes().empty())
                markers << canvas->textSlice().text.string();
        }
        // Left to right on one height (the columns of a dual dialogue), whatever order the page lists them in.
        std::stable_sort(texts.begin(), texts.end(), [](const CanvasPointer &a, const CanvasPointer &b) {
            return a->rectMinY() != b->rectMinY() ? a->rectMinY() < b->rectMinY() : a->rectMinX() < b->rectMinX();
        });
        QString line = QStringLiteral("%1 [%2]").arg(page->managedNumber() + 1).arg(page->label());
        if (!texts.empty()) {
            const Canvas &first = *texts.front();
            const Canvas &last = *texts.back();
            const qsizetype length = last.textSlice().text.length();
            // All the strings go into a single arg() call, so a percent sign in the script's own
            // text is not taken for a placeholder.
            line += QStringLiteral(" %1%2 \"%3\" .. %4%5 \"%6\"")
                        .arg(kindCode(first.item()->type()),
                             first.textSlice().range.location > 0 ? QStringLiteral("+") : QString(),
                             lineOf(first, false), kindCode(last.item()->type()),
                             last.textSlice().range.end() < length ? QStringLiteral("~") : QString(),
                             lineOf(last, true));
        }
        if (!markers.isEmpty())
            line += QStringLiteral(" | ") + markers.join(QLatin1Char(' '));
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

// Lists every canvas, including those without text, with its rectangle. Page numbers are the
// managed ones here, one lower than in pageBreakDump.
QString canvasDump(EngineFixture &fixture)
{
    QStringList lines;
    for (Page *page : fixture.chain()) {
        std::vector<CanvasPointer> canvases = fixture.canvases.canvasesForPage(*page);
        std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasPointer &a, const CanvasPointer &b) {
            return a->rectMinY() != b->rectMinY() ? a->rectMinY() < b->rectMinY() : a->rectMinX() < b->rectMinX();
        });
        for (const CanvasPointer &canvas : canvases) {
            // The slice carries the item's whole text, so the range must be cut out to show just
            // this canvas's piece.
            const QString text = canvas->isText()
                ? canvas->textSlice().text.string().mid(canvas->textSlice().range.location, canvas->textSlice().range.length)
                : QString();
            lines << QStringLiteral("%1 %2 %3").arg(page->managedNumber()).arg(rectDescription(canvas->pageRect().canonical), text.left(20));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList pageContents(EngineFixture &fixture, const Page &page)
{
    std::vector<CanvasPointer> shown;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(page)) {
        // Text without attributes is how a marker such as (MORE) is told from other canvases that
        // are not editable.
        if (canvas->isEditable() || (canvas->isText() && canvas->attributes().empty()))
            shown.push_back(canvas);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const CanvasPointer &a, const CanvasPointer &b) {
        return std::pair(a->rectMinY(), a->pageRect().canonical.x())
               < std::pair(b->rectMinY(), b->pageRect().canonical.x());
    });
    QStringList contents;
    for (const CanvasPointer &canvas : shown) {
        const QString continues = canvas->textSlice().range.location > 0 ? QStringLiteral("+") : QString();
        if (canvas->isEditable())
            contents << QStringLiteral("%1%2 %3").arg(kindCode(canvas->item()->type()), continues,
                                                      lineOf(*canvas, false));
        else
            contents << QStringLiteral("[%1]").arg(canvas->textSlice().text.string());
    }
    return contents;
}

// Throws instead of returning null, so a missing proxy ends the test at once. Fetch the reference
// again after layout(), which recreates the proxies.
Proxy &proxyOf(EngineFixture &fixture, const BaseItem &item)
{
    Proxy *proxy = fixture.proxies.proxyFor(item);
    if (!proxy)
        throw std::runtime_error("no proxy");
    return *proxy;
}
