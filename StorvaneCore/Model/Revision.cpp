/*
 * Keeps a document's revisions as a linked chain and answers for each one its root, pages, header,
 * footer, id, label and paper size. Lookups by id or version start at the revision without a
 * predecessor and follow next. Root, first page, header and footer are kept as pointers that are
 * checked against the object's present state before use and fetched again when stale. Setting the
 * header or footer drops its cache, and fetchEverythingEagerly drops root and first page before it
 * announces the change.
 */
#include "Model/Revision.h"

#include "Foundation/FatalError.h"
#include "Foundation/NotificationCenter.h"
#include "Model/Charakter.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/ContextFactories.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"

#include <QDate>
#include <QLocale>

static void describeRevision(EntityBuilder &entity)
{
    entity.attribute("version", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("uniqId", AttributeType::String);
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0));
    // Not required, so it can be null; revisionLabel reads null as empty text.
    entity.attribute("label", AttributeType::String);
    entity.attribute("mark", AttributeType::String);
    entity.attribute("revisionMode", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("show", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("more", AttributeType::String);
    entity.attribute("contd", AttributeType::String);
    entity.attribute("personaContd", AttributeType::String);
    entity.attribute("showContd", AttributeType::Boolean).required().defaultValue(false);
    entity.attribute("showPersonaContd", AttributeType::Boolean).required().defaultValue(false);
    entity.toOne("geometry", "Geometry", "revision");
    // Previous and next are declared as inverses: one chain seen from both ends.
    entity.toOne("previous", "Revision", "next");
    entity.toOne("next", "Revision", "previous");
    entity.toMany("revisionables", "Revisionable", "revision");
    entity.toMany("highlighted", "Charakter", "highlightedInRevision");
}
STORVANE_DEFINE_ENTITY(Revision, "Revision", describeRevision)
STORVANE_REGISTER_ENTITY(documentModelName, Revision)

namespace {

// For callers that cannot work without a store: a missing context ends the program here, with the
// entity's name in the message.
ObjectContext &contextOfObject(const ManagedObject &object)
{
    if (!object.context())
        fatalError(QStringLiteral("%1 has no object context").arg(object.entityName()));
    return *object.context();
}

// A cached object is answered only while it still is what was cached: alive and of this revision.
bool stillOf(const Revisionable *object, const Revision *revision)
{
    return object && !object->removedFromContext() && object->revision() == revision;
}

} // namespace

Root *Revision::root()
{
    if (stillOf(m_cachedRoot, this))
        return m_cachedRoot;
    // Reached on first use, and again once the kept root was deleted or belongs to another
    // revision.
    m_cachedRoot = Fetching::fetchFirst<Root>(contextOfObject(*this), QStringLiteral("revision == %@"), {this});
    if (!m_cachedRoot)
        fatalError(QStringLiteral("Revision %1 has no root").arg(version()));
    return m_cachedRoot;
}

PageHeader *Revision::pageHeader()
{
    // The flag says that a lookup was made, the pointer what it found. Flag set with a null
    // pointer means the revision is known to have no header, and that is answered without another
    // fetch. A kept header that was deleted or moved to another revision is looked up again.
    if (!m_cachedPageHeader || (m_cachedPageHeaderValue && !stillOf(m_cachedPageHeaderValue, this))) {
        m_cachedPageHeaderValue = PageHeader::pageHeaderFor(*this);
        m_cachedPageHeader = true;
    }
    return m_cachedPageHeaderValue;
}

PageFooter *Revision::pageFooter()
{
    // Works like pageHeader: a remembered absence counts as a valid answer, a stale footer does
    // not.
    if (!m_cachedPageFooter || (m_cachedPageFooterValue && !stillOf(m_cachedPageFooterValue, this))) {
        m_cachedPageFooterValue = PageFooter::pageFooterFor(*this);
        m_cachedPageFooter = true;
    }
    return m_cachedPageFooterValue;
}

void Revision::setPageHeader(const QString &text, bool enabled)
{
    if (PageHeader *header = pageHeader()) {
        header->setText(text);
        header->setEnabled(enabled);
    } else {
        newPageHeader(contextOfObject(*this), this, text, enabled);
    }
    // Needed above all after creating a header: pageHeader() has just remembered that there is
    // none, and would go on answering null.
    m_cachedPageHeader = false;
}

void Revision::setPageFooter(const QString &text, bool enabled)
{
    if (PageFooter *footer = pageFooter()) {
        footer->setText(text);
        footer->setEnabled(enabled);
    } else {
        newPageFooter(contextOfObject(*this), this, text, enabled);
    }
    // Makes the next pageFooter() find a footer created just now instead of the remembered
    // absence.
    m_cachedPageFooter = false;
}

std::optional<QString> Revision::revisionId() const
{
    if (!revisionMode())
        return std::nullopt;
    return uniqId();
}

Revision *Revision::previousOrNext() const
{
    return previous() ? previous() : next();
}

Revision *Revision::first(const ObjectContext &context)
{
    Revision *revision = Fetching::fetchFirst<Revision>(context, QStringLiteral("previous == nil"), {});
    if (!revision)
        fatalError(QStringLiteral("The document has no revision"));
    return revision;
}

Revision *Revision::last(const ObjectContext &context)
{
    Revision *revision = Fetching::fetchFirst<Revision>(context, QStringLiteral("next == nil"), {});
    if (!revision)
        fatalError(QStringLiteral("The document has no revision"));
    return revision;
}

Revision *Revision::revisionFor(const ObjectContext &context, const QString &uniqId)
{
    // An unknown id gives null, but a document without any revision ends the program in first().
    for (Revision *revision = first(context); revision; revision = revision->next()) {
        if (revision->uniqId() == uniqId)
            return revision;
    }
    return nullptr;
}

Revision *Revision::revisionFor(const ObjectContext &context, qint64 version)
{
    Revision *found = nullptr;
    // Walks on after a match so that the latest one wins: with versions 1, 2, 2 a search for 2
    // gives the third revision.
    for (Revision *revision = first(context); revision; revision = revision->next()) {
        if (revision->version() == version)
            found = revision;
    }
    return found;
}

Page *Revision::firstPage()
{
    // A page can be alive and in this revision yet no longer be the first, once another was put
    // before it; hence the extra test of its predecessor.
    if (stillOf(m_firstPage, this) && !m_firstPage->previous())
        return m_firstPage;
    m_firstPage = Fetching::fetchFirst<Page>(contextOfObject(*this),
                                             QStringLiteral("(previous == nil) AND (revision == %@)"), {this});
    return m_firstPage;
}

void Revision::invalidateFirstPageCache()
{
    m_firstPage = nullptr;
}

Page *Revision::lastPage() const
{
    return Fetching::fetchFirst<Page>(contextOfObject(*this), QStringLiteral("(next == nil) AND (revision == %@)"),
                                      {this});
}

void Revision::fetchEverythingEagerly()
{
    // The store reads the revision's objects as they are first touched, starting with the root: the
    // root is fetched again and the first page forgotten.
    m_firstPage = nullptr;
    // Without this, root() would answer the kept pointer and fetch nothing.
    m_cachedRoot = nullptr;
    root();
    // Posted last, so that observers already find the root loaded.
    NotificationCenter::defaultCenter().post(localRevisionChanged, this);
}

bool Revision::turnObjectsIntoFaults()
{
    ObjectContext *store = context();
    if (!store || removedFromContext())
        return false;
    std::vector<ManagedObject *> read;
    // Objects that are still faults hold nothing to give back; only those already read are handed
    // to the store, which accepts or refuses them together.
    for (Revisionable *object : revisionables())
        if (!object->isFault())
            read.push_back(object);
    return store->turnIntoFaults(read);
}

QString Revision::revisionLabel() const
{
    return revisionLabel(QDate::currentDate(), QLocale());
}

QString Revision::revisionLabel(const QDate &today, const QLocale &locale) const
{
    // The only revision has no neighbour and gets an empty label; a single neighbour is enough to
    // go on.
    if ((!previous() && !next()) || previous() == next())
        return QString(QLatin1String(""));
    QString text = label().isNull() ? QString(QLatin1String("")) : label();
    if (!today.isValid())
        return text;
    const QString month = QString::number(today.month());
    const QString day = QString::number(today.day());
    const QString year = QString::number(today.year());
    // The replacements run one after another over the same text. They insert digits only, so no
    // later placeholder can match what an earlier one put in. On 5 March 2024 "DD.MM.YY" becomes
    // "5.3.2024".
    text.replace(QLatin1String("MM"), month);
    text.replace(QLatin1String("DD"), day);
    text.replace(QLatin1String("TT"), day);
    text.replace(QLatin1String("YY"), year);
    // The one placeholder that depends on the locale: on 5 March 2024 "JJ.MM.AA" gives "5.3.2024"
    // in French, and "TT.MM.JJ" gives the same in German.
    text.replace(QLatin1String("JJ"), locale.language() == QLocale::French ? day : year);
    text.replace(QLatin1String("AA"), year);
    return text;
}

double Revision::paperWidthPts() const
{
    return geometry() ? double(geometry()->paperWidth()) : Geometry::defaultPaperSize;
}

double Revision::paperHeightPts() const
{
    return geometry() ? double(geometry()->paperHeight()) : Geometry::defaultPaperSize;
}

QString Revision::description() const
{
    return QStringLiteral("Revision version: %1").arg(version());
}
