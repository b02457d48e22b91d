#pragma once

#include "Layout/Proxy.h"

class Page;

// The proxy kinds, one per item class. The dialogue-block kinds and the general-text kind are complete;
// the structural kinds, headings, title lines, act lines, figures, images and tables of contents are
// simple stand-ins: containers stack their children, text kinds cut their text, a title page ends its
// page, and leaves without text take one placeholder's height.

// A kind that measures its item's text: the proxy's width and the height of the whole text in the
// item's preferred traits; an item without text measures as an empty paragraph.
class TextProxy : public Proxy
{
public:
    using Proxy::Proxy;

    QSizeF calcNaturalSize() override;
    std::optional<MeasuringJob> dataForParallelNaturalSizeCalculation() override;

};

// --- Stand-ins of the structural kinds

// Stacks its children: it begins where its first child begins and the next proxy starts where its last
// child ended (the ruler it is laid out from, children being laid out first).
class ContainerProxy : public Proxy
{
public:
    using Proxy::Proxy;

    bool isContainerKind() const override { return true; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};

class RootProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;

    bool isRoot() const override { return true; }
    // An empty document is sound: its root has no children.
    bool isContainerKind() const override { return false; }
};

class SceneProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
    int depth() const override { return -1; }
};

class ActProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
    int depth() const override { return -1; }
};

class StatementProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
};

class DualStatementProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
    Role role() const override { return Role::dualDialogue; }
};

class TocContainerProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
};

// Stacks its title lines and ends its page: what follows starts on the next page.
class TitlePageProxy : public ContainerProxy
{
public:
    using ContainerProxy::ContainerProxy;
    int depth() const override { return -1; }
    LayoutInfo poLayout(const Ruler &ruler) override;
};

// A text kind cut like general text: a template item that starts a new page moves it to the next page
// (unless it already stands at a page's top), then its text is cut, then its page break and markers.
class TextStandInProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;
    LayoutInfo poLayout(const Ruler &ruler) override;
};

// A scene heading; its page is the one its layout began on.
class IntExtProxy : public TextStandInProxy
{
public:
    using TextStandInProxy::TextStandInProxy;
    Role role() const override { return Role::heading; }
    Page *atPage() const { return layoutInfo.at.page; }
};

class TitleProxy : public TextStandInProxy
{
public:
    using TextStandInProxy::TextStandInProxy;
    bool isTitleLine() const override { return true; }
};

class ActInfoProxy : public TextStandInProxy
{
public:
    using TextStandInProxy::TextStandInProxy;
};

// A leaf without text: one placeholder's height on the page, moved to the next page when it does not fit.
class BlockStandInProxy : public Proxy
{
public:
    using Proxy::Proxy;
    LayoutInfo poLayout(const Ruler &ruler) override;
};

class FigureProxy : public BlockStandInProxy
{
public:
    using BlockStandInProxy::BlockStandInProxy;
};

class ImageProxy : public BlockStandInProxy
{
public:
    using BlockStandInProxy::BlockStandInProxy;
};

class TocProxy : public BlockStandInProxy
{
public:
    using BlockStandInProxy::BlockStandInProxy;
};

// --- The dialogue block

// A character cue: stays on its page only when the first lines of its dialogue (in a dual dialogue, of
// both columns' dialogues) can follow it there; repeats "(CONT'D)" after a cue of the same speaker.
class PersonaProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    Role role() const override { return Role::cue; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    // The cue with the parenthetical after it and the first lines of its dialogue fit below the ruler.
    bool fitsWithDialogue(const Ruler &ruler);
    // The last cue before this one, at most five items back in post-order and not behind a scene or
    // inside a dual dialogue, names the same character (or both name none).
    bool continuesPreviousCue() const;
};

// A speech: cut with MORE and CONT'D markers when its revision shows them.
class DialogueProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    Role role() const override { return Role::speech; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    // The whole slice fits below the ruler, or at least two of its lines fit above the MORE marker.
    bool firstLinesFit(const TextSlice &slice, const Ruler &ruler);
    // "DialogProxy " + the dialogue's plain text.
    QString description() const;
};

class ParentheticalProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    Role role() const override { return Role::parenthetical; }
    LayoutInfo poLayout(const Ruler &ruler) override;
    std::optional<TextSlice> leftParenthesis;
    std::optional<TextSlice> rightParenthesis;
};

// --- General text

// Action in a screenplay, body text in a book. In a book with auto-indent on, a body paragraph that
// follows another one with the same left indent gets a first-line indent of 24 points (not at the top of
// a page), and the space after a body paragraph followed by another one is -12 points.
class GeneralProxy : public TextProxy
{
public:
    using TextProxy::TextProxy;

    static constexpr double firstLineIndent = 24;
    static constexpr double forcedSpaceAfter = -12;

    // 10 × 10 points for an item without text, which is then measured on the main thread. A following
    // book paragraph is measured with its first-line indent.
    QSizeF calcNaturalSize() override;
    std::optional<MeasuringJob> dataForParallelNaturalSizeCalculation() override;
    LayoutInfo poLayout(const Ruler &ruler) override;
    double placeHolderHeight() const override { return 16; }

private:
    // Auto-indent is on, the document is a book, and the paragraph before is general text with the same
    // left indent: away from a page's top the paragraph is indented.
    bool followsBodyText() const;
    static AttributedString indented(const AttributedString &text);
};
