#pragma once

#include "Panes/Organize/OrganizePages.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Organize/OrganizerViewController.h"

#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Root.h"

#include "Storvane/Shell/Document/DocumentTestSupport.h"

#include <QStringList>

#include <map>

// Counts the pages that the Organize pane of a document makes, by name, while it lives; an optional hook
// runs inside each making (a swap is under way then) with the context the pane hands over. The spy is
// set on the document's Organize description before the pane is first shown; the page factories of
// before come back when it ends.
class OrganizePageSpy
{
public:
    explicit OrganizePageSpy(Document &document) : m_pages(OrganizePages::of(*document.descriptions()[1]))
    {
        for (int tab = 0; tab < OrganizerViewController::tabCount; ++tab) {
            const QString name = OrganizerViewController::pageName(tab);
            m_before[name] = m_pages.add(name, {});
            m_pages.add(name, [this, name](const OrganizePageContext &context) -> QWidget * {
                ++made[name];
                lastContext = context;
                if (duringMaking)
                    duringMaking(name, context);
                if (auto found = replacements.find(name); found != replacements.end())
                    return found->second(context);
                return m_before[name](context);
            });
        }
    }
    ~OrganizePageSpy()
    {
        for (auto &[name, factory] : m_before)
            m_pages.add(name, factory);
    }
    OrganizePageSpy(const OrganizePageSpy &) = delete;
    OrganizePageSpy &operator=(const OrganizePageSpy &) = delete;

    std::map<QString, int> made;
    OrganizePageContext lastContext;
    std::function<void(const QString &, const OrganizePageContext &)> duringMaking;
    // Pages of a test's own in place of a name's usual page.
    std::map<QString, OrganizePages::Factory> replacements;

private:
    OrganizePages &m_pages;
    std::map<QString, OrganizePages::Factory> m_before;
};

// Shows the Organize pane in the document's main window (the tab click, its passes and the slide).
inline OrganizerPane *showOrganize(DocumentWorld &world, Document &document)
{
    document.segControlClicked(1);
    world.queue.advance(500);
    return dynamic_cast<OrganizerPane *>(document.shownPane());
}

inline void showPaneOf(DocumentWorld &world, Document &document, int pane)
{
    document.segControlClicked(pane);
    world.queue.advance(500);
}

// A click on the tab as the user makes it: through the bar's veto, then the tab's callback.
inline void clickOrganizeTab(OrganizerViewController &organizer, int tab)
{
    organizer.simpleToolbar().clicked(organizer.simpleToolbar().items()[tab]);
}

// Appends a chapter to the script of the document's main window: an act with its act line, and one
// scene per entry (its heading, then its paragraphs). Answers the act.
inline BaseItem *appendOrganizeChapter(Document &document, const QString &actLine,
                                       const QList<QStringList> &headingsAndParagraphs)
{
    EditorController &controller = *document.mainEditorController();
    ObjectContext &context = DocumentWorld::context(document);
    Revision *revision = &controller.revision();
    const auto make = [&](ItemType type, const std::optional<QString> &text = std::nullopt) {
        ItemCreation creation;
        if (text)
            creation.text = *text;
        return createItem(context, revision, type, creation);
    };
    BaseItem *act = make(ItemType::act);
    act->append(*make(ItemType::actInfo, actLine));
    for (const QStringList &scene : headingsAndParagraphs) {
        BaseItem *sceneItem = make(ItemType::scene);
        sceneItem->append(*make(ItemType::intExt, scene.value(0)));
        for (qsizetype index = 1; index < scene.size(); ++index)
            sceneItem->append(*make(ItemType::general, scene[index]));
        act->append(*sceneItem);
    }
    controller.rootItem().append(*act);
    return act;
}
