#pragma once

#include "Layout/CanvasList.h"
#include "Layout/PageRect.h"
#include "Tree/TextSlice.h"

#include <QString>

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Proxy;

// What a canvas is for; the value that comes with an attribute belongs to whoever sets it (a plain flag
// is stored as true, a note marker carries its Note).
enum class CanvasAttribute {
    clickable = 0,
    pageBreak = 1,
    hoverable = 2,
    selectable = 3,
    placeHolder = 4,
    image = 5,
    toc = 6,
    note = 7,
    ellipsis = 8,
    altText = 9,
    background = 10,
    dots = 11,
    tocc = 12,
};

// Where a point on a text canvas puts the caret: the character offset in the canvas's text, whether the
// point lies in the left half of its line, and the line's range in characters.
struct CanvasHit
{
    qsizetype offset = 0;
    bool leftHalf = false;
    TextRange lineCharacters;
};

// One rectangle that a proxy leaves on one page: a piece of its paragraph's text, a marker, a placeholder,
// an image or a table-of-contents line. What pages draw and what clicks are tested against. A canvas never
// changes its page. Its identity is the object itself (canvases are held through shared pointers). A value
// with no kinds: a layout leaves one for every piece of every paragraph, and a table of virtual functions
// would cost each a word. The canvas keeps its proxy alive. Main thread only.
class Canvas
{
public:
    using Attributes = std::map<CanvasAttribute, std::any>;

    Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy);
    // Every attribute of `atts` is set to true, then every entry of `otts` with its value (so `otts`
    // wins). When the item's style asks for upper case, the canvas shows the slice's text upper-cased;
    // a character whose capital is longer (ß) stays as it is, so that offsets stay those of the item.
    Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy, const std::optional<TextSlice> &textSlice,
           const std::optional<QString> &text, const Attributes &otts,
           const std::vector<CanvasAttribute> &atts);
    // The same with a slice shared with its owner (the proxy's item slice), which must not change while
    // the canvas holds it. Upper case is applied to a copy, as above.
    Canvas(const PageRect &pageRect, std::shared_ptr<Proxy> proxy, std::shared_ptr<const TextSlice> textSlice,
           const std::optional<QString> &text, const Attributes &otts,
           const std::vector<CanvasAttribute> &atts);
    ~Canvas();

    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    const PageRect &pageRect() const { return m_pageRect; }
    Page *page() const { return m_pageRect.page; }
    Proxy &proxy() const { return *m_proxy; }
    // The proxy, sharing the canvas's hold on it.
    std::shared_ptr<Proxy> sharedProxy() const;
    BaseItem *item() const;
    const Attributes &attributes() const { return m_data->attributes; }
    bool has(CanvasAttribute attribute) const { return m_data->attributes.count(attribute) > 0; }

    bool isText() const { return m_owner.get() != nullptr; }
    bool isEditable() const { return isText() && has(CanvasAttribute::selectable); }
    // The canvas must have a text slice (or a text).
    const TextSlice &textSlice() const;
    const QString &text() const;
    std::optional<TextSlice> optionalTextSlice() const
    {
        return isText() ? std::optional<TextSlice>(*m_owner) : std::nullopt;
    }

    double rectMinX() const { return m_pageRect.canonical.left(); }
    double rectMaxX() const { return m_pageRect.canonical.right(); }
    double rectMinY() const { return m_pageRect.canonical.top(); }
    double rectMaxY() const { return m_pageRect.canonical.bottom(); }

    // Hit tests; a point on another page is never inside. Left and top edges inside, right and bottom
    // outside.
    bool contains(const PagePoint &point) const;
    // Between the top and bottom edges (both inside), whatever the x.
    bool containsVertically(const PagePoint &point) const;
    // The horizontal distance to the nearer vertical edge, also from inside; the largest finite value
    // from another page.
    double distanceTo(const PagePoint &point) const;
    // Whether a character offset of the text lies in the slice's range, both ends included. The canvas
    // must have a text slice whose range ends on character boundaries.
    bool rangeContains(qsizetype offset) const;
    // The caret position of a point in page coordinates; the canvas must have a text slice.
    CanvasHit characterIndex(const QPointF &point) const;

    // "Canvas: x y width height page:n [letters]".
    QString description() const;

private:
    // Keeps the slice on the heap in one block with the hold on the proxy (the slice alone without one).
    void holdOwnSlice(std::shared_ptr<Proxy> proxy, TextSlice slice);
    // The slice's text upper-cased when the proxy shows capitals and that changes it; none otherwise.
    std::optional<AttributedString> upperCasedIfShown(const TextSlice &slice) const;
    // The attribute sets and the text as the constructor tells.
    void setAttributes(const std::optional<QString> &text, const Attributes &otts,
                       const std::vector<CanvasAttribute> &atts);

    PageRect m_pageRect;
    Proxy *m_proxy = nullptr;
    // The canvas's hold on its proxy and on its text slice in one shared pointer, as a layout leaves a
    // canvas for every piece of every paragraph: it points to the slice (null for a canvas without text,
    // such as a container's frame), and its owner keeps the proxy alive. A canvas showing the
    // proxy's own slice in place shares the proxy's ownership; any other slice is kept, on the heap, in
    // one block with a hold on the proxy.
    std::shared_ptr<const TextSlice> m_owner;
public:
    // The canvas's attributes and its own text (markers, table-of-contents lines). No attribute, or one
    // plain flag, without a text is shared by every canvas that has just that (most canvases are plain or
    // selectable only); a canvas with any other set or with a text owns its own.
    struct Data
    {
        std::optional<QString> text;
        Attributes attributes;
        bool shared = false; // one of the sets that canvases share, never freed
    };

private:
    // Never null; owned by the canvas unless it is `shared`.
    const Data *m_data;
};


// The text with every character upper-cased whose capital has the same length in UTF-16 units; the
// attributes stay.
AttributedString upperCasedKeepingLength(const AttributedString &text);
