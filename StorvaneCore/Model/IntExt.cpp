/*
 * Recognizes, removes and inserts the interior or exterior prefix at the start of a scene heading.
 * The prefix texts are localized and apply only where hasPrefixTexts finds a script template item
 * with the flag; elsewhere they are empty, which the methods comparing against them have to allow
 * for. Changes go through set, which clears the old prefix with deletePrefix before it inserts the
 * new one, and canonize calls set only when no prefix is recognized.
 */
#include "Model/IntExt.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/ItemSelection.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/StringUtilities.h"
#include "Text/TextUnits.h"

#include <QStringList>

#include <algorithm>

static void describeIntExt(EntityBuilder &entity)
{
    entity.attribute("number", AttributeType::String);
    entity.attribute("color", AttributeType::Integer64).required().defaultValue(qint64(0)).rarelySet();
    entity.attribute("showColor", AttributeType::Boolean).required().defaultValue(false).rarelySet();
    entity.attribute("label", AttributeType::String).rarelySet();
    entity.attribute("mark", AttributeType::String).rarelySet();
}
STORVANE_DEFINE_ENTITY(IntExt, "IntExt", describeIntExt)
STORVANE_REGISTER_ENTITY(documentModelName, IntExt)

namespace {

bool startsIgnoringCase(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

QString IntExt::staticPrefix() const
{
    const QString text = textString().value_or(QString());
    // The combined prefix is tried first: with "INT." and "INT./EXT." as texts, a combined heading
    // also starts with the interior one and would be taken for it.
    if (startsIgnoringCase(text, _INTEXT()))
        return _INTEXT();
    if (startsIgnoringCase(text, _INT()))
        return _INT();
    return _EXT();
}

std::optional<QString> IntExt::sanitized() const
{
    const std::optional<QString> text = textString();
    if (!text)
        return std::nullopt;
    // Only a hyphen with a blank on both sides separates parts. "int. yard -  night" splits into
    // "INT. YARD" and " NIGHT", and becomes "INT. YARD - NIGHT".
    QStringList parts = text->toUpper().split(QStringLiteral(" - "));
    for (QString &part : parts)
        part = part.trimmed();
    return parts.join(QStringLiteral(" - "));
}

namespace {

// Whether the heading's prefixes are the localized texts: a screenplay's heading whose template item
// has the interior/exterior flag.
bool hasPrefixTexts(const IntExt &heading)
{
    // The order of the tests matters: the context is checked before it is dereferenced, and
    // hasTemplate is asked before documentTemplate is called below.
    if (!heading.context() || heading.templateItem().isEmpty() || bookBased(*heading.context())
        || !hasTemplate(*heading.context()))
        return false;
    const std::shared_ptr<TemplateItem> item =
        documentTemplate(*heading.context()).findItemByNameOrExtends(heading.templateItem());
    return item && item->hasIntExt;
}

QString prefixText(const IntExt &heading, LocalizedString key)
{
    return hasPrefixTexts(heading) ? loc(key).toUpper() : QString();
}

} // namespace

QStringList IntExt::prefixesLongestFirst() const
{
    // Three empty entries instead of an empty list, so the positions mean the same in both cases.
    if (!hasPrefixTexts(*this))
        return {QString(), QString(), QString()};
    return {loc(LocalizedString::WRITE_DOCUMENT_INTERIOR_EXTERIOR).toUpper(),
            loc(LocalizedString::WRITE_DOCUMENT_INTERIOR).toUpper(),
            loc(LocalizedString::WRITE_DOCUMENT_EXTERIOR).toUpper()};
}

QString IntExt::_INT() const
{
    return prefixText(*this, LocalizedString::WRITE_DOCUMENT_INTERIOR);
}

QString IntExt::_EXT() const
{
    return prefixText(*this, LocalizedString::WRITE_DOCUMENT_EXTERIOR);
}

QString IntExt::_INTEXT() const
{
    return prefixText(*this, LocalizedString::WRITE_DOCUMENT_INTERIOR_EXTERIOR);
}

bool IntExt::isPrefixOnly() const
{
    const std::optional<QString> text = textString();
    if (!text)
        return false;
    // Apart from case the match is exact, so a single further character, even a blank, makes this
    // false. Where the prefix texts are empty, an empty heading counts as prefix only.
    const QString upper = text->toUpper();
    return upper == _INT() || upper == _EXT() || upper == _INTEXT();
}

bool IntExt::isInt() const
{
    // Also true for a combined heading whose text begins with the interior one, so ask isIntExt
    // first to tell them apart. An empty prefix text matches any heading that has text.
    const std::optional<QString> text = textString();
    return text && text->toUpper().startsWith(_INT());
}

bool IntExt::isExt() const
{
    const std::optional<QString> text = textString();
    return text && text->toUpper().startsWith(_EXT());
}

bool IntExt::isIntExt() const
{
    const std::optional<QString> text = textString();
    return text && text->toUpper().startsWith(_INTEXT());
}

void IntExt::deleteWithHeuristic(const std::optional<QString> &revisionId)
{
    Text *current = text();
    if (!current || !current->string())
        return;
    const QString string = *current->string();
    // "Int. House" has its full stop at index 3, so the first four characters go and " House" is
    // left for the step below. "Old mill." meets a blank first and keeps everything.
    for (qsizetype i = 0; i < string.size(); ++i) {
        if (string.at(i) == QLatin1Char(' '))
            break;
        if (string.at(i) == QLatin1Char('.')) {
            // The loop counts UTF-16 units while the range counts characters, hence the conversion
            // of the end position.
            current->replace(QString(QLatin1String("")), std::nullopt,
                             CharacterRange{0, TextUnits::characterIndex(string, i + 1)}, revisionId);
            break;
        }
    }
    // Reads the text again because the replacement above may have changed it. This step also runs
    // when no full stop was found, so a leading blank goes in either case.
    if (current->string().value_or(QString()).startsWith(QLatin1Char(' ')))
        current->replace(QString(QLatin1String("")), std::nullopt, CharacterRange{0, 1}, revisionId);
}

void IntExt::deletePrefix(const std::optional<QString> &revisionId)
{
    Text *current = text();
    if (!current)
        return;
    // Combined prefix first, or removing "INT." from "INT./EXT. YARD" would leave "/EXT. YARD".
    // The text is read anew in each round, since an earlier round may have shortened it.
    for (const QString &prefix : {_INTEXT(), _INT(), _EXT()}) {
        if (prefix.isEmpty())
            continue;
        if (startsIgnoringCase(current->string().value_or(QString()), prefix))
            current->replace(QString(QLatin1String("")), std::nullopt,
                             CharacterRange{0, TextUnits::characterCount(prefix)}, revisionId);
    }
}

QString IntExt::removePrefix(const QString &string)
{
    // There is no heading item to ask in a static method, so the localized texts are used
    // directly, whatever the template says.
    QStringList prefixes{loc(LocalizedString::WRITE_DOCUMENT_INTERIOR).toLower(),
                         loc(LocalizedString::WRITE_DOCUMENT_EXTERIOR).toLower(),
                         loc(LocalizedString::WRITE_DOCUMENT_INTERIOR_EXTERIOR).toLower()};
    // The longest first: "int./ext. yard" must lose the whole combined prefix, not only "int.".
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QString lower = string.toLower();
    // The match is made on the lower-case copy, but the cut is made in the original, so the rest
    // keeps its case. The prefix length goes through characters because the original may need a
    // different number of UTF-16 units.
    for (const QString &prefix : prefixes)
        if (!prefix.isEmpty() && lower.startsWith(prefix))
            return string.mid(TextUnits::utf16Offset(string, TextUnits::characterCount(prefix)));
    return string;
}

void IntExt::set(const QString &type, const std::optional<QString> &revisionId)
{
    // This item supplies only the style of the prefix; the prefix texts depend on the heading's
    // own template item. Without it the method returns before touching the text, so the old prefix
    // stays too.
    const std::shared_ptr<TemplateItem> headingItem =
        context() && hasTemplate(*context())
            ? documentTemplate(*context()).findItemByNameOrExtends(QStringLiteral("IntExt"))
            : nullptr;
    if (!headingItem)
        return;
    // Must come before the insertion, or the heading would carry two prefixes. It also comes
    // before the type is examined, which is why an unknown type still loses its prefix.
    deletePrefix(revisionId);
    QString prefix;
    if (type == QLatin1String("Interior"))
        prefix = _INT();
    else if (type == QLatin1String("Exterior"))
        prefix = _EXT();
    else if (type == QLatin1String("Interior/Exterior"))
        prefix = _INTEXT();
    else
        return;
    if (!text() || !text()->attributedString())
        fatalError(QStringLiteral("A scene heading without text"));
    if (prefix.isEmpty())
        return;
    // The prefix takes the plain style of the heading template item, whatever the text it precedes
    // looks like.
    const Traits style(*headingItem, bookBased());
    // The empty range at position 0 makes this an insertion in front of the existing text.
    text()->replace(std::nullopt, AttributedString(StringUtilities::with(prefix, style.characterTraits())),
                    CharacterRange{0, 0}, revisionId);
}

void IntExt::canonize(const std::optional<QString> &revisionId)
{
    // With empty prefix texts, a heading that has text already passes isInt and stays unchanged.
    // One without text fails all three tests and goes on to set.
    if (!isInt() && !isExt() && !isIntExt())
        set(QStringLiteral("Interior"), revisionId);
}

void IntExt::destroy(const ItemSelection &selection)
{
    if (!selection.startItem())
        fatalError(QStringLiteral("A selection without start item"));
    // The heading also stays when anything follows the prefix, so only an abandoned bare prefix is
    // removed.
    if (selection.startItem() == this || !isPrefixOnly())
        return;
    BaseItem::destroy();
}
