/*
 * Makes, finds, searches and describes the props of a revision. Both find methods fetch from the
 * revision's context and pass the result through the same sort by name, so lists and lookups agree
 * on the order. Pictures are read through mediaAsArray(), which sorts them by their order value,
 * and orderMedia() renumbers them in just that sequence. The state is a stored number that
 * stateText() turns into a localized word, for display as well as for matches().
 */
#include "Model/Props.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/Fetching.h"
#include "Model/PlanningSort.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"

#include <algorithm>

namespace {

// Blanks and tabs trimmed at both ends (line breaks stay), then upper case.
QString trimmedUpper(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isBlank(text[start]))
        ++start;
    // The bound is start, so a text of nothing but blanks ends as an empty string.
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toUpper();
}

// By name; a null QString compares equal to "", so a nameless prop sorts as the empty name.
std::vector<Props *> propsByName(std::vector<Props *> props)
{
    // The sort is stable: props of equal name keep the order in which they came.
    std::stable_sort(props.begin(), props.end(),
                     [](const Props *a, const Props *b) { return QString::compare(a->name(), b->name()) < 0; });
    return props;
}

} // namespace

bool Props::matches(const QString &searchString) const
{
    // An empty search filters nothing, so each prop matches.
    if (searchString.isEmpty())
        return true;
    if (StringUtilities::contains(name(), searchString) || StringUtilities::contains(details(), searchString))
        return true;
    // A prop is also found through the character it belongs to, by that character's own search
    // rule.
    if (const Charakter *owner = charakter(); owner && owner->matches(searchString))
        return true;
    // The state has to be typed as its whole word, in either case and with blanks around it
    // allowed; a part of the word is not enough, unlike for name and details.
    const QString searched = trimmedUpper(searchString);
    if (searched == trimmedUpper(stateText()))
        return true;
    if (provided() && searched == loc(LocalizedString::ANALYZE_ACQUIRED))
        return true;
    // Picture labels come last and match on a part of the text; pictures without a label are
    // passed over.
    for (const PropsMedia *picture : mediaAsArray())
        if (!picture->label().isNull() && StringUtilities::contains(picture->label(), searchString))
            return true;
    return false;
}

Props *Props::find(const Revision &revision, const QString &uniqueId)
{
    if (!revision.context())
        return nullptr;
    // Ids are meant to be unique; among duplicates the first in name order answers, as in find(revision).
    const std::vector<Props *> matches = propsByName(Fetching::fetchAll<Props>(
        *revision.context(), QStringLiteral("revision == %@ and uniqueId == %@"), {&revision, uniqueId}));
    return matches.empty() ? nullptr : matches.front();
}

QString Props::stateText() const
{
    switch (state()) {
    case 1:
        return loc(LocalizedString::ANALYZE_PROPS_OLD);
    case 2:
        return loc(LocalizedString::ANALYZE_PROPS_BROKEN);
    // Any number but 1 and 2 reads as new, including the default 0.
    default:
        return loc(LocalizedString::ANALYZE_PROPS_NEW);
    }
}

std::vector<Props *> Props::find(const Revision &revision)
{
    return propsByName(Fetching::allIn<Props>(revision));
}

std::vector<PropsMedia *> Props::mediaAsArray() const
{
    // Sorting happens on each call, so a changed order value shows at the next call without
    // orderMedia().
    return PlanningSort::sortedByOrder(media().toVector());
}

std::vector<PropsLink *> Props::propsLinksAsArray() const
{
    return propsLinks().toVector();
}

std::vector<PropsScenes *> Props::propsScenesAsArray() const
{
    return scenes().toVector();
}

bool Props::contains(const Scene *scene) const
{
    for (const PropsScenes *use : scenes())
        if (use->scene() && use->scene() == scene)
            return true;
    return false;
}

Props *Props::create(Revision &revision)
{
    // Without a context there is nowhere to insert the prop, so the caller must be ready for null.
    if (!revision.context())
        return nullptr;
    Props *props = newProps(*revision.context(), &revision, loc(LocalizedString::DOCUMENT_PROPS_UNNAMED).toUpper());
    // The details start as an empty text, not a null one; the name is the localized placeholder in
    // upper case.
    props->setDetails(QString(""));
    return props;
}

void Props::orderMedia()
{
    // The present order is read first and then numbered from 0, which closes gaps: 0, 3, 7 becomes
    // 0, 1, 2. Pictures with equal values get distinct ones.
    PlanningSort::renumber(mediaAsArray());
}

QString Props::description() const
{
    return QStringLiteral("PROP ") + (name().isNull() ? QStringLiteral("-") : name())
        + StringUtilities::pointer(this);
}

static void describeProps(EntityBuilder &entity)
{
    entity.attribute("name", AttributeType::String);
    entity.attribute("details", AttributeType::String);
    entity.attribute("state", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("provided", AttributeType::Boolean).required().defaultValue(false);
    // The last argument names the relation on the other entity that points back here, so the two
    // declarations have to be renamed together.
    entity.toOne("charakter", "Charakter", "props");
    entity.toMany("media", "PropsMedia", "props");
    entity.toMany("propsLinks", "PropsLink", "props");
    entity.toMany("scenes", "PropsScenes", "props");
    entity.toMany("cards", "Card", "props");
    entity.toMany("baseItem", "BaseItem", "bookProps");
}
STORVANE_DEFINE_ENTITY(Props, "Props", describeProps)
STORVANE_REGISTER_ENTITY(documentModelName, Props)
