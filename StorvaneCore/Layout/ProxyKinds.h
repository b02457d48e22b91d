#pragma once

#include "Layout/Proxy.h"

#include <cstddef>

class Page;

// The proxy kinds, one per item class: here the measuring of text kinds, the dialogue block and general
// text; the structural kinds are declared in the headers included at the end.

// A kind that measures its item's text: the proxy's width and the height of the whole text in the
// item's preferred traits; an item without text measures as an empty paragraph.
class TextProxy : public Proxy
{
public:
    using Proxy::Proxy;
    ~TextProxy() override;

    QSizeF calcNaturalSize() override;
    std::optional<MeasuringJob> dataForParallelNaturalSizeCalculation() override;

protected:
    void *sliceRoom() const override { return m_sliceRoom; }

private:
    // The first item slice the proxy reads (see Proxy::sliceRoom); never changed once made. Raw storage
    // rather than an optional: whether it holds a slice is a flag of the base, which packs its flags
    // into one word, and the optional's own flag would cost a word per paragraph.
    alignas(TextSlice) mutable std::byte m_sliceRoom[sizeof(TextSlice)];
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
    // The cue shows the revision's continuation label after its name: it repeats the previous speaker
    // and the revision shows the label.
    bool showsContinuation() const;
    // What the last layout of the cue decided; none before its first layout. A relayout compares it with
    // showsContinuation(): an edit among the items before the cue can change the answer without touching
    // the cue.
    std::optional<bool> laidOutWithContinuation() const { return kindDecision(); }
};

// A speech: cut with MORE and the continuation line ("<CUE> (CONT'D)") when its revision shows them, also
// when the page breaks right before it, after another item of the same speech.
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
    // Inside a speech (after a speech item, not after the cue) a parenthetical that would end the page
    // starts the next one, after MORE and the continuation line when the revision shows them.
    LayoutInfo poLayout(const Ruler &ruler) override;
    // The parenthetical fits below the ruler, and so do the first lines of the speech after it.
    bool fitsWithSpeech(const Ruler &ruler);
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

// The structural kinds: scenes and headings, title pages and acts, tables of contents, statements, dual
// dialogues, figures, images and the root.
#include "Layout/SceneProxies.h"
#include "Layout/StructureProxies.h"
#include "Layout/TitleActProxies.h"
#include "Layout/TocProxies.h"
