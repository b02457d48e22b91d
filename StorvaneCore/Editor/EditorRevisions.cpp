// The revisions of a window: making, deleting and stepping through them, their display settings, the
// revision marks of the selected text, and the full re-layout.
#include "Editor/EditorRevisions.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDelegates.h"

#include "Editor/Dispatcher.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/DocumentIntegrity.h"
#include "Model/Revision.h"
#include "Model/Revisionable.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Constants.h"
#include "Services/Log.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Text/AttributedString.h"

#include <limits>

namespace {

// How long after a step the revision left waits before it lets go of its objects.
constexpr qint64 revisionLetGoDelayMs = 1000;

// After a switch of revision the window's selection still names the items of the revision it left:
// its ends move to the items of the shown revision with the same sharedId (a revision copy keeps it),
// or, where one has no counterpart, the caret goes to the beginning of the shown script.
void carrySelectionIntoShownRevision(EditorController &controller)
{
    Selection &caret = controller.selection();
    BaseItem *start = caret.startItem();
    BaseItem *end = caret.endItem();
    if (!start || !end || start->revision() == &controller.revision())
        return;
    const qsizetype startOffset = caret.startOffset();
    const qsizetype endOffset = caret.endOffset();
    BaseItem *newStart = nullptr;
    BaseItem *newEnd = nullptr;
    const QString startId = start->sharedId();
    const QString endId = end->sharedId();
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (!newStart && item.sharedId() == startId)
            newStart = &item;
        if (!newEnd && item.sharedId() == endId)
            newEnd = &item;
    });
    if (newStart && newEnd && !startId.isEmpty() && !endId.isEmpty())
        caret.set(*newStart, startOffset, *newEnd, endOffset);
    else
        caret.selectBeginning(controller.rootItem());
}

// What holds a revision in memory: a window that shows it (every window of the package is registered
// with its dispatcher), a window's text selection in it, or a selected planning object of it. Undo
// records keep the revision and selected items by pointer and read them again when they are touched;
// objects that an undo step may still change are refused by the store itself; reports read their
// revisions while they are built and keep only Revision objects, which stay read.
bool revisionHeld(const EditorController &controller, const Revision &revision)
{
    const auto inRevision = [&](const ManagedObject *object) {
        const auto *revisioned = dynamic_cast<const Revisionable *>(object);
        return revisioned && !revisioned->removedFromContext() && revisioned->revision() == &revision;
    };
    std::vector<EditorController *> windows = controller.dispatcher().editorControllers();
    windows.push_back(const_cast<EditorController *>(&controller)); // listed only once it has delegates
    for (const EditorController *window : windows) {
        if (&window->revision() == &revision)
            return true;
        const Selection &caret = window->selection();
        if (inRevision(caret.startItem()) || inRevision(caret.endItem()))
            return true;
        if (const SelectionObjects *planning = window->selectionObjects())
            for (const SelectedObject &selected : planning->allSelectedObjects())
                if (const auto *object = std::get_if<ManagedObject *>(&selected); object && inRevision(*object))
                    return true;
    }
    return false;
}

} // namespace

Result<void, Failure> EditorRevisions::newRevision()
{
    ObjectContext *context = m_context.controller.objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    PackageMetadata *metadata = m_context.session.metadata();
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    Revision &current = m_context.controller.revision();
    if (current.next())
        return Failure(QStringLiteral("Only the last revision can be copied into a new one."));

    // Filled in before the copy: the only revision of a document reads as "".
    const QString filledLabel = current.revisionLabel();
    // A copy that cannot be numbered is refused before anything is recorded: no undo step, no notch
    // and no label written, and the window on its revision.
    if (current.version() == std::numeric_limits<qint64>::max())
        return Failure(QStringLiteral("The revision cannot be copied: its version number is too large."));
    // The copy belongs to the step: made before it, it would join the writer's previous action, and
    // undoing that would take the new revision's objects away from under it.
    const UndoStep step(m_context.controller, QStringLiteral("New Revision"));
    // The paper comes from the document's stored print settings; a document that never stored any keeps
    // the paper its pages are laid out on, since the machine's default paper (another locale's) would
    // reflow the whole script into the new revision.
    const QSizeF paper = metadata->metadata(PackageMetadata::printInfoKey)
                             ? metadata->size()
                             : QSizeF(current.paperWidthPts(), current.paperHeightPts());
    ModelResult<Revision *> copied = current.copyToNewRevision(paper);
    if (!copied)
        return Failure(copied.error().message());
    Revision *made = copied.value();
    current.setLabel(filledLabel);
    m_context.controller.delegates().forEachDelegate([](EditorDelegate &delegate) { delegate.beforeRevisionChange(); });
    m_context.controller.set(*made);
    carrySelectionIntoShownRevision(m_context.controller);
    return {};
}

Result<void, Failure> EditorRevisions::deleteRevision()
{
    if (!revisionDeleteable())
        return Failure(QStringLiteral("Only the last revision of a document, when it is not the only one, can be deleted."));
    Revision &previous = *m_context.controller.revision().previous();
    // The window goes back to the revision before, which the open may not have read: a damaged one is
    // refused here as a step into it is, before anything changes.
    const auto version = m_context.controller.revision().version();
    if (!soundToShow(previous, QStringLiteral("Revision %1 was not deleted").arg(version))) {
        return Failure(QStringLiteral("The last revision of the document “%1” cannot be deleted: the revision "
                                      "before it, which would be shown in its place, is damaged. If you have a "
                                      "backup copy of the document, its copy of that revision may be intact.")
                           .arg(documentName()));
    }
    m_context.controller.pushSelection([&] {
        m_context.controller.addNotch(NotchKind::structural);
        if (!m_context.controller.revision().destroy())
            fatalError(QStringLiteral("A deletable revision was not destroyed"));
        // This window moves at once, so that its after-record names the revision it shows then (other
        // windows on the destroyed revision move when their observers meet the destruction).
        m_context.controller.set(previous);
        carrySelectionIntoShownRevision(m_context.controller);
    });
    return {};
}

Result<void, Failure> EditorRevisions::nextRevision()
{
    Revision *next = m_context.controller.revision().next();
    if (!next)
        return {};
    return stepToRevision(*next);
}

Result<void, Failure> EditorRevisions::previousRevision()
{
    Revision *previous = m_context.controller.revision().previous();
    if (!previous)
        return {};
    return stepToRevision(*previous);
}

Result<void, Failure> EditorRevisions::stepToRevision(Revision &target)
{
    if (!soundToShow(target, QStringLiteral("Revision %1 was not shown").arg(target.version()))) {
        return Failure(QStringLiteral("This revision of the document “%1” is damaged and cannot be shown. The "
                                      "other revisions are not affected; if you have a backup copy of the "
                                      "document, its copy of this revision may be intact.")
                           .arg(documentName()));
    }
    Revision &left = m_context.controller.revision();
    m_context.controller.addNotch(NotchKind::click);
    m_context.controller.set(target);
    carrySelectionIntoShownRevision(m_context.controller);
    // The revision left goes back to faults once the notices of the step have been handed out (they
    // still name its items), unless something holds it by then or it has changes that are not saved; the
    // next window to reach it reads it again. The wait also spares a quick step back a second read.
    if (&left != &target) {
        std::weak_ptr<const void> alive = m_context.controller.lifetime();
        MainQueue::shared().postAfter(revisionLetGoDelayMs, [this, alive, &left] {
            if (!alive.expired() && m_context.controller.objectContext() && !left.removedFromContext() && !revisionHeld(m_context.controller, left))
                left.turnObjectsIntoFaults();
        });
    }
    return {};
}

bool EditorRevisions::soundToShow(const Revision &target, const QString &refusal) const
{
    // The open checked the shown revision only; the others are read when a window reaches them, and the
    // layout and editing of a damaged tree would end the program or never end a walk.
    const ObjectContext *context = m_context.controller.objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    const ModelResult<void> checked = checkRevisionIntegrity(*context, target);
    if (!checked.ok())
        logw(DebugRealm::important, QStringLiteral("%1: revision %2 is damaged: %3")
                                        .arg(refusal)
                                        .arg(target.version())
                                        .arg(checked.error().message()));
    return checked.ok();
}

QString EditorRevisions::documentName() const
{
    return m_context.controller.displayName.isEmpty() ? QStringLiteral("Untitled") : m_context.controller.displayName;
}

// --- Display settings of the shown revision

void EditorRevisions::togglePageColor(qint64 color)
{
    m_context.controller.addNotch(NotchKind::structural);
    m_context.controller.revision().setColor(color);
}

void EditorRevisions::toggleRevisionMark(const QString &mark)
{
    m_context.controller.addNotch(NotchKind::structural);
    m_context.controller.revision().setMark(mark);
}

void EditorRevisions::toggleRevisionLabel(const QString &label)
{
    // No boundary: a new label joins the chunk that is open.
    m_context.controller.revision().setLabel(label);
}

void EditorRevisions::toggleShowRevisionPageColor(bool show)
{
    m_context.controller.addNotch(NotchKind::structural);
    m_context.controller.revision().setShow(show);
}

void EditorRevisions::toggleRevisionMode(bool on)
{
    m_context.controller.addNotch(NotchKind::structural);
    m_context.controller.revision().setRevisionMode(on);
}

void EditorRevisions::toggleWithShowRevisionPageColor(bool show)
{
    toggleShowRevisionPageColor(show);
}

void EditorRevisions::toggleWithRevisionMode(bool on)
{
    toggleRevisionMode(on);
}

void EditorRevisions::toggleRevision()
{
    toggleWithRevisionMode(!m_context.controller.revision().revisionMode());
}

void EditorRevisions::setPageHeader(const QString &text, bool enabled)
{
    m_context.controller.revision().setPageHeader(text, enabled);
}

void EditorRevisions::setPageFooter(const QString &text, bool enabled)
{
    m_context.controller.revision().setPageFooter(text, enabled);
}

// --- Revision marks of the selected text

void EditorRevisions::clearRevised()
{
    // The ranges are gathered first: each change below rewrites an item's text under the walk.
    struct Piece
    {
        BaseItem *item;
        TextRange range;
    };
    std::vector<Piece> pieces;
    m_context.selection.eachSelectedRange([&pieces](BaseItem &item, const AttributedString &, TextRange range) {
        pieces.push_back({&item, range});
    });
    for (const Piece &piece : pieces) {
        Text *text = piece.item->text();
        if (!text)
            continue;
        const std::optional<AttributedString> string = text->attributedString();
        if (!string)
            continue;
        MutableAttributedString copy(*string);
        copy.removeAttribute(revisionAttribute, piece.range);
        text->setAttributedString(AttributedString(copy));
        text->refreshChangeMarker();
        text->removeDeletions(piece.range);
    }
}

bool EditorRevisions::revisionsInSelection() const
{
    bool found = false;
    m_context.selection.eachSelectedRange([&found](BaseItem &item, const AttributedString &, TextRange range) {
        if (found)
            return;
        if (const Text *text = item.text())
            found = !text->containsStarIn(range).isEmpty();
    });
    return found;
}

void EditorRevisions::refreshAll()
{
    ProxyContainer &container = m_context.proxies;
    m_context.controller.rootItem().forSelfAndEachDescendant([&container](BaseItem &item) {
        if (Proxy *proxy = container.proxyFor(item))
            EditorController::markForMeasuring(*proxy);
    });
    container.relayout();
    m_context.canvases.refreshArea();
}

// --- The shown revision's display settings and its place in the chain

qint64 EditorRevisions::revisionPageColor() const { return m_context.controller.revision().color(); }
QString EditorRevisions::revisionMark() const { return m_context.controller.revision().mark(); }
QString EditorRevisions::revisionLabel() const { return m_context.controller.revision().label(); }
bool EditorRevisions::showingRevisionPageColor() const { return m_context.controller.revision().show(); }
bool EditorRevisions::revisionMode() const { return m_context.controller.revision().revisionMode(); }

std::optional<QString> EditorRevisions::revisionId() const
{
    return m_context.controller.revision().revisionId();
}

bool EditorRevisions::revisionDeleteable() const
{
    return !m_context.controller.revision().next() && m_context.controller.revision().previous();
}

Revision &EditorRevisions::lastRevision() const
{
    ObjectContext *context = m_context.session.objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    Revision *last = Revision::last(*context);
    if (!last)
        fatalError(QStringLiteral("The document has no last revision"));
    return *last;
}

bool EditorRevisions::isLastRevision() const
{
    return !m_context.controller.revision().next();
}

bool EditorRevisions::isFirstRevision() const
{
    return !m_context.controller.revision().previous();
}

Revision &EditorRevisions::firstRevision() const
{
    ObjectContext *context = m_context.controller.revision().context();
    if (!context)
        fatalError(QStringLiteral("The shown revision belongs to no object context"));
    Revision *first = Revision::first(*context);
    if (!first)
        fatalError(QStringLiteral("The document has no first revision"));
    return *first;
}
