/*
 * Turns one-line strings into item trees and trees back into strings, so that a test can state and
 * compare a whole tree as text. Both directions use the same code table. Building walks the string
 * with a single cursor passed by reference: an opening parenthesis starts a recursive call for the
 * children, and the closing one returns to the level above. Describing follows the first-child and
 * next links and recurses in the same way.
 */
#include "TreeNotation.h"

#include "TestDocument.h"

#include "Model/BaseItem.h"
#include "Model/Text.h"

#include <QHash>

#include <stdexcept>

namespace TreeNotation {
namespace {

const QHash<QString, ItemType> &codes()
{
    static const QHash<QString, ItemType> table{
        {QStringLiteral("R"), ItemType::root},          {QStringLiteral("S"), ItemType::scene},
        {QStringLiteral("H"), ItemType::intExt},        {QStringLiteral("G"), ItemType::general},
        {QStringLiteral("P"), ItemType::persona},       {QStringLiteral("D"), ItemType::dialog},
        {QStringLiteral("Par"), ItemType::parenthetical}, {QStringLiteral("St"), ItemType::statement},
        {QStringLiteral("Dual"), ItemType::dualStatement}, {QStringLiteral("A"), ItemType::act},
        {QStringLiteral("AI"), ItemType::actInfo},      {QStringLiteral("TP"), ItemType::titlePage},
        {QStringLiteral("T"), ItemType::title},         {QStringLiteral("TC"), ItemType::tocContainer},
        {QStringLiteral("Toc"), ItemType::toc},         {QStringLiteral("F"), ItemType::figure},
        {QStringLiteral("Img"), ItemType::image},
    };
    return table;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')');
}

// Every level of the recursion moves the same `at`. On return it stands just past the closing
// parenthesis of this level, or at the end of the notation, and the caller goes on from there.
void parse(TestDocument &document, BaseItem *parent, const QString &notation, qsizetype &at)
{
    while (at < notation.size()) {
        const QChar c = notation.at(at);
        if (c == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        if (c == QLatin1Char(')')) {
            ++at;
            return;
        }
        qsizetype end = at;
        while (end < notation.size() && !isSeparator(notation.at(end)) && notation.at(end) != QLatin1Char(':'))
            ++end;
        const QString code = notation.mid(at, end - at);
        // An empty code ends here too. In "S (G)" the blank ends S, and the "(" after it starts a
        // kind without letters, so the parenthesis must directly follow the code or its text.
        if (!codes().contains(code))
            throw std::invalid_argument("unknown kind code " + code.toStdString());
        at = end;
        // Stays unset without a colon, whereas "G:" gives a text that is present but empty.
        std::optional<QString> text;
        if (at < notation.size() && notation.at(at) == QLatin1Char(':')) {
            ++at;
            end = at;
            while (end < notation.size() && !isSeparator(notation.at(end)))
                ++end;
            text = notation.mid(at, end - at).replace(QLatin1Char('_'), QLatin1Char(' '));
            at = end;
        }
        BaseItem *item = document.item(codes().value(code), text);
        TestDocument::append(parent, item);
        if (at < notation.size() && notation.at(at) == QLatin1Char('(')) {
            ++at;
            parse(document, item, notation, at);
        }
    }
}

// Searches the table by value. Each kind stands there once, so the unordered iteration of the hash
// cannot change the answer. A kind without a code gives "?", which build() refuses.
QString codeOf(ItemType type)
{
    for (auto it = codes().cbegin(); it != codes().cend(); ++it)
        if (it.value() == type)
            return it.key();
    return QStringLiteral("?");
}

} // namespace

void build(TestDocument &document, BaseItem *parent, const QString &notation)
{
    qsizetype at = 0;
    parse(document, parent, notation, at);
}

QString describeChildren(const BaseItem &item)
{
    QStringList parts;
    for (const BaseItem *child = item.firstChild(); child; child = child->next()) {
        QString part = codeOf(child->type());
        QString text = child->text() ? child->text()->string().value_or(QString()) : QString();
        // New headings of a screenplay start with the interior prefix; the notation leaves it out.
        if (child->type() == ItemType::intExt && text.startsWith(QLatin1String("INT. ")))
            text = text.mid(5);
        // A missing text and an empty one both leave the bare code. A heading "INT. BIG KITCHEN"
        // has lost its first five characters by now and comes out as "H:BIG_KITCHEN".
        if (!text.isEmpty())
            part += QLatin1Char(':') + text.replace(QLatin1Char(' '), QLatin1Char('_'));
        if (child->firstChild())
            part += QLatin1Char('(') + describeChildren(*child) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace TreeNotation
