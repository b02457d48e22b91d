/*
 * Stores a layout page's number, label, lock and size and answers the layout's questions about its
 * printable area and change stars. Margins come from the geometry of the page's revision, with
 * Geometry::defaultMargin standing in when there is none. A star is kept on both sides, in the
 * page's hash and in the item's set of pages, so stars must be added and removed through the two
 * methods here. Scene, title flag, container and stars live in memory and are dropped when the
 * page turns into a fault.
 */
#include "Model/Page.h"

#include "Model/BaseItem.h"
#include "Model/DocumentModel.h"
#include "Model/Geometry.h"
#include "Model/Revision.h"

#include <QRegularExpression>

#include <cstdio>

static void describePage(EntityBuilder &entity)
{
    entity.attribute("managedNumber", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("label", AttributeType::String);
    entity.attribute("managedLocked", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("managedSizeWidth", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("managedSizeHeight", AttributeType::Float).required().defaultValue(0.0f);
    // The two links name each other as inverse, so the chain can be read in both directions.
    entity.toOne("next", "Page", "previous");
    entity.toOne("previous", "Page", "next");
    entity.toMany("lockInfosLayoutAt", "LockInfo", "layoutAtPage");
}
STORVANE_DEFINE_ENTITY(Page, "Page", describePage)
STORVANE_REGISTER_ENTITY(documentModelName, Page)

namespace {

const Geometry *geometryOf(const Page &page)
{
    const Revision *revision = page.revision();
    return revision ? revision->geometry() : nullptr;
}

} // namespace

QSizeF Page::size() const
{
    return QSizeF(managedSizeWidth(), managedSizeHeight());
}

void Page::setSize(const QSizeF &size)
{
    // The size is stored as floats, so size() can return a slightly rounded value of what was set
    // here.
    setManagedSizeWidth(float(size.width()));
    setManagedSizeHeight(float(size.height()));
}

void Page::debug(const QString &title) const
{
    std::printf("%s\n", qPrintable(title));
    // The walk ends at the page without a next one, so the chain must not close into a ring.
    for (const Page *page = this; page; page = page->next())
        std::printf("%s\n", qPrintable(page->description()));
    std::fflush(stdout);
}

Ruler Page::top()
{
    const Geometry *geometry = geometryOf(*this);
    return Ruler{this, geometry ? double(geometry->marginTop()) : Geometry::defaultMargin};
}

void Page::willTurnIntoFault()
{
    // These values repeat the member initialisers in the class; a new in-memory field needs its
    // reset here too.
    m_scene.reset();
    m_isTitle = 0;
    m_empty = true;
    m_container = nullptr;
    m_starredItems.clear();
}

bool Page::isAPage() const
{
    // An optional sign and digits count as a plain number: "12" and "+3" give false, "12A" gives
    // true.
    static const QRegularExpression decimalNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = label();
    return !text.isEmpty() && !decimalNumber.match(text).hasMatch();
}

double Page::contentBottom() const
{
    const Geometry *geometry = geometryOf(*this);
    // A height of 842 with a bottom margin of 70 puts the end of the content at 772.
    return double(managedSizeHeight()) - (geometry ? double(geometry->marginBottom()) : Geometry::defaultMargin);
}

void Page::addToStarred(BaseItem *item, Revision *revision)
{
    const auto found = m_starredItems.constFind(item);
    // On an equal version the revision already recorded stays. Item and revision must not be null.
    if (found == m_starredItems.constEnd() || (*found)->version() < revision->version())
        m_starredItems.insert(item, revision);
    QSet<Page *> pages = item->starredInPage();
    pages.insert(this);
    item->setStarredInPage(pages);
}

void Page::removeFromStarred(BaseItem *item)
{
    m_starredItems.remove(item);
    QSet<Page *> pages = item->starredInPage();
    pages.remove(this);
    item->setStarredInPage(pages);
}

Revision *Page::hasStarredItems() const
{
    Revision *newest = nullptr;
    // The hash has no fixed order, so every star is compared by version.
    for (Revision *revision : m_starredItems) {
        if (!newest || revision->version() > newest->version())
            newest = revision;
    }
    return newest;
}

int Page::shortId() const
{
    // The result lies between 0 and 9999 and two pages can share it, so it serves for reading, not
    // for identifying a page.
    return int(qHash(objectId()) % 10000);
}

QString Page::description() const
{
    QString text = QStringLiteral("Page: %1 Label: %2 ::: %3 ")
                       .arg(managedNumber())
                       .arg(label().isNull() ? QStringLiteral("-") : label())
                       .arg(shortId());
    if (next())
        text += QStringLiteral(" / N:%1").arg(next()->shortId());
    if (previous())
        text += QStringLiteral(" / P:%1").arg(previous()->shortId());
    return text;
}
