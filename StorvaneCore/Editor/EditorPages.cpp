// The page and tree queries of one window, the template's kind and items, the current scene, an item's
// page label, hiding and showing items and the removal of a sociogram.
#include "Editor/EditorPages.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TitleActProxies.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Model/Statement.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Selection/Selection.h"
#include "Templates/Template.h"

#include <QSet>

using namespace EditorPointingInternal;

namespace {

// The scene that holds the item (the item itself when it is one); null for the root and outside scenes.
const Scene *holdingScene(const BaseItem &item)
{
    for (const BaseItem *walk = &item; walk; walk = walk->parent()) {
        // Root is tested before Scene, so reaching the root ends the climb with null whatever else
        // its class derives from.
        if (dynamic_cast<const Root *>(walk))
            return nullptr;
        if (auto *scene = dynamic_cast<const Scene *>(walk))
            return scene;
    }
    return nullptr;
}

// The item or one below it, in pre-order, names the character.
bool mentions(const BaseItem &item, const Charakter &element)
{
    // The item's own characters are tested before its children, and the first hit ends the whole
    // recursion.
    if (item.bookCharacters().contains(&element))
        return true;
    for (const BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (mentions(*child, element))
            return true;
    }
    return false;
}

// The cue of a dialogue block whose first child is a character cue, trimmed; none for other items.
std::optional<QString> cueOf(const BaseItem &item)
{
    if (!dynamic_cast<const Statement *>(&item))
        return std::nullopt;
    // A block without children passes null to the cast, which gives null again, so it leaves
    // through the same test as a block that starts with something else.
    const auto *persona = dynamic_cast<const Persona *>(item.firstChild());
    if (!persona)
        return std::nullopt;
    // A cue without text gives an empty string, not nullopt; nullopt means that the item has no
    // cue at all.
    return persona->textString().value_or(QString()).trimmed();
}

} // namespace

Page *EditorPages::page(int index) const
{
    // Follows the links anew on each call, so the cost grows with the index. With three pages,
    // index 2 takes two steps to the third page; index 3 steps onto null, and the loop's test of
    // page ends it there.
    Page *page = m_context.controller.revision().firstPage();
    for (int step = 0; page && step < index; ++step)
        page = page->next();
    return page;
}

bool EditorPages::contains(const BaseItem &item, const Charakter &element) const
{
    // The question is widened from the item to its whole scene: an action line counts as
    // containing a character who is mentioned elsewhere in the same scene.
    const Scene *scene = holdingScene(item);
    return scene && mentions(*scene, element);
}

std::vector<Page *> EditorPages::allPages(const std::vector<Charakter *> &containing) const
{
    if (containing.empty())
        return m_context.controller.chain();
    // Pages are found through the canvases, so an item that has not been laid out adds nothing.
    // The set takes a page once however many canvases lead to it, but keeps no order.
    QSet<const Page *> found;
    for (const CanvasPointer &canvas : m_context.canvases.allElements()) {
        const BaseItem *item = canvas->proxy().item();
        Page *page = canvas->page();
        if (!item || !page)
            continue;
        for (const Charakter *element : containing) {
            if (contains(*item, *element))
                found.insert(page);
        }
        // The second way to a page needs no enclosing scene: the block's cue must equal the
        // character's full name, both trimmed and with case respected. " ANNA " matches "ANNA",
        // while "ANNA (V.O.)" does not.
        if (const auto cue = cueOf(*item)) {
            for (const Charakter *element : containing) {
                if (element->fullname().trimmed() == *cue) {
                    found.insert(page);
                    break;
                }
            }
        }
    }
    std::vector<Page *> pages;
    // Walking the chain restores page order and drops a found page that is not part of the chain.
    for (Page *page : m_context.controller.chain()) {
        if (found.contains(page))
            pages.push_back(page);
    }
    return pages;
}

std::vector<Page *> EditorPages::allPagesWithChanges() const
{
    std::vector<Page *> pages;
    for (Page *page : m_context.controller.chain()) {
        if (page->hasStarredItems())
            pages.push_back(page);
    }
    return pages;
}

void EditorPages::fixPageOffsets()
{
    // pageFor and firstPageWithoutTitle compare these numbers, so their answers are right only
    // while the numbering agrees with the chain.
    qint64 number = 0;
    for (Page *page : m_context.controller.chain())
        page->setManagedNumber(number++);
}

// --- The template's kind, the current scene and an item's page label

bool EditorPages::bookBased() const
{
    // The object context is checked first; a session without one answers false before its template
    // is asked for.
    if (!m_context.session.objectContext())
        return false;
    const auto documentTemplate = m_context.session.documentTemplate();
    return documentTemplate && documentTemplate->isBook;
}

bool EditorPages::actBased() const
{
    if (!m_context.session.objectContext())
        return false;
    const auto documentTemplate = m_context.session.documentTemplate();
    return documentTemplate && documentTemplate->hasAct();
}

Scene *EditorPages::currentScene() const
{
    // The start item alone decides, so a selection that runs on into another scene still reports
    // the scene of its start.
    BaseItem *start = m_context.selection.startItem();
    return start ? start->enclosingScene() : nullptr;
}

QString EditorPages::pageFor(const BaseItem *item) const
{
    if (!item)
        return QString();
    Proxy *proxy = m_context.proxies.proxyFor(*item);
    if (!proxy)
        return QString();
    const Page *first = nullptr;
    // The rects need not come in page order, so the lowest number is searched for: pages numbered
    // 5, 3 and 4 give page 3. The number only picks the page; the text returned is its label,
    // which can differ, as in "12A".
    for (const PageRect &rect : m_context.canvases.allPageRectsFor(*proxy)) {
        if (rect.page && (!first || rect.page->managedNumber() < first->managedNumber()))
            first = rect.page;
    }
    if (!first || first->label().isEmpty())
        return QStringLiteral("-");
    return first->label();
}

std::function<QString(const BaseItem &)> EditorPages::reportPageLabels() const
{
    // The function holds a bare pointer to this object and must not outlive it. Labels are looked
    // up at each call, so they follow the layout of that moment.
    return [this](const BaseItem &item) { return pageFor(&item); };
}

QList<std::shared_ptr<TemplateItem>> EditorPages::templateItems() const
{
    const std::shared_ptr<Template> documentTemplate = m_context.session.documentTemplate();
    // The list is returned by value, but its pointers share the template's items: a change made
    // through one of them changes the template.
    return documentTemplate ? documentTemplate->items : QList<std::shared_ptr<TemplateItem>>();
}

void EditorPages::destroy(Sociogram &sociogram)
{
    ObjectContext *context = sociogram.context();
    if (!context)
        return;
    // The store only cuts a deleted sociogram's links: its nodes and relations would stay, orphaned.
    for (SociogramRelation *relation : sociogram.allRelations())
        context->deleteObject(relation);
    for (SociogramNode *node : sociogram.allNodes())
        context->deleteObject(node);
    // The sociogram goes last because its relations and nodes are reached through it.
    context->deleteObject(&sociogram);
}

// --- Tree and page queries

BaseItem *EditorPages::itemFor(const PagePoint &point) const
{
    BaseItem *found = nullptr;
    m_context.controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() != ItemType::intExt)
            return;
        const Proxy *proxy = m_context.proxies.proxyFor(item);
        if (!proxy)
            return;
        for (const CanvasPointer &canvas : m_context.canvases.canvasesForProxy(*proxy)) {
            if (canvas->contains(point)) {
                found = &item;
                // This return leaves the visit of one item, not the walk. A later heading whose
                // canvas also holds the point replaces the earlier one, so the last in tree order
                // wins.
                return;
            }
        }
    });
    return found;
}

std::vector<PageRect> EditorPages::pageRectsFor(BaseItem &item) const
{
    std::vector<PageRect> rects;
    item.forSelfAndEachDescendant([&](BaseItem &each) {
        if (const Proxy *proxy = m_context.proxies.proxyFor(each)) {
            // Adds one rect per canvas, in tree order and without merging, so the same page can
            // occur several times; items without a proxy add none.
            for (const CanvasPointer &canvas : m_context.canvases.canvasesForProxy(*proxy))
                rects.push_back(canvas->pageRect());
        }
    });
    return rects;
}

void EditorPages::omit(BaseItem &item)
{
    // Tested before structuralEdit, so a refused call leaves no empty undo step behind.
    if (!m_context.controller.editable())
        return;
    // One undo step of its own: an Undo right after it must not take back the typing before it too.
    m_context.controller.structuralEdit(QStringLiteral("Omit Scene"), [&] {
        // unlockPages acts on the selection, so the item has to be selected before it is called.
        m_context.selection.selectAsChild(item);
        m_context.selection.unlockPages();
        item.forSelfAndEachDescendant([&](BaseItem &each) {
            each.setOmitted(true);
            invalidateProxy(m_context.controller, each);
        });
        // Laid out once, after the whole subtree has its flag and its proxies are invalidated, and
        // still inside the undo step.
        m_context.proxies.relayout();
    });
}

void EditorPages::show(BaseItem &item)
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Restore Scene"), [&] {
        item.forSelfAndEachDescendant([&](BaseItem &each) {
            // Clears the flag throughout the subtree, so a descendant that was omitted on its own
            // earlier reappears together with the item.
            each.setOmitted(false);
            invalidateProxy(m_context.controller, each);
        });
        m_context.proxies.relayout();
    });
}

qint64 EditorPages::firstPageWithoutTitle() const
{
    // Starting at -1 makes the result 0 when no title line has a page. Titles on pages 0 and 3
    // give 4, although pages 1 and 2 hold none.
    qint64 highest = -1;
    m_context.controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        const Proxy *proxy = m_context.proxies.proxyFor(item);
        // An item without a proxy gives a null pointer, which the cast passes on as null, so the
        // dereference below is reached only with a title's proxy.
        if (!dynamic_cast<const TitleProxy *>(proxy))
            return;
        for (const CanvasPointer &canvas : m_context.canvases.canvasesForProxy(*proxy)) {
            if (canvas->page())
                highest = std::max(highest, canvas->page()->managedNumber());
        }
    });
    return highest + 1;
}

std::optional<QRectF> EditorPages::rectToZoom() const
{
    Page *first = m_context.controller.revision().firstPage();
    if (!first)
        return std::nullopt;
    const std::vector<CanvasPointer> &onPage = m_context.canvases.canvasesForPage(*first);
    if (onPage.empty())
        return std::nullopt;
    // The union starts from a real canvas; the loop meets that canvas again, which changes
    // nothing.
    QRectF united = onPage.front()->pageRect().canonical;
    for (const CanvasPointer &canvas : onPage)
        united = united.united(canvas->pageRect().canonical);
    return united;
}

BaseItem *EditorPages::itemFor(const QString &uniqId) const
{
    return m_context.controller.rootItem().itemFor(uniqId);
}
