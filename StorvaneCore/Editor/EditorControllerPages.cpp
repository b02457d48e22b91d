// The page queries of the editor controller.
#include "Editor/EditorController.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"

#include <QSet>

namespace {

// The scene that holds the item (the item itself when it is one); null for the root and outside scenes.
const Scene *holdingScene(const BaseItem &item)
{
    for (const BaseItem *walk = &item; walk; walk = walk->parent()) {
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
    // The item itself is tested before its children, and the search stops at the first match.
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
    const auto *persona = dynamic_cast<const Persona *>(item.firstChild());
    if (!persona)
        return std::nullopt;
    return persona->textString().value_or(QString()).trimmed();
}

} // namespace

// Walks the linked pages from the first one, so index 2 takes two steps. An index past the end
// gives null; a negative one gives the first page, because the loop never runs.
Page *EditorController::page(int index) const
{
    Page *page = m_revision->firstPage();
    for (int step = 0; page && step < index; ++step)
        page = page->next();
    return page;
}

// The question is widened to the whole scene: an item counts as containing the character when
// anything in its scene mentions it, even if the item itself does not. Items outside a scene give
// false.
bool EditorController::contains(const BaseItem &item, const Charakter &element) const
{
    const Scene *scene = holdingScene(item);
    return scene && mentions(*scene, element);
}

std::vector<Page *> EditorController::allPages(const std::vector<Charakter *> &containing) const
{
    // No characters means no filter, so every page in the chain is returned.
    if (containing.empty())
        return chain();
    // Several canvases can lead to the same page, so matches are collected in a set first.
    QSet<const Page *> found;
    for (const CanvasPointer &canvas : canvases().allElements()) {
        const BaseItem *item = canvas->proxy().item();
        Page *page = canvas->page();
        if (!item || !page)
            continue;
        for (const Charakter *element : containing) {
            if (contains(*item, *element))
                found.insert(page);
        }
        // A second way to match, by the cue's text. Both sides are trimmed and then compared
        // exactly, so a difference in case is a mismatch. One matching name settles the page,
        // hence the break.
        if (const auto cue = cueOf(*item)) {
            for (const Charakter *element : containing) {
                if (element->fullname().trimmed() == *cue) {
                    found.insert(page);
                    break;
                }
            }
        }
    }
    // The set has no order of its own. Going through the chain again returns the matches in page
    // order, each once.
    std::vector<Page *> pages;
    for (Page *page : chain()) {
        if (found.contains(page))
            pages.push_back(page);
    }
    return pages;
}

std::vector<Page *> EditorController::allPagesWithChanges() const
{
    std::vector<Page *> pages;
    for (Page *page : chain()) {
        if (page->hasStarredItems())
            pages.push_back(page);
    }
    return pages;
}

void EditorController::fixPageOffsets()
{
    // Numbers start at 0 and follow the chain. pageFor() compares them to find an item's earliest
    // page, and firstPageWithoutTitle() computes with them.
    qint64 number = 0;
    for (Page *page : chain())
        page->setManagedNumber(number++);
}
