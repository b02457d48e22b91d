/*
 * Visits the items between the two ends of a selection and builds reading, redrawing, indenting
 * and deleting on that visit. walk() settles the first and last item, then moves through the tree
 * and calls the given action on each item it passes. eachSelectedRange() narrows this to items
 * that have a proxy and text, and hands over the selected part of each. Only plainText() goes its
 * own way, following preNext() from one given item to another.
 */
#include "Selection/Selection.h"

#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/Text.h"

#include "Foundation/FatalError.h"
#include "Text/AttributedString.h"

// The walks over the items between the two ends, their instances, and the texts read through them.

QString Selection::text() const
{
    QString text;
    // The parts are joined without a separator, so paragraphs run into one another.
    eachSelectedRange([&text](BaseItem &, const AttributedString &string, TextRange range) {
        text += string.string().mid(range.location, range.length);
    });
    return text;
}

QString Selection::plainText(BaseItem &from, const BaseItem &to) const
{
    QString text;
    // Includes `to` itself; if the chain never meets it, the loop ends with the chain. A selected
    // part "ab" is added as a space, "ab" and a line feed, and an item without a proxy adds
    // nothing.
    for (BaseItem *item = &from; item; item = item->preNext()) {
        const std::optional<AttributedString> attributed = item->attributedString();
        const Proxy *proxy = attributed ? proxyFor(*item) : nullptr;
        if (proxy) {
            if (const std::optional<TextRange> part = intersection(*proxy, attributed->wholeRange()))
                text += QLatin1Char(' ') + attributed->string().mid(part->location, part->length) + QLatin1Char('\n');
        }
        if (item == &to)
            break;
    }
    return text;
}

void Selection::eachWholeAttributedString(const std::function<void(BaseItem &, const AttributedString *)> &visit,
                                          bool orFigure) const
{
    // A visitor gets a null text only with `orFigure`, and then for a figure or toc item that has
    // no text. The text is a local copy, so its pointer must not be kept after the call.
    auto offer = [&](BaseItem &item) {
        if (const std::optional<AttributedString> text = item.attributedString())
            visit(item, &*text);
        else if (orFigure && (item.type() == ItemType::figure || item.type() == ItemType::toc))
            visit(item, nullptr);
    };
    if (!m_exists)
        return;
    // A caret's item is offered directly and whole, without going through the walk.
    if (collapsed()) {
        offer(*m_startItem);
        return;
    }
    walk(WalkOptions{}, offer);
}

// --- Walks

void Selection::walk(const WalkOptions &options, const std::function<void(BaseItem &)> &action) const
{
    if (!m_exists && !options.force)
        return;
    // A caret is settled here, before `from` and `to` are looked at: its item is visited once or
    // not at all.
    if (m_exists && collapsed()) {
        if (options.includeCollapsed)
            action(*m_startItem);
        return;
    }
    // A forced walk of a selection that does not exist has no ends: it runs from `from` only.
    BaseItem *first = options.from ? options.from : (m_exists ? m_startItem->firstNodeFor(m_startOffset) : nullptr);
    // Without a last item the walk goes on until no parent is left.
    BaseItem *last = options.to ? options.to : (m_exists ? m_endItem->lastNodeFor(m_endOffset) : nullptr);
    if (!first)
        return;
    // A delete that joins two paragraphs takes the end's paragraph out of the tree before the range is
    // collapsed: the walk would never meet it and run on to the end of the script. What is left of the
    // range ends at its start.
    if (!options.to && m_exists && m_endItem != m_startItem && !m_endItem->attached())
        last = first;
    // A first item behind the last would never meet it, and the walk would run on through the rest
    // of the tree.
    if (last && first->isAfter(*last))
        return;
    BaseItem *stop = nullptr;
    if (options.upToCommonAncestor && m_exists) {
        // The walk ends after visiting this item. When the common ancestor is a figure or a
        // tocContainer, its parent is the end instead.
        stop = m_startItem->commonAncestor(*m_endItem);
        if (stop && (stop->type() == ItemType::figure || stop->type() == ItemType::tocContainer))
            stop = stop->parent();
    }
    bool climbing = false;
    for (BaseItem *node = first; node;) {
        BaseItem *successor = nullptr;
        // From the last item on, only parents are visited. Take R with the children P (a, b) and Q
        // (c), where extremeLeft() of Q is c: a walk from b to c visits b, P, c, Q and R. The
        // successor is read before the action runs, because the action may take the item out of
        // the tree or destroy it.
        if ((last && node == last) || climbing) {
            successor = node->parent();
            climbing = true;
        } else if (BaseItem *next = node->next()) {
            successor = next->extremeLeft();
        } else {
            successor = node->parent();
        }
        action(*node);
        if (node == stop)
            return;
        node = successor;
    }
}

void Selection::redraw() const
{
    walk(WalkOptions{.includeCollapsed = true}, [this](BaseItem &item) {
        if (Proxy *proxy = proxyFor(item)) {
            // Checked only once an item has a proxy, so a selection without canvases can be walked
            // as long as nothing in it is laid out.
            if (!m_canvases)
                fatalError(QStringLiteral("A selection without canvases was asked to redraw"));
            m_canvases->addToRefreshArea(*proxy);
        }
    });
}

void Selection::stamp() const
{
    // Unlike redraw(), this does not ask for the caret's item. Each proxy also notes the current
    // selection before it joins the refresh area.
    walk(WalkOptions{}, [this](BaseItem &item) {
        if (Proxy *proxy = proxyFor(item)) {
            if (!m_canvases)
                fatalError(QStringLiteral("A selection without canvases was asked to redraw"));
            proxy->lastSelection = m_current;
            m_canvases->addToRefreshArea(*proxy);
        }
    });
}

void Selection::eachSelectedRange(
    const std::function<void(BaseItem &, const AttributedString &, TextRange)> &visit) const
{
    walk(WalkOptions{}, [&](BaseItem &item) {
        const Proxy *proxy = proxyFor(item);
        if (!proxy)
            return;
        const std::optional<AttributedString> text = item.attributedString();
        if (!text)
            return;
        // An item that the walk passes but whose text lies outside the selection yields no range
        // and is not visited. The visitor may set a new text on the item, since it reads from a
        // local copy.
        if (const std::optional<TextRange> range = intersection(*proxy, text->wholeRange()))
            visit(item, *text, *range);
    });
}

void Selection::unlockPages() const
{
    walk(WalkOptions{.includeCollapsed = true}, [this](BaseItem &item) {
        if (!m_pages)
            fatalError(QStringLiteral("A selection without pages was asked to unlock them"));
        m_pages->unlockPage(item);
    });
}

std::vector<BaseItem *> Selection::deleteSelectedText(bool revisionMode) const
{
    // Lists the items in walk order, including those that lost no text. The paragraph style is
    // applied after the deletion, so that it works on the remaining text.
    std::vector<BaseItem *> walked;
    walk(WalkOptions{}, [&](BaseItem &item) {
        item.deleteText(*this, revisionMode);
        LayoutTraits::apply(item.text());
        walked.push_back(&item);
    });
    return walked;
}

void Selection::destroySelectedItems() const
{
    // Parents come after their children in the walk, so an item is destroyed after the walked
    // items below it.
    walk(WalkOptions{}, [this](BaseItem &item) { item.destroy(static_cast<const ItemSelection &>(*this)); });
}

void Selection::setLeftIndent(double value, bool columnConflict) const
{
    walk(WalkOptions{}, [&](BaseItem &item) {
        if (!(columnConflict && item.inside(1)))
            item.setLeft(value);
    });
}

void Selection::setRightIndent(double value, bool columnConflict) const
{
    walk(WalkOptions{}, [&](BaseItem &item) {
        // The value is measured from the left edge of the paper, while the item stores its
        // distance from the right edge: on a width of 600, a value of 500 is stored as 100. In a
        // column conflict, items inside 0 keep their indent, as those inside 1 do for the left
        // one.
        if (!(columnConflict && item.inside(0)))
            item.setRight(item.paperWidthPts() - value);
    });
}

double Selection::maxXForLeftMarker(double maximum) const
{
    // The narrowest item decides. With a width of 600 and a right indent of 100 the limit is 600 -
    // 100 - 72 = 428, so a maximum of 500 drops to 428 and one of 400 stays. If no item is walked,
    // the given maximum is returned.
    walk(WalkOptions{.includeCollapsed = true}, [&maximum](BaseItem &item) {
        maximum = std::min(maximum, item.paperWidthPts() - item.right() - 72);
    });
    return maximum;
}
