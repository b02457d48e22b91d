#pragma once

#include "Layout/ProxyKinds.h"

#include <QImage>

// A statement: a cue with its speech and parentheticals, each laid out by its own proxy. The statement
// leaves one frame canvas per page around them (10 points larger on every side); the first column of a
// dual dialogue hands the second column the ruler its own first paragraph started from.
class StatementProxy : public Proxy
{
public:
    using Proxy::Proxy;

    static constexpr double frameMargin = 10;

    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};

// Two statements side by side. It ends where the column that ends later ends: on the later page, else the
// lower one, so that the longer column never overlaps what follows. A dual dialogue with one column is a
// fault of the tree (reported): it ends where that column ends.
class DualStatementProxy : public Proxy
{
public:
    using Proxy::Proxy;

    Role role() const override { return Role::dualDialogue; }
    bool isContainerKind() const override { return true; }
    QSizeF calcNaturalSize() override;
    LayoutInfo poLayout(const Ruler &ruler) override;
};

// A figure: its image and caption are laid out by their own proxies; it ends where its last child ends and
// carries the figure's note and alternative markers beside an anchor on its last child's first page.
class FigureProxy : public Proxy
{
public:
    using Proxy::Proxy;

    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};

// The picture of an image item at its size in pixels as points, narrowed to the text width between its
// figure's indents, placed by the figure's alignment. A file that cannot be read measures 150 × 150
// points; data that does not decode (or lies beyond the decoding limits) 100 × 100, drawn as a box.
class ImageProxy : public Proxy
{
public:
    using Proxy::Proxy;

    static constexpr QSizeF unreadableSize{150, 150};
    static constexpr QSizeF undecodableSize{100, 100};
    // The gap above a picture that does not start a page.
    static constexpr double topGap = 2.5;
    // The indents of a picture without figure.
    static constexpr double defaultIndent = 10;

    QSizeF calcNaturalSize() override;
    LayoutInfo poLayout(const Ruler &ruler) override;
    // The picture of the last measuring that decoded one; a later failure keeps it. Null before.
    const QImage &img() const { return m_img; }
    void setImg(const QImage &image) { m_img = image; }

private:
    QImage m_img;
};

// The root: it closes the pass where its last child ends. A document without children lays out as one
// empty page.
class RootProxy : public Proxy
{
public:
    using Proxy::Proxy;

    bool isRoot() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};
