#pragma once

#include "Layout/ProxyKinds.h"

class Page;

// A scene: its heading and paragraphs are laid out by their own proxies; the scene adds no height of its
// own, puts a "CONTINUED" header above the top margin of every later page its paragraphs reach (in
// screenplays), and lays an omitted scene out as its one bold omitted-scene line, keeping its numbers.
// A scene without children is a fault of the tree (the relayout reports it): it takes no room.
class SceneProxy : public Proxy
{
public:
    using Proxy::Proxy;

    // The header's box above the top margin: at x 72, y 32.4, one line box 36 points high.
    static constexpr double continuedHeaderX = 72;
    static constexpr double continuedHeaderY = 32.4;
    static constexpr double continuedHeaderHeight = 36;

    int depth() const override { return -1; }
    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    void layoutContinuedHeaders();

private:
    LayoutInfo layoutOmitted(const Ruler &ruler);
};

// A scene heading. It keeps with what follows: it moves to the next page unless 75 points plus its cast
// list and space before fit above the content bottom. Under it the scene's cast list when the scene asks
// for one; the scene number beside it; the grey hint in the empty heading of a lone scene.
class IntExtProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    // The room a heading keeps for what follows it on its page.
    static constexpr double keepWithNext = 75;

    Role role() const override { return Role::heading; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    double placeHolderHeight() const override { return 21; }
    // The page on which the first piece of the heading stands after the last layout's cut; null before any
    // layout.
    Page *atPage() const { return m_atPage; }
    void setAtPage(Page *page) { m_atPage = page; }
    // "(" + the scene's cast joined by ", " + ")" in the heading's style without bold; none outside a
    // scene, when the scene shows no cast list, or when its cast is empty.
    std::optional<TextSlice> castListSlice() const;

private:
    // The grey hint of the empty heading of the only scene.
    std::optional<AttributedString> placeholderSuffix() const;
    // The width of the heading's widest line, at most the width its cut used.
    double widestLine(double cutWidth) const;

    Page *m_atPage = nullptr;
};

// The scene the item lies in (the item itself when it is one); null when the walk up meets the root or an
// item without parent first.
class Scene *enclosingScene(BaseItem &item);

// The grey hint shown in an empty first heading or act line: the text in the item's preferred traits,
// grey and without bold.
AttributedString placeholderHint(const BaseItem &item, const QString &text);
// The document of the item is a book by its template; false without context or template.
bool documentIsBook(const BaseItem &item);
