#include "Reports/ModelReportController.h"

#include "Model/Act.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DocumentServices.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"

// A ReportItem handle is the address of a BaseItem; a ReportElement handle is the address of the
// ManagedObject part of a character, location or prop, so that its kind can be asked back.

namespace {

// Whether `location` is `outer` or lies somewhere below it.
bool isWithin(const Location *location, const Location *outer)
{
    for (const Location *each = location; each; each = each->parent())
        if (each == outer)
            return true;
    return false;
}

const ManagedObject *object(const ReportElement *element)
{
    return reinterpret_cast<const ManagedObject *>(element);
}

} // namespace

ModelReportController::ModelReportController(Revision *revision, PageLabels pageLabels)
    : m_revision(revision), m_pageLabels(std::move(pageLabels))
{
}

const ReportItem *ModelReportController::item(const BaseItem *item)
{
    return reinterpret_cast<const ReportItem *>(item);
}

const BaseItem *ModelReportController::baseItem(const ReportItem *item)
{
    return reinterpret_cast<const BaseItem *>(item);
}

const ReportElement *ModelReportController::element(const Charakter *charakter)
{
    return reinterpret_cast<const ReportElement *>(static_cast<const ManagedObject *>(charakter));
}

const ReportElement *ModelReportController::element(const Location *location)
{
    return reinterpret_cast<const ReportElement *>(static_cast<const ManagedObject *>(location));
}

const ReportElement *ModelReportController::element(const Props *props)
{
    return reinterpret_cast<const ReportElement *>(static_cast<const ManagedObject *>(props));
}

bool ModelReportController::isBook() const
{
    if (!m_revision || !m_revision->context())
        return false;
    const DocumentServices *services = documentServices(*m_revision->context());
    return services && services->bookBased(*m_revision->context());
}

const ReportItem *ModelReportController::root() const
{
    // A revision that left its context (undone, deleted) has no tree to show.
    if (!m_revision || !m_revision->context())
        return nullptr;
    return item(m_revision->root());
}

ReportController::ItemKind ModelReportController::kind(const ReportItem *item) const
{
    switch (baseItem(item)->type()) {
    case ItemType::root:
        return ItemKind::root;
    case ItemType::act:
        return ItemKind::act;
    case ItemType::scene:
        return ItemKind::scene;
    case ItemType::intExt:
        return ItemKind::sceneHeading;
    default:
        return ItemKind::other;
    }
}

const ReportItem *ModelReportController::parent(const ReportItem *item) const
{
    return ModelReportController::item(baseItem(item)->parent());
}

QList<const ReportItem *> ModelReportController::children(const ReportItem *item) const
{
    QList<const ReportItem *> result;
    for (const BaseItem *child = baseItem(item)->firstChild(); child; child = child->next())
        result.append(ModelReportController::item(child));
    return result;
}

std::optional<QString> ModelReportController::text(const ReportItem *item) const
{
    const Text *text = baseItem(item)->text();
    if (!text)
        return std::nullopt;
    return text->string();
}

QString ModelReportController::outlineText(const ReportItem *item) const
{
    const BaseItem *base = baseItem(item);
    if (base->type() != ItemType::act)
        return {};
    return static_cast<const Act *>(base)->outlineText();
}

QString ModelReportController::pageFor(const ReportItem *item) const
{
    if (!item || !m_pageLabels)
        return {};
    return m_pageLabels(*baseItem(item));
}

bool ModelReportController::contains(const ReportItem *who, const ReportElement *element) const
{
    if (!who || !element)
        return false;
    const BaseItem *item = baseItem(who);
    const ManagedObject *linked = object(element);
    if (dynamic_cast<const Charakter *>(linked))
        return item->bookCharacters().contains(linked);
    if (const auto *location = dynamic_cast<const Location *>(linked)) {
        // A location holds its sub-locations: a parent whose scenes all name one of its times of day or
        // rooms is where those scenes play, and its report lists them. A screenplay's scene plays at the
        // location its heading names.
        for (const Location *bound : item->bookLocations())
            if (isWithin(bound, location))
                return true;
        const auto *scene = dynamic_cast<const Scene *>(item);
        return scene && isWithin(scene->location(), location);
    }
    if (dynamic_cast<const Props *>(linked))
        return item->bookProps().contains(linked);
    return false;
}
