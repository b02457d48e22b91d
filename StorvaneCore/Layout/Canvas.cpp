#include "Layout/Canvas.h"

#include "Foundation/FatalError.h"
#include "Layout/Proxy.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Text/TextFrame.h"
#include "Text/TextUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A slice that is not its proxy's, kept in one block with the canvas's hold on the proxy.
struct SliceWithProxy
{
    std::shared_ptr<Proxy> proxy;
    TextSlice slice;
};

// A slice shared with others that keep it alive without the proxy (one the proxy read again onto the
// heap), with the canvas's hold on the proxy.
struct SharedSliceWithProxy
{
    std::shared_ptr<Proxy> proxy;
    std::shared_ptr<const TextSlice> slice;
};

template<class A, class B>
bool sameOwner(const std::shared_ptr<A> &a, const std::shared_ptr<B> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// The letters of the description, in their order.
const std::pair<CanvasAttribute, char> descriptionLetters[] = {
    {CanvasAttribute::clickable, 'C'}, {CanvasAttribute::selectable, 'S'}, {CanvasAttribute::placeHolder, 'P'},
    {CanvasAttribute::image, 'I'},     {CanvasAttribute::toc, 'T'},        {CanvasAttribute::note, 'N'},
    {CanvasAttribute::ellipsis, 'E'},  {CanvasAttribute::altText, 'A'},
};

// The width in UTF-16 units of the character at the index: 2 for a surrogate pair, else 1.
qsizetype characterWidth(const QString &text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// The capital of the character of `width` units at the index, when it differs from the character and has
// its length. ASCII, the bulk of every script, is mapped without asking the Unicode tables.
std::optional<QString> capitalKeepingLength(const QString &text, qsizetype i, qsizetype width)
{
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
        if (c >= u'a' && c <= u'z')
            return QString(QChar(char16_t(c - (u'a' - u'A'))));
        return std::nullopt;
    }
    QString upper = text.mid(i, width).toUpper();
    if (upper.size() != width || QStringView(upper) == QStringView(text).mid(i, width))
        return std::nullopt;
    return upper;
}

// Whether upper-casing changes any character of the text.
bool changesWhenUpperCased(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // ASCII, the bulk of every cue and heading, changes exactly at a to z.
        if (const char16_t c = text[i].unicode(); c < 0x80) {
            if (c >= u'a' && c <= u'z')
                return true;
            ++i;
            continue;
        }
        const qsizetype width = characterWidth(text, i);
        if (capitalKeepingLength(text, i, width))
            return true;
        i += width;
    }
    return false;
}

QString upperCasedKeepingLength(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = characterWidth(text, i);
        if (const std::optional<QString> upper = capitalKeepingLength(text, i, width))
            result.replace(i, width, *upper);
        i += width;
    }
    return result;
}

// The attribute sets that many canvases share: none, or one flag set to true; no text.
const Canvas::Data *noAttributes()
{
    static const Canvas::Data none{std::nullopt, {}, true};
    return &none;
}

const Canvas::Data *onlyFlag(CanvasAttribute attribute)
{
    static const std::map<CanvasAttribute, Canvas::Data> flags = [] {
        std::map<CanvasAttribute, Canvas::Data> made;
        for (int each = int(CanvasAttribute::clickable); each <= int(CanvasAttribute::tocc); ++each)
            made[CanvasAttribute(each)] = Canvas::Data{std::nullopt, {{CanvasAttribute(each), true}}, true};
        return made;
    }();
    return &flags.at(attribute);
}

} // namespace

AttributedString upperCasedKeepingLength(const AttributedString &text)
{
    // Cues and headings are mostly typed in capitals already: then the text is answered as it is, sharing
    // its data (a character that no run changes leaves the whole text unchanged).
    if (!changesWhenUpperCased(text.string()))
        return text;
    MutableAttributedString result(text);
    for (const AttributedString::Run &run : text.runs()) {
        const QString part = text.string().mid(run.range.location, run.range.length);
        const QString upper = upperCasedKeepingLength(part);
        if (upper != part)
            result.replace(run.range, upper);
    }
    return result;
}

const CanvasPointer &CanvasList::at(std::size_t index) const
{
    if (index >= size())
        fatalError(QStringLiteral("A canvas list was asked for a canvas it does not hold"));
    return begin()[index];
}

void CanvasList::push_back(CanvasPointer canvas)
{
    if (!canvas)
        fatalError(QStringLiteral("A null canvas was listed"));
    if (!m_many && !m_one) {
        m_one = std::move(canvas);
        return;
    }
    if (!m_many) {
        m_many = std::make_unique<std::vector<CanvasPointer>>();
        m_many->reserve(4);
        m_many->push_back(std::move(m_one));
    }
    m_many->push_back(std::move(canvas));
}

Canvas::Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy)
    : m_pageRect(pageRect)
    , m_proxy(proxy.get())
    // Without a slice the canvas points to none, its owner still the proxy's.
    , m_owner(std::move(proxy), nullptr)
    , m_data(noAttributes())
{
}

Canvas::Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy, const std::optional<TextSlice> &textSlice,
               const std::optional<QString> &text, const Attributes &otts, const std::vector<CanvasAttribute> &atts)
    : m_pageRect(pageRect)
    , m_proxy(proxy.get())
    , m_data(noAttributes())
{
    if (!textSlice) {
        m_owner = std::shared_ptr<const TextSlice>(std::move(proxy), nullptr);
    } else {
        TextSlice own = *textSlice;
        if (std::optional<AttributedString> upper = upperCasedIfShown(own))
            own.text = std::move(*upper);
        holdOwnSlice(std::move(proxy), std::move(own));
    }
    setAttributes(text, otts, atts);
}

Canvas::Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy, std::shared_ptr<const TextSlice> textSlice,
               const std::optional<QString> &text, const Attributes &otts, const std::vector<CanvasAttribute> &atts)
    : m_pageRect(pageRect)
    , m_proxy(proxy.get())
    , m_data(noAttributes())
{
    if (!textSlice) {
        m_owner = std::shared_ptr<const TextSlice>(std::move(proxy), nullptr);
    } else if (std::optional<AttributedString> upper = upperCasedIfShown(*textSlice)) {
        TextSlice upperCased = *textSlice;
        upperCased.text = std::move(*upper);
        holdOwnSlice(std::move(proxy), std::move(upperCased));
    } else if (!m_proxy || sameOwner(textSlice, proxy)) {
        // The proxy's own slice in place (or no proxy): the slice's owner is all the canvas holds.
        m_owner = std::move(textSlice);
    } else {
        auto held = std::make_shared<const SharedSliceWithProxy>(SharedSliceWithProxy{std::move(proxy), textSlice});
        const TextSlice *slice = held->slice.get();
        m_owner = std::shared_ptr<const TextSlice>(std::move(held), slice);
    }
    setAttributes(text, otts, atts);
}

std::optional<AttributedString> Canvas::upperCasedIfShown(const TextSlice &slice) const
{
    // A text in capitals already keeps the slice it was given, shared.
    if (!m_proxy || !m_proxy->showsUpperCase())
        return std::nullopt;
    AttributedString upper = upperCasedKeepingLength(slice.text);
    if (upper == slice.text)
        return std::nullopt;
    return upper;
}

void Canvas::holdOwnSlice(std::shared_ptr<Proxy> proxy, TextSlice slice)
{
    if (!proxy) {
        m_owner = std::make_shared<const TextSlice>(std::move(slice));
        return;
    }
    auto held = std::make_shared<const SliceWithProxy>(SliceWithProxy{std::move(proxy), std::move(slice)});
    const TextSlice *own = &held->slice;
    m_owner = std::shared_ptr<const TextSlice>(std::move(held), own);
}

void Canvas::setAttributes(const std::optional<QString> &text, const Attributes &otts,
                           const std::vector<CanvasAttribute> &atts)
{
    const bool oneFlag = otts.empty() && !atts.empty()
        && std::all_of(atts.begin(), atts.end(), [&atts](CanvasAttribute each) { return each == atts.front(); });
    if (!text && oneFlag) {
        m_data = onlyFlag(atts.front());
    } else if (text || !otts.empty() || !atts.empty()) {
        auto own = std::make_unique<Data>();
        own->text = text;
        for (CanvasAttribute attribute : atts)
            own->attributes[attribute] = true;
        for (const auto &[attribute, value] : otts)
            own->attributes[attribute] = value;
        m_data = own.release();
    }
}

Canvas::~Canvas()
{
    if (!m_data->shared)
        delete m_data;
}

BaseItem *Canvas::item() const
{
    return m_proxy ? m_proxy->item() : nullptr;
}

std::shared_ptr<Proxy> Canvas::sharedProxy() const
{
    if (!m_proxy)
        return nullptr;
    return std::shared_ptr<Proxy>(m_owner, m_proxy);
}

const TextSlice &Canvas::textSlice() const
{
    if (!isText())
        fatalError(QStringLiteral("A canvas without text slice was asked for it"));
    return *m_owner;
}

const QString &Canvas::text() const
{
    if (!m_data->text)
        fatalError(QStringLiteral("A canvas without text was asked for it"));
    return *m_data->text;
}

bool Canvas::contains(const PagePoint &point) const
{
    const QRectF &rect = m_pageRect.canonical;
    return point.page == m_pageRect.page && point.canonical.x() >= rect.left() && point.canonical.x() < rect.right()
        && point.canonical.y() >= rect.top() && point.canonical.y() < rect.bottom();
}

bool Canvas::containsVertically(const PagePoint &point) const
{
    return point.page == m_pageRect.page && rectMinY() <= point.canonical.y() && point.canonical.y() <= rectMaxY();
}

double Canvas::distanceTo(const PagePoint &point) const
{
    if (point.page != m_pageRect.page)
        return std::numeric_limits<double>::max();
    return std::min(std::abs(point.canonical.x() - rectMinX()), std::abs(point.canonical.x() - rectMaxX()));
}

bool Canvas::rangeContains(qsizetype offset) const
{
    const TextSlice &slice = textSlice();
    const QString &string = slice.text.string();
    if (!TextUnits::isCharacterBoundary(string, slice.range.location)
        || !TextUnits::isCharacterBoundary(string, slice.range.end()))
        fatalError(QStringLiteral("A canvas's text range ends inside a character"));
    const qsizetype start = TextUnits::characterIndex(string, slice.range.location);
    const qsizetype end = TextUnits::characterIndex(string, slice.range.end());
    return start <= offset && offset <= end;
}

CanvasHit Canvas::characterIndex(const QPointF &point) const
{
    const TextSlice &slice = textSlice();
    const QString &string = slice.text.string();
    const QRectF &rect = m_pageRect.canonical;
    const TextFrame frame(slice.text, slice.range, rect.size());
    const auto characters = [&string](TextRange range) {
        const qsizetype start = TextUnits::characterIndex(string, range.location);
        return TextRange{start, TextUnits::characterIndex(string, range.end()) - start};
    };
    const double yRelative = point.y() - rect.top();
    for (qsizetype line = 0; line < frame.lineCount(); ++line) {
        const QPointF origin = frame.lineOrigin(line);
        const QRectF bounds = frame.lineBounds(line);
        if (origin.y() + bounds.bottom() < yRelative)
            continue;
        const double x = point.x() - rect.left();
        const qsizetype position = frame.offsetForX(line, x - origin.x());
        return {TextUnits::characterIndex(string, position), x < bounds.center().x() + origin.x(),
                characters(frame.lineRange(line))};
    }
    // Below the last line: the start of the text while the point's page y is less than half the canvas's
    // height, else its end.
    if (point.y() < rect.height() / 2)
        return {0, true, frame.lineCount() > 0 ? characters(frame.lineRange(0)) : TextRange{}};
    return {TextUnits::characterCount(string), false,
            frame.lineCount() > 0 ? characters(frame.lineRange(frame.lineCount() - 1)) : TextRange{}};
}

QString Canvas::description() const
{
    QString letters;
    for (const auto &[attribute, letter] : descriptionLetters) {
        if (has(attribute))
            letters += QLatin1Char(letter);
    }
    const QRectF &rect = m_pageRect.canonical;
    return QStringLiteral("Canvas: %1 %2 %3 %4 page:%5 [%6]")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(m_pageRect.page ? QString::number(m_pageRect.page->managedNumber()) : QStringLiteral("-"), letters);
}
