// The dialogue block: character cue, parenthetical and speech.

#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Text.h"

namespace {

constexpr int cueLookBack = 5;

// The proxy as the kind of its role, or null: each of these roles belongs to exactly one kind, so the
// role answers what a dynamic_cast would, at the price of one call.
template<class Kind>
Kind *ofRole(Proxy *proxy, Proxy::Role role)
{
    return proxy && proxy->role() == role ? static_cast<Kind *>(proxy) : nullptr;
}

void ensureNaturalSize(Proxy &proxy)
{
    if (!proxy.naturalSizeAlreadyCalculated || !proxy.naturalSize)
        proxy.calcNaturalSizePosOrder();
}

// In one column or the other of a dual dialogue: the item or one of its ancestors is the dual statement.
bool insideDualDialogue(const BaseItem &item)
{
    for (const BaseItem *walk = &item; walk; walk = walk->parent()) {
        if (walk->type() == ItemType::dualStatement)
            return true;
    }
    return false;
}

// The cue of the other column of a dual dialogue; null outside one.
PersonaProxy *partnerCue(const Proxy &cue)
{
    const Proxy *column = cue.parent;
    if (!column || !ofRole<DualStatementProxy>(column->parent, Proxy::Role::dualDialogue))
        return nullptr;
    if (column->next) {
        if (auto *partner = ofRole<PersonaProxy>(column->next->firstChild, Proxy::Role::cue))
            return partner;
    }
    if (column->previous)
        return ofRole<PersonaProxy>(column->previous->firstChild, Proxy::Role::cue);
    return nullptr;
}

// The item of the same speech before a parenthetical, when the parenthetical's fit decides whether the
// speech breaks between the two (see speechItemBefore). A parenthetical whose lock record no longer keeps
// it in place (that page was unlocked since) is cut where the speech brings it, and its record asks room
// for the parenthetical alone: it too goes over with what it introduces, also from a locked page, which
// its record would let it enter alone.
const Proxy *speechItemToGoOverWith(const Proxy &parenthetical, const Ruler &ruler)
{
    if (const Proxy *before = parenthetical.speechItemBefore(ruler))
        return before;
    Proxy *before = parenthetical.previous;
    if (!before || !Proxy::isSpeechItem(before->role()))
        return nullptr;
    const LockInfo *lock = parenthetical.item()->lockInfo();
    if (!lock || ruler.atTop())
        return nullptr;
    const Page *kept = lock->layoutAtPage();
    return kept && kept->managedLocked() ? nullptr : before;
}

std::optional<AttributedString> textOf(const BaseItem &item)
{
    const Text *text = item.text();
    return text ? text->attributedString() : std::nullopt;
}

} // namespace

// --- Character cue

bool PersonaProxy::fitsWithDialogue(const Ruler &ruler)
{
    BaseItem &cue = *item();
    double y = ruler.y + (requiredContainer().atTop(ruler) ? 0 : cue.spaceBefore());
    Proxy *candidate = next;
    double parenthetical = 0;
    if (auto *between = ofRole<ParentheticalProxy>(next, Role::parenthetical)) {
        ensureNaturalSize(*between);
        parenthetical = between->naturalSize->height() + between->item()->spaceBefore() + between->item()->spaceAfter();
        candidate = between->next;
    }
    ensureNaturalSize(*this);
    const double cueHeight = naturalSize->height();
    auto *dialogue = ofRole<DialogueProxy>(candidate, Role::speech);
    if (!dialogue)
        return true;
    if (!dialogue->item()->text())
        return true;
    y += parenthetical + cueHeight + dialogue->item()->spaceBefore() + dialogue->item()->spaceAfter();
    ensureNaturalSize(*dialogue);
    const TextSlice &speech = dialogue->itemSlice();
    return dialogue->firstLinesFit(TextSlice(speech.text, speech.range, itemSlice().sharedTraits()),
                                   Ruler{ruler.page, y});
}

bool PersonaProxy::continuesPreviousCue() const
{
    const BaseItem &cue = *item();
    if ((itemHasAttributedString() && itemSlice().text.isEmpty()) || insideDualDialogue(cue))
        return false;
    // An item lies in a dual dialogue when it is the dual statement or its parent lies in one. The items
    // walked mostly share the cue's parent, which lies in none: each other parent is asked once.
    const BaseItem *askedParent = cue.parent();
    bool parentInside = false;
    const BaseItem *walk = cue.poPrevious();
    for (int looked = 0; walk && looked < cueLookBack; ++looked, walk = walk->poPrevious()) {
        const ItemType type = walk->type();
        if (type == ItemType::scene || type == ItemType::dualStatement)
            return false;
        if (const BaseItem *parent = walk->parent(); parent != askedParent) {
            askedParent = parent;
            parentInside = parent && insideDualDialogue(*parent);
        }
        if (parentInside)
            return false;
        if (type == ItemType::persona)
            return static_cast<const Persona *>(walk)->charakter() == static_cast<const Persona &>(cue).charakter();
    }
    return false;
}

bool PersonaProxy::showsContinuation() const
{
    const Revision *revision = requiredContainer().revision();
    return revision && revision->showPersonaContd() && continuesPreviousCue();
}

LayoutInfo PersonaProxy::poLayout(const Ruler &ruler)
{
    bool fits = fitsWithDialogue(ruler);
    if (PersonaProxy *partner = partnerCue(*this); fits && partner)
        fits = partner->fitsWithDialogue(ruler);
    // At the top of a page the cue stays: a following page offers no more room.
    const Ruler start = fits || ruler.atTop() ? ruler : moveRulerToNextPage(ruler);

    LayoutOptions options;
    options.upcase = true;
    // A clean cue that only moved keeps the answer of its last layout when the pass asked every cue that
    // its edits could turn already: the walk over the items before it is the dearest part of a cue's
    // layout, and a Return lays out every cue of the pages it pushes on.
    const std::optional<bool> laidOut = dirty() ? std::nullopt : laidOutWithContinuation();
    const bool continuation = laidOut && requiredContainer().continuationsChecked() ? *laidOut : showsContinuation();
    setKindDecision(continuation);
    if (continuation)
        options.suffix = requiredContainer().cueContinuationSuffix(itemSlice().traits());
    // The layout starts where the cut placed the cue, which may lie past `start`: a cue turned away from
    // a locked page stands on the page made in front of it, and the other column of a dual dialogue
    // starts level with it there.
    LayoutInfo info = standardLayouter(start, options).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}

// --- Speech

bool DialogueProxy::firstLinesFit(const TextSlice &slice, const Ruler &ruler)
{
    ensureNaturalSize(*this);
    ProxyContainer &container = requiredContainer();
    const double available = container.pageFacts(*ruler.page).contentBottom - ruler.y;
    const double width = naturalSize->width();
    // The speech's own text has the measured height; an empty one is measured in the slice's traits.
    const double height = !slice.text.isEmpty() && isMeasuredItemText(slice, width)
        ? naturalSize->height()
        : container.textMetrics().heightFor(slice, width).height();
    if (height <= available)
        return true;
    return linesAboveMore(slice, width, available) > 0;
}

LayoutInfo DialogueProxy::poLayout(const Ruler &ruler)
{
    BaseItem &speech = *item();
    const Ruler start{ruler.page, ruler.y + speech.spaceBefore()};
    const Revision *revision = speech.revision();
    LayoutOptions options;
    options.cutter = !revision || revision->showContd() ? CutterType::moreAndContinued : CutterType::standard;
    LayoutInfo info = standardLayouter(start, options).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}

QString DialogueProxy::description() const
{
    const std::optional<AttributedString> text = textOf(*item());
    return QStringLiteral("DialogProxy ") + (text ? text->string() : QString());
}

// --- Parenthetical

bool ParentheticalProxy::fitsWithSpeech(const Ruler &ruler)
{
    ensureNaturalSize(*this);
    BaseItem &parenthetical = *item();
    const double bottom = ruler.y + parenthetical.spaceBefore() + naturalSize->height();
    if (bottom > requiredContainer().pageFacts(*ruler.page).contentBottom)
        return false;
    auto *speech = ofRole<DialogueProxy>(next, Role::speech);
    if (!speech || !speech->item()->text())
        return true;
    const double y = bottom + parenthetical.spaceAfter() + speech->item()->spaceBefore();
    return speech->firstLinesFit(speech->itemSlice(), Ruler{ruler.page, y});
}

LayoutInfo ParentheticalProxy::poLayout(const Ruler &ruler)
{
    // Within a speech a parenthetical goes over the page with what it introduces; after the cue the cue's
    // own fit has decided.
    Ruler start = ruler;
    if (const Proxy *before = speechItemToGoOverWith(*this, ruler); before && !fitsWithSpeech(ruler)) {
        const Revision *revision = item()->revision();
        start = !revision || revision->showContd() ? continueSpeechOnNextPage(before->endOnPage(ruler), *before->item())
                                                   : moveRulerToNextPage(ruler);
    }
    LayoutInfo info = standardLayouter(start).info;
    applyPageBreak(info);
    layoutAltAndNoteCanvases();
    return info;
}
