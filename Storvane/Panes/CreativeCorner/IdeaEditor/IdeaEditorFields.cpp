/*
 * Builds the closures that carry a card's attributes into the inspector's text and back. Each
 * getter or setter keeps just its attribute name, flag or functions and resolves the selected
 * object anew at every call, so one closure serves a whole selection. A getter answers nullopt for
 * an object of the wrong kind, which is distinct from the empty string of a card that has no link
 * or content; a setter then returns without writing. Geometry texts pass through numberText both
 * when read and when validated, so equal numbers give equal texts.
 */
#include "Panes/CreativeCorner/IdeaEditor/IdeaEditorFields.h"

#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/Charakter.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AttributedStringUtilities.h"
#include "Text/AttributedString.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A missing object and one of another entity both come out as null, so the callers need a single
// check.
Card *ideaFieldsCard(const SelectedObject &object)
{
    return dynamic_cast<Card *>(AttributeFields::objectOf(object));
}

// The text parsed as a decimal integer: absent or unparsable text is 0.
qint64 ideaFieldsInteger(const std::optional<QString> &value)
{
    if (!value)
        return 0;
    bool ok = false;
    // The whole text must be an integer: " 7 " gives 7, while "12.5" or a number beyond 64 bits
    // fails and gives 0, not a truncated value.
    const qint64 number = value->trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

// A card's link to one object as the object's unique id: empty for none.
template <typename Linked>
ObjGetter ideaFieldsLinkReader(Linked *(*linkOf)(const Card &))
{
    // linkOf is a plain function pointer, so the callers pass lambdas without captures and must
    // name the linked type, which cannot be deduced from a lambda.
    return [linkOf](const SelectedObject &object) -> std::optional<QString> {
        const Card *card = ideaFieldsCard(object);
        if (!card)
            return std::nullopt;
        const Linked *linked = linkOf(*card);
        return linked ? linked->uniqueId() : QString();
    };
}

// Links the card to the object `find` answers for the unique id; an empty id, or one that names no
// object, unlinks it.
template <typename Linked>
ObjSetter ideaFieldsLinkWriter(Linked *(*find)(Card &, const QString &), void (*link)(Card &, Linked *))
{
    return [find, link](const SelectedObject &object, const std::optional<QString> &value) {
        Card *card = ideaFieldsCard(object);
        if (!card)
            return;
        // find is not asked about an empty id. Its null answer for an unknown id goes to link just
        // as the empty id does, so a stale id clears the old link instead of keeping it.
        link(*card, value && !value->isEmpty() ? find(*card, *value) : nullptr);
    };
}

// Lets the inner validator decide the value and then rewrites its answer as numberText does.
// Without this step an accepted "150.0" would differ as text from the "150" the getter shows, and
// would count as a change.
class IdeaFieldsNumericValidator final : public Validator
{
public:
    explicit IdeaFieldsNumericValidator(std::shared_ptr<const Validator> inner) : m_inner(std::move(inner)) { }
    QString validate(const QString &value) const override
    {
        return IdeaEditorFields::numberText(InspectorNumbers::doubleValue(m_inner->validate(value)));
    }

private:
    std::shared_ptr<const Validator> m_inner;
};

} // namespace

namespace IdeaEditorFields {

ObjGetter integer(const QString &attribute)
{
    return [attribute](const SelectedObject &object) -> std::optional<QString> {
        const ManagedObject *managed = AttributeFields::objectOf(object);
        if (!managed)
            return std::nullopt;
        // An attribute without a value converts to 0, so it shows as "0" and not as an empty
        // field.
        return QString::number(managed->value(attribute).toLongLong());
    };
}

ObjSetter integerWriter(const QString &attribute)
{
    return [attribute](const SelectedObject &object, const std::optional<QString> &value) {
        if (ManagedObject *managed = AttributeFields::objectOf(object))
            managed->setValue(QVariant(ideaFieldsInteger(value)), attribute);
    };
}

QString numberText(double value)
{
    // Rounding to float comes first because the attribute is stored in that precision; a typed
    // double and its stored form then compare alike. NaN and infinity become 0.
    const float single = std::isfinite(value) ? float(value) : 0.0f;
    // The bound keeps the cast to qint64 well within range. 150.0 equals its truncation and gives
    // "150"; 12.5 truncates to 12 and takes the other branch; -0.0 gives "0", without a sign.
    if (std::isfinite(single) && single == std::trunc(single) && std::fabs(single) < 1e15f)
        return QString::number(qint64(single));
    // The fewest digits that read back as exactly this value, so parsing the text and rounding to
    // float returns the same number.
    return QString::number(double(single), 'g', QLocale::FloatingPointShortest);
}

std::shared_ptr<const Validator> numeric(std::shared_ptr<const Validator> validator)
{
    return std::make_shared<IdeaFieldsNumericValidator>(std::move(validator));
}

ObjGetter geometry(const QString &attribute)
{
    return [attribute](const SelectedObject &object) -> std::optional<QString> {
        const Card *card = ideaFieldsCard(object);
        if (!card)
            return std::nullopt;
        return numberText(card->value(attribute).toFloat());
    };
}

ObjSetter geometryWriter(const QString &attribute)
{
    return [attribute](const SelectedObject &object, const std::optional<QString> &value) {
        if (Card *card = ideaFieldsCard(object)) {
            const double number = InspectorNumbers::doubleValue(value.value_or(QStringLiteral("0")));
            // Stored as a float variant, so the getter's toFloat gets back exactly what was
            // written.
            card->setValue(QVariant(std::isfinite(number) ? float(number) : 0.0f), attribute);
        }
    };
}

ObjGetter contentText()
{
    return [](const SelectedObject &object) -> std::optional<QString> {
        const Card *card = ideaFieldsCard(object);
        if (!card)
            return std::nullopt;
        const CardContent *content = card->cardContent();
        // A card without content is still a card, so it reads as empty text and not as nullopt.
        if (!content)
            return QString();
        return CardContent::asRtf(content->text());
    };
}

ObjSetter contentTextWriter()
{
    return [](const SelectedObject &object, const std::optional<QString> &value) {
        Card *card = ideaFieldsCard(object);
        if (!card || !card->cardContent())
            return;
        card->cardContent()->setText(value.value_or(QString()));
    };
}

ObjGetter charakter()
{
    return ideaFieldsLinkReader<Charakter>([](const Card &card) { return card.charakter(); });
}

ObjSetter charakterWriter()
{
    // A card outside any revision has nowhere to look, so find answers null and the link is
    // cleared.
    return ideaFieldsLinkWriter<Charakter>(
        [](Card &card, const QString &id) { return card.revision() ? Charakter::find(card.revision(), id) : nullptr; },
        [](Card &card, Charakter *chosen) { card.setCharakter(chosen); });
}

ObjGetter props()
{
    return ideaFieldsLinkReader<Props>([](const Card &card) { return card.props(); });
}

ObjSetter propsWriter()
{
    return ideaFieldsLinkWriter<Props>(
        [](Card &card, const QString &id) { return card.revision() ? Props::find(*card.revision(), id) : nullptr; },
        [](Card &card, Props *chosen) { card.setProps(chosen); });
}

ObjGetter scene()
{
    return ideaFieldsLinkReader<Scene>([](const Card &card) { return card.scene(); });
}

ObjSetter sceneWriter()
{
    // Scene::find takes the context by reference, hence the null test before it is dereferenced.
    return ideaFieldsLinkWriter<Scene>(
        [](Card &card, const QString &id) { return card.context() ? Scene::find(*card.context(), id) : nullptr; },
        [](Card &card, Scene *chosen) { card.setScene(chosen); });
}

ObjSetter sizeWriter()
{
    return [](const SelectedObject &object, const std::optional<QString> &value) {
        Card *card = ideaFieldsCard(object);
        if (!card)
            return;
        card->setSize(ideaFieldsInteger(value));
        if (CardContent *content = card->cardContent())
            content->makeRtf();
        // Comes last because it is handed no size: the new one must already be stored, and plain
        // content already converted.
        card->applySize();
    };
}

ObjSetter yearWriter(bool firstYear)
{
    return [firstYear](const SelectedObject &object, const std::optional<QString> &value) {
        Card *card = ideaFieldsCard(object);
        if (!card)
            return;
        const qint64 typed = ideaFieldsInteger(value);
        // Read before either setter runs, since the first write could replace the very year still
        // needed. With 1900 to 1950 stored, typing 1980 as the first year gives typed 1980 and
        // other 1950, so 1950 to 1980 is written; typing -5 gives 0 to 1950.
        const qint64 other = firstYear ? card->lastYear() : card->firstYear();
        card->setFirstYear(std::max<qint64>(0, std::min(typed, other)));
        card->setLastYear(std::min<qint64>(6000, std::max(typed, other)));
    };
}

ObjSetter timelineTitleWriter(std::function<double(const Card &, const QString &)> delta)
{
    return [delta = std::move(delta)](const SelectedObject &object, const std::optional<QString> &value) {
        Card *card = ideaFieldsCard(object);
        if (!card)
            return;
        const QString title = value.value_or(QString());
        // Measured before setTitle, because delta compares the new title with the one the card
        // still holds; afterwards the difference would be 0.
        const float d = float(delta(*card, title));
        card->setTitle(title);
        // Half the growth goes to the left. With x 100, width 200 and d 40 the bar moves to x 80
        // and width 240, and its centre stays at 200.
        card->setX(card->x() + d * -0.5f);
        card->setWidth(card->width() + d);
    };
}

} // namespace IdeaEditorFields
