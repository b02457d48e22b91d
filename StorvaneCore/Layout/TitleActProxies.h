#pragma once

#include "Layout/ProxyKinds.h"

// A title page or an act (chapter): its children are laid out by their own proxies; when something
// follows it, that starts on a new page. Without children (a fault of the tree that the relayout
// reports) it takes no room.
class TitlePageProxy : public Proxy
{
public:
    using Proxy::Proxy;

    int depth() const override { return -1; }
    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};

class ActProxy : public TitlePageProxy
{
public:
    using TitlePageProxy::TitlePageProxy;
};

// A title line. The first line of a block of title lines stands 200 points lower on its page; a first
// line that does not begin a page after the first moves to a new page, and so does a title page that
// follows other content on the first page. A line that would begin a locked page (and has no lock record)
// begins a new page in front of it instead. Pages holding a title line count as title pages.
class TitleProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    static constexpr double titleDrop = 200;

    bool isTitleLine() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    // 19 in books, 14 otherwise.
    double placeHolderHeight() const override;
    // Where the line's text was placed, below the drop: a lock records this place, so that locking the
    // title page keeps the line where it stands (the layout information keeps the ruler received).
    Ruler layoutAt() const override { return m_placedAt; }

private:
    Ruler m_placedAt;
};

// An act or chapter line: may start a new page as its template item asks, shows a grey hint when it is
// the empty line of the first act, and its number in the left margin only.
class ActInfoProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    // 10 × 10 points for a line without attributed text (then measured on the main thread).
    QSizeF calcNaturalSize() override;
    std::optional<MeasuringJob> dataForParallelNaturalSizeCalculation() override;
    LayoutInfo poLayout(const Ruler &ruler) override;
    double placeHolderHeight() const override { return 26; }

private:
    std::optional<AttributedString> placeholderSuffix() const;
};
