// The revisions of the editor controller: making, deleting and stepping through them, their display
// settings, the revision marks of the selected text, and the full re-layout.
#include "Editor/EditorController.h"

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

void EditorController::markForMeasuring(Proxy &proxy)
{
    proxy.naturalSizeAlreadyCalculated = false;
    if (dynamic_cast<DialogueProxy *>(&proxy))
        if (auto *cue = dynamic_cast<PersonaProxy *>(proxy.previous))
            cue->setDirty(true);
    proxy.setDirty(true);
}

std::optional<QString> EditorController::revisionId() const
{
    return m_revision->revisionId();
}

Result<void, Failure> EditorController::newRevision()
{
    ObjectContext *context = objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    PackageMetadata *metadata = packageManager().metadata();
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    Revision &current = *m_revision;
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
    const UndoStep step(*this, QStringLiteral("New Revision"));
    ModelResult<Revision *> copied = current.copyToNewRevision(metadata->size());
    if (!copied)
        return Failure(copied.error().message());
    Revision *made = copied.value();
    current.setLabel(filledLabel);
    forEachDelegate([](EditorDelegate &delegate) { delegate.beforeRevisionChange(); });
    set(*made);
    carrySelectionIntoShownRevision(*this);
    return {};
}

Result<void, Failure> EditorController::deleteRevision()
{
    if (!revisionDeleteable())
        return Failure(QStringLiteral("Only the last revision of a document, when it is not the only one, can be deleted."));
    Revision &previous = *m_revision->previous();
    pushSelection([&] {
        addNotch(NotchKind::structural);
        if (!m_revision->destroy())
            fatalError(QStringLiteral("A deletable revision was not destroyed"));
        // This window moves at once, so that its after-record names the revision it shows then (other
        // windows on the destroyed revision move when their observers meet the destruction).
        set(previous);
        carrySelectionIntoShownRevision(*this);
    });
    return {};
}

bool EditorController::revisionDeleteable() const
{
    return !m_revision->next() && m_revision->previous();
}

Revision &EditorController::lastRevision() const
{
    ObjectContext *context = objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    Revision *last = Revision::last(*context);
    if (!last)
        fatalError(QStringLiteral("The document has no last revision"));
    return *last;
}

bool EditorController::isLastRevision() const
{
    return !m_revision->next();
}

bool EditorController::isFirstRevision() const
{
    return !m_revision->previous();
}

Revision &EditorController::firstRevision() const
{
    ObjectContext *context = m_revision->context();
    if (!context)
        fatalError(QStringLiteral("The shown revision belongs to no object context"));
    Revision *first = Revision::first(*context);
    if (!first)
        fatalError(QStringLiteral("The document has no first revision"));
    return *first;
}

Result<void, Failure> EditorController::nextRevision()
{
    Revision *next = m_revision->next();
    if (!next)
        return {};
    return stepToRevision(*next);
}

Result<void, Failure> EditorController::previousRevision()
{
    Revision *previous = m_revision->previous();
    if (!previous)
        return {};
    return stepToRevision(*previous);
}

Result<void, Failure> EditorController::stepToRevision(Revision &target)
{
    // The open checked the shown revision only; the others are read when a window reaches them, and the
    // layout and editing of a damaged tree would end the program or never end a walk.
    const ObjectContext *context = objectContext();
    if (!context)
        fatalError(QStringLiteral("The editor controller has no object context"));
    if (const ModelResult<void> checked = checkRevisionIntegrity(*context, target); !checked.ok()) {
        logw(DebugRealm::important, QStringLiteral("Revision %1 was not shown: %2")
                                        .arg(target.version())
                                        .arg(checked.error().message()));
        const QString name = displayName.isEmpty() ? QStringLiteral("Untitled") : displayName;
        return Failure(QStringLiteral("This revision of the document “%1” is damaged and cannot be shown. The "
                                      "other revisions are not affected; if you have a backup copy of the "
                                      "document, its copy of this revision may be intact.")
                           .arg(name));
    }
    Revision &left = *m_revision;
    addNotch(NotchKind::click);
    set(target);
    carrySelectionIntoShownRevision(*this);
    // The revision left goes back to faults once the notices of the step have been handed out (they
    // still name its items), unless something holds it by then or it has changes that are not saved; the
    // next window to reach it reads it again. The wait also spares a quick step back a second read.
    if (&left != &target) {
        std::weak_ptr<const void> alive = m_lifetime;
        MainQueue::shared().postAfter(revisionLetGoDelayMs, [this, alive, &left] {
            if (!alive.expired() && objectContext() && !left.removedFromContext() && !revisionHeld(*this, left))
                left.turnObjectsIntoFaults();
        });
    }
    return {};
}

// --- Display settings of the shown revision

void EditorController::togglePageColor(qint64 color)
{
    addNotch(NotchKind::structural);
    m_revision->setColor(color);
}

void EditorController::toggleRevisionMark(const QString &mark)
{
    addNotch(NotchKind::structural);
    m_revision->setMark(mark);
}

void EditorController::toggleRevisionLabel(const QString &label)
{
    // No boundary: a new label joins the chunk that is open.
    m_revision->setLabel(label);
}

void EditorController::toggleShowRevisionPageColor(bool show)
{
    addNotch(NotchKind::structural);
    m_revision->setShow(show);
}

void EditorController::toggleRevisionMode(bool on)
{
    addNotch(NotchKind::structural);
    m_revision->setRevisionMode(on);
}

void EditorController::toggleWithShowRevisionPageColor(bool show)
{
    toggleShowRevisionPageColor(show);
}

void EditorController::toggleWithRevisionMode(bool on)
{
    toggleRevisionMode(on);
}

void EditorController::toggleRevision()
{
    toggleWithRevisionMode(!m_revision->revisionMode());
}

void EditorController::setPageHeader(const QString &text, bool enabled)
{
    m_revision->setPageHeader(text, enabled);
}

void EditorController::setPageFooter(const QString &text, bool enabled)
{
    m_revision->setPageFooter(text, enabled);
}

// --- Revision marks of the selected text

void EditorController::clearRevised()
{
    // The ranges are gathered first: each change below rewrites an item's text under the walk.
    struct Piece
    {
        BaseItem *item;
        TextRange range;
    };
    std::vector<Piece> pieces;
    selection().eachSelectedRange([&pieces](BaseItem &item, const AttributedString &, TextRange range) {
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

bool EditorController::revisionsInSelection() const
{
    bool found = false;
    selection().eachSelectedRange([&found](BaseItem &item, const AttributedString &, TextRange range) {
        if (found)
            return;
        if (const Text *text = item.text())
            found = !text->containsStarIn(range).isEmpty();
    });
    return found;
}

void EditorController::refreshAll()
{
    ProxyContainer &container = proxies();
    rootItem().forSelfAndEachDescendant([&container](BaseItem &item) {
        if (Proxy *proxy = container.proxyFor(item))
            markForMeasuring(*proxy);
    });
    container.relayout();
    canvases().refreshArea();
}
