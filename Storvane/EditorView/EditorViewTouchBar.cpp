// The page editor's touch bars: the paragraph kinds of the template, or the characters completing a cue.
#include "EditorView.h"

#include "EntityPictures.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Templates/TemplateItem.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"

namespace {

const QString barIdentifier = QStringLiteral("writerCards");

} // namespace

// Describes the bar as plain strings, so that a shown bar can be compared with what would be built
// now. The first string says insert or update, and the names of the other transformable kinds
// follow. A cue gives no value, since its bar lists characters instead.
std::optional<QStringList> EditorView::touchBarContent() const
{
    BaseItem *start = controllerAlive() ? m_controller->selection().startItem() : nullptr;
    if (start && start->type() == ItemType::persona)
        return std::nullopt;
    const bool atEnd = start && m_controller->selecting().atEnd();
    QStringList content{loc(atEnd ? LocalizedString::TOUCHBAR_INSERT : LocalizedString::TOUCHBAR_UPDATE)};
    if (!start || start->templateItem().isEmpty())
        return content;
    const QString current = start->templateItem();
    for (const std::shared_ptr<TemplateItem> &templateItem : m_controller->pageQueries().templateItems()) {
        if (templateItem && templateItem->transformable() && templateItem->name != current)
            content << templateItem->name;
    }
    return content;
}

// A bar of characters never passes this test, because charactersTouchBar clears the stored
// content. It is therefore built afresh each time.
bool EditorView::touchBarStillShows() const
{
    return m_touchbarBuilder && m_touchBarContent && touchBarContent() == m_touchBarContent;
}

std::shared_ptr<TouchBarBuilder> EditorView::makeTouchBar()
{
    BaseItem *start = controllerAlive() ? m_controller->selection().startItem() : nullptr;
    if (start && start->type() == ItemType::persona)
        return charactersTouchBar();
    // The content is recorded with the bar it describes. The conditions below have to match those
    // in touchBarContent, or an outdated bar would be taken for a current one.
    m_touchBarContent = touchBarContent();
    m_touchbarBuilder = std::make_shared<TouchBarBuilder>(barIdentifier, true);
    TouchBarBuilder &builder = *m_touchbarBuilder;
    const bool atEnd = start && m_controller->selecting().atEnd();
    // This entry is only a label; its action is empty.
    builder.deprecatedAdd(loc(atEnd ? LocalizedString::TOUCHBAR_INSERT : LocalizedString::TOUCHBAR_UPDATE), std::nullopt,
                          QColor(Qt::black), false, [] {});
    // Kinds only for an item styled by a template item: the others are offered what it is not.
    if (!start || start->templateItem().isEmpty())
        return m_touchbarBuilder;
    const QString current = start->templateItem();
    QPointer<EditorView> self(this);
    // The entries run later, so each holds the view weakly and shares ownership of its template
    // item.
    for (const std::shared_ptr<TemplateItem> &templateItem : m_controller->pageQueries().templateItems()) {
        // The item's present kind is skipped. With the caret in "Action" and the kinds "Action"
        // and "Dialogue" both transformable, only "Dialogue" is offered.
        if (!templateItem || !templateItem->transformable() || templateItem->name == current)
            continue;
        // The title is localized, while comparisons use the raw name. atEnd is fixed when the bar
        // is built; moving to or from the end changes the first label, which makes
        // touchBarStillShows false.
        builder.deprecatedAdd(locDirectlyItemName(templateItem->name), std::nullopt,
                              atEnd ? QColor(Qt::green) : QColor(Qt::blue), false, [self, templateItem, atEnd] {
                                  if (!self || !self->controllerAlive())
                                      return;
                                  if (atEnd)
                                      self->m_controller->insertion().transformOrInsert(*templateItem);
                                  else
                                      self->m_controller->insertion().transform(*templateItem);
                                  self->centerCaretIfNotVisible();
                              });
    }
    return m_touchbarBuilder;
}

std::shared_ptr<TouchBarBuilder> EditorView::charactersTouchBar()
{
    // Clearing the content keeps the description of an earlier bar of kinds from being matched
    // with this one.
    m_touchBarContent.reset();
    m_touchbarBuilder = std::make_shared<TouchBarBuilder>(barIdentifier, true);
    // A controller that has gone also ends up as a null cue, so the one check below covers both
    // cases.
    auto *cue = controllerAlive() ? dynamic_cast<Persona *>(m_controller->selection().startItem()) : nullptr;
    // Outside a cue there is nothing to complete: the bar stays empty.
    if (!cue)
        return m_touchbarBuilder;
    const Text *text = cue->text();
    // A cue without text is treated as an empty prefix, and the prediction still runs.
    const QString prefix = text ? text->string().value_or(QString()) : QString();
    QPointer<EditorView> self(this);
    for (Charakter *charakter : m_controller->storyBible().predictedCharakters(prefix, cue)) {
        // The name is copied for the action, which therefore does not need the character object
        // later.
        const QString name = charakter->fullname();
        m_touchbarBuilder->add(name,
                               EntityPictures::picture(*charakter, m_controller->packageManager(),
                                                       CacheVersion::smallRounded),
                               std::nullopt, [self, cue, name] {
                                   if (!self || !self->controllerAlive() || cue->removedFromContext())
                                       return;
                                   // The whole typed prefix gives way to the full name.
                                   self->m_controller->selecting().select(*cue);
                                   // The insertion relies on the cue being selected just before:
                                   // choosing "MARIA" after typing "MA" then leaves "MARIA", not
                                   // "MAMARIA".
                                   self->m_controller->typing().insert(name);
                                   self->showInsertor();
                               });
    }
    return m_touchbarBuilder;
}

void EditorView::releaseTouchBar()
{
    // The view lets go of its own bar before the strip is told that this provider has dropped it.
    m_touchbarBuilder.reset();
    m_touchBarContent.reset();
    // The document window's strip; other windows have none.
    if (auto *documentWindow = qobject_cast<SVWindow *>(window()))
        documentWindow->touchStrip().providerDroppedBar(this);
}
