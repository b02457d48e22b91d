/*
 * Builds the first content of a new document directly in the package's object context. The
 * revision comes first, since the items and keys made after it belong to it; then the items are
 * made singly and hung under the root, with or without an act. Geometry is applied in one walk
 * over the finished tree, and the date line gets its own alignment last. Faults of the caller end
 * in fatalError rather than in a result.
 */
#include "Shell/Document/NewDocumentFactory.h"

#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Text.h"
#include "Model/TitlePage.h"
#include "Model/GenericTable.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/Preferences.h"
#include "Services/Random.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/Traits.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/ObjectContext.h"

#include <array>

namespace {

constexpr std::array attributeKeys{"eyeColor", "skinColor", "skin", "face", "nose",
                                   "facialHair", "hair", "bodyType", "hands"};
constexpr std::array factKeys{"born", "died", "nationality", "spouse", "illness", "school", "profession"};

// Without a text, creation.text holds no value. Passing QString() is different: the value is
// present but null, as for the act information and the scene heading.
BaseItem *newItem(ObjectContext &context, Revision *revision, ItemType type, std::optional<QString> text = {})
{
    ItemCreation creation;
    creation.text = std::move(text);
    return createItem(context, revision, type, creation);
}

} // namespace

DocumentFactory::DocumentFactory(PackageManager &packageManager)
    : m_packageManager(packageManager)
{
}

// For 5 March 2024 a French locale gives "05 mars 2024" and a US English one "Mar 05, 2024".
QString DocumentFactory::dateText(const QDate &date, const QLocale &locale)
{
    const bool french = locale.language() == QLocale::French;
    return locale.toString(date, french ? QStringLiteral("dd MMMM yyyy") : QStringLiteral("MMM dd, yyyy"));
}

void DocumentFactory::createData(const TitleFacts &facts)
{
    ObjectContext *context = m_packageManager.objectContext();
    if (!context)
        fatalError("The new document's package is not open");
    Location::fakeSingleton(*context);

    auto made = newRevision(*context, m_packageManager.metadata()->size());
    if (!made.ok())
        fatalError("The new document's revision was not made: " + made.error().message());
    // Set before anything else is made: newItem and makeTitlePage below take the revision from
    // this member.
    m_revision = made.value();
    m_root = static_cast<Root *>(newItem(*context, m_revision, ItemType::root));
    newDocumentHeaderAndFooter(*context, m_revision);
    m_revision->setVersion(1);
    Random::seed();
    for (const char *key : attributeKeys)
        newGenericKey(*context, m_revision, GenericCategory::attributes, QString::fromLatin1(key), false);
    for (const char *key : factKeys)
        newGenericKey(*context, m_revision, GenericCategory::facts, QString::fromLatin1(key), false);

    // The title page is only made here, not yet attached; the branches below hang it under the
    // root, ahead of the scene or the act. It stays null when the template has no "Title".
    BaseItem *titlePage = supports(*context, QStringLiteral("Title")) ? makeTitlePage(*context, facts) : nullptr;
    BaseItem *scene = newItem(*context, m_revision, ItemType::scene);
    if (documentTemplate(*context).hasAct()) {
        if (!titlePage)
            fatalError("A template with acts has no titles");
        m_act = newItem(*context, m_revision, ItemType::act);
        m_root->append(*titlePage);
        m_root->append(*m_act);
        m_act->append(*newItem(*context, m_revision, ItemType::actInfo, QString()));
        // The first scene follows the act information inside the act, where the act-based repair keeps
        // scenes.
        m_act->append(*scene);
    } else {
        if (titlePage)
            m_root->append(*titlePage);
        m_root->append(*scene);
    }
    scene->append(*newItem(*context, m_revision, ItemType::intExt, QString()));
    // Runs once all items hang in the tree, because the walk from the root reaches nothing that is
    // still unattached.
    m_root->forSelfAndEachDescendant([](BaseItem &item) { LayoutTraits::applyDefaultGeometry(item); });

    if (titlePage) {
        // makeTitlePage appends the date as its last line, and this relies on that order: a line
        // added after it would get the alignment instead.
        BaseItem *dateItem = titlePage->lastChild();
        Traits traits = preferredTraits(*dateItem);
        traits.alignment = 2;
        LayoutTraits::applyGeometry(traits, *dateItem);
        LayoutTraits::apply(dateItem->text());
    }
}

BaseItem *DocumentFactory::makeTitlePage(ObjectContext &context, const TitleFacts &facts)
{
    const QString author = facts.author.isEmpty() ? Preferences::standard().author() : facts.author;
    BaseItem *page = newTitlePage(context, m_revision);
    // The order is the order on the page. The first line is set in bold below, and createData
    // takes the last one for the date.
    const QString lines[] = {loc(LocalizedString::FACTORY_FIRST_PAGE_SCREENPLAY_TITLE),
                             loc(LocalizedString::FACTORY_FIRST_PAGE_BY), author, dateText(facts.date, facts.locale)};
    BaseItem *first = nullptr;
    for (const QString &line : lines) {
        BaseItem *title = newItem(context, m_revision, ItemType::title, line);
        page->append(*title);
        if (!first)
            first = title;
    }
    page->assignDefaultMarginsRec();

    // Only the first line turns bold. The unchanged traits are handed over along with the bold
    // ones, so both copies are needed.
    const Traits preferred = preferredTraits(*first);
    Traits bold = preferred;
    bold.bold = true;
    LayoutTraits::apply(bold.traitsWithUpdatedFontFromBoldAndItalics(), *first, preferred, false);
    return page;
}
