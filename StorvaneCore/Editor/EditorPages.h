#pragma once

#include "Editor/EditorTopicContext.h"
#include "Layout/PageRect.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Charakter;
class Page;
class Scene;
class Sociogram;
class TemplateItem;

// The page and tree queries of one window: its pages along the chain, the pages of characters and of
// changes, the template's kind and items, the current scene, an item's page label, the items under a
// point, hiding and showing items, and the removal of a sociogram.
class EditorPages
{
public:
    explicit EditorPages(const EditorTopicContext &context) : m_context(context) {}

    EditorPages(const EditorPages &) = delete;
    EditorPages &operator=(const EditorPages &) = delete;

    // The page `index` steps along `next` from the first page (the first for 0 or less); null past the end.
    Page *page(int index) const;
    // The scene that encloses the item mentions the character; false for the root or outside any scene.
    bool contains(const BaseItem &item, const Charakter &element) const;
    // The pages on which any of the characters occurs, in page order; every page for an empty list.
    std::vector<Page *> allPages(const std::vector<Charakter *> &containing) const;
    // The pages, in page order, that hold at least one changed item.
    std::vector<Page *> allPagesWithChanges() const;
    // Numbers the pages of the chain 0, 1, 2, ...
    void fixPageOffsets();

    // --- The template's kind, the current scene and page labels

    bool bookBased() const;
    bool actBased() const;
    // The scene that holds the caret's start item; null outside scenes and without a selection.
    Scene *currentScene() const;
    // The label of the lowest-numbered page on which the item's proxy (or one below it) has canvases;
    // "-" when there is none or the page has no label; "" for no item or an item without proxy.
    QString pageFor(const BaseItem *item) const;
    // pageFor as the reports' page labels (ModelReportController::PageLabels); valid while the
    // controller lives.
    std::function<QString(const BaseItem &)> reportPageLabels() const;

    // --- Tree and page queries

    // The scene heading whose canvas holds the point; null for anything else.
    BaseItem *itemFor(const PagePoint &point) const;
    std::vector<PageRect> pageRectsFor(BaseItem &item) const;
    // Hides (shows) the item and its descendants and lays every page out again; nothing where edits are
    // not allowed.
    void omit(BaseItem &item);
    void show(BaseItem &item);
    // One more than the highest page number that holds a title line; 0 without title lines.
    qint64 firstPageWithoutTitle() const;
    // The union of the canvases of the revision's first page; none without canvases there.
    std::optional<QRectF> rectToZoom() const;

    // The item of the shown revision with that unique id; null when none.
    BaseItem *itemFor(const QString &uniqId) const;

    // --- The template's items and removing a sociogram

    // The items of the document's template.
    QList<std::shared_ptr<TemplateItem>> templateItems() const;
    // Deletes the sociogram together with its nodes and relations.
    void destroy(Sociogram &sociogram);

private:
    EditorTopicContext m_context;
};
