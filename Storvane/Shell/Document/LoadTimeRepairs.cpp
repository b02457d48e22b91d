#include "Shell/Document/LoadTimeRepairs.h"

#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/IdeaCollection.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Services/StringUtilities.h"

#include "ObjectStore/ObjectContext.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace LoadTimeRepairs {

namespace {

// Writes the replaced value through `set` only when it differs from the value read.
template<class Object, class Getter, class Setter>
void replaceIn(Object &object, Getter get, Setter set)
{
    const QString value = (object.*get)();
    if (value.isNull())
        return;
    const QString replaced = replacingPlaceholders(value);
    if (replaced != value)
        (object.*set)(replaced);
}

void replaceCardText(Card &card)
{
    CardContent *content = card.cardContent();
    if (!content || content->text().isNull())
        return;
    const std::optional<AttributedString> text = AttributedStringUtilities::toAttributedString(content->text());
    if (!text)
        return;
    const QString replaced = replacingPlaceholders(text->string());
    if (replaced != text->string())
        content->setText(AttributedStringUtilities::toSerializedString(AttributedString(replaced)));
}

} // namespace

QString replacingPlaceholders(const QString &string)
{
    // The string-table key ("EXAMPLE_DOCUMENT_" + the placeholder's key) is made by the string utilities.
    const StringUtilities::LocalizedText localized = [](const QString &key) { return locDirectly(key); };
    QString result = string;
    qsizetype from = 0;
    while (from < result.size()) {
        const qsizetype opening = result.indexOf(QStringLiteral("#{"), from);
        if (opening < 0)
            break;
        const auto found = StringUtilities::replacePlaceHolders(result.mid(opening), localized);
        if (!found || found->range.location != 0) {
            from = opening + 2; // an empty or unclosed placeholder stays
            continue;
        }
        result.replace(opening, found->range.length, found->text);
        from = opening + found->text.size();
    }
    return result;
}

void replaceTemplates(ObjectContext &context, Revision &revision, Root &root)
{
    root.replacePlaceHolders();
    for (Charakter *charakter : Charakter::find(&revision))
        replaceIn(*charakter, &Charakter::name, &Charakter::setName);
    for (Sociogram *sociogram : Sociogram::all(context)) {
        replaceIn(*sociogram, &Sociogram::name, &Sociogram::setName);
        replaceIn(*sociogram, &Sociogram::details, &Sociogram::setDetails);
        for (SociogramNode *node : sociogram->allNodes())
            replaceIn(*node, &SociogramNode::label, &SociogramNode::setLabel);
        for (SociogramRelation *relation : sociogram->allRelations())
            replaceIn(*relation, &SociogramRelation::name, &SociogramRelation::setName);
    }
    for (IdeaCollection *collection : IdeaCollection::all(revision)) {
        replaceIn(*collection, &IdeaCollection::name, &IdeaCollection::setName);
        replaceIn(*collection, &IdeaCollection::details, &IdeaCollection::setDetails);
    }
    for (Props *props : Props::find(revision))
        replaceIn(*props, &Props::name, &Props::setName);
    for (Card *card : Card::allCards(context)) {
        replaceIn(*card, &Card::title, &Card::setTitle);
        replaceCardText(*card);
    }
    for (Location *location : Location::find(revision)) {
        const QString name = location->name();
        if (name.isNull())
            continue;
        const QString replaced = replacingPlaceholders(name);
        if (replaced != name)
            location->setName(replaced.toUpper());
    }
    // The headings name their places only now that they are filled in: the scenes are linked to their
    // locations as typing those headings would have done. A book's section titles name no place.
    if (!root.bookBased()) {
        LocationSync::NameIndex index(revision);
        root.forSelfAndEachDescendant([&revision, &index](BaseItem &item) {
            auto *scene = dynamic_cast<Scene *>(&item);
            if (!scene || scene->location())
                return;
            // As in the editor, an empty heading makes no location (it would read as the unnamed one).
            const BaseItem *heading = scene->firstChild();
            while (heading && !dynamic_cast<const IntExt *>(heading))
                heading = heading->next();
            if (!heading || static_cast<const IntExt *>(heading)->isEmpty())
                return;
            LocationSync::createLocationsFor(*scene, revision, index);
        });
    }
}

Result<void, Failure> copyAssets(const QString &examplePackage, const QString &assetsFolder)
{
    const QDir source(QDir(examplePackage).filePath(QStringLiteral("assets")));
    if (!source.exists())
        return Failure(QStringLiteral("The example “%1” has no assets folder.").arg(QFileInfo(examplePackage).fileName()));
    std::optional<Failure> first;
    const QDir destination(assetsFolder);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isSymLink())
            continue;
        const QString target = destination.filePath(entry.fileName());
        if (QFileInfo::exists(target))
            continue;
        QFile file(entry.filePath());
        if (file.copy(target))
            continue;
        // The reason names the example's and the working copy's paths: the log's, not the writer's.
        logw(DebugRealm::important, QStringLiteral("Copying “%1” to “%2” failed: %3")
                                        .arg(entry.filePath(), target, file.errorString()));
        if (!first)
            first = Failure(QStringLiteral("The picture “%1” of the example could not be copied. The example "
                                           "opens without it; you can put a picture of your own in its place.")
                                .arg(entry.fileName()));
    }
    if (first)
        return *first;
    return {};
}

bool repairOlderVersionsOfDocument(ObjectContext &context)
{
    // Runs at every open over every revision: the names are read alone, and only a character whose name
    // changes comes into memory. (SQLite's upper() knows ASCII only: the names are compared here.)
    const auto needsRepair = [](const QVariant &value) {
        const QString name = value.toString();
        return !name.isNull() && name != name.toUpper();
    };
    bool changed = false;
    for (const auto &[charakter, name] :
         context.fetchValues(Charakter::fetchRequest(), QStringLiteral("name"), needsRepair)) {
        charakter->setName(name.toString().toUpper());
        changed = true;
    }
    return changed;
}

} // namespace LoadTimeRepairs
