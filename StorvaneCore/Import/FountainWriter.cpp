#include "Import/FountainWriter.h"

#include "Import/ExportSource.h"
#include "Import/ExportText.h"
#include "Import/FountainSyntax.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using namespace FountainSyntax;

// The keys of the title page, line by line; lines past the last key repeat it.
const QStringList titleKeys{QStringLiteral("Title"),  QStringLiteral("Credit"),     QStringLiteral("Author"),
                            QStringLiteral("Source"), QStringLiteral("Draft date"), QStringLiteral("Contact"),
                            QStringLiteral("Notes")};

// A first line like this opens a title page.
const QRegularExpression &titleKeyPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9 ]*:"));
    return pattern;
}

// The text on one line, with every character that Fountain would take for markup escaped.
QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\':
        case u'*':
        case u'_':
            result += u'\\';
            result += c;
            break;
        case u'[':
            if (i > 0 && text.at(i - 1) == u'[')
                result += u'\\';
            result += c;
            break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                break;
            result += u' ';
            break;
        case u'\n':
        case 0x2028:
        case 0x2029:
            result += u' ';
            break;
        case 0:
            break;
        default:
            result += c;
        }
    }
    return result.trimmed();
}

// Whether a line, standing alone between empty lines, is read as something before the transition and
// cue rules look at it: a title key on the first line, a page break or synopsis, a section, a forced
// element, or a heading.
bool takenEarlier(const QString &line, bool firstLine)
{
    if (firstLine && titleKeyPattern().match(line).hasMatch())
        return true;
    if (!line.isEmpty() && QStringLiteral("=#!@>.").contains(line.front()))
        return true;
    return headingPattern().match(line).hasMatch();
}

bool readsAsTransition(const QString &line)
{
    return isUpperCase(line) && line.endsWith(QLatin1String("TO:"));
}

bool readsAsCue(const QString &line)
{
    QString name = line;
    if (name.endsWith(u'^'))
        name.chop(1);
    const qsizetype bracket = name.indexOf(u'(');
    if (bracket >= 0)
        name.truncate(bracket);
    return hasLetter(name) && isUpperCase(name);
}

class FountainText
{
public:
    QByteArray run(BaseItem *root)
    {
        if (root) {
            titlePage(*root);
            for (BaseItem *child = root->firstChild(); child; child = child->next())
                topLevel(*child);
        }
        // Paragraphs are parted by one empty line, and the last one ends in one as well.
        QString text = m_blocks.join(QStringLiteral("\n\n"));
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        return text.toUtf8();
    }

private:
    void titlePage(const BaseItem &root)
    {
        QStringList lines;
        for (BaseItem *page = root.firstChild(); page; page = page->next()) {
            if (page->type() != ItemType::titlePage)
                continue;
            for (BaseItem *title = page->firstChild(); title; title = title->next()) {
                const QString value = escaped(ExportText::plainText(*title));
                if (title->type() != ItemType::title || value.isEmpty())
                    continue;
                const QString &key = titleKeys.at(std::min(lines.size(), titleKeys.size() - 1));
                lines << key + QStringLiteral(": ") + value;
            }
        }
        if (!lines.isEmpty())
            add(lines.join(u'\n'));
    }

    void topLevel(const BaseItem &item)
    {
        switch (item.type()) {
        case ItemType::titlePage:
            break;
        case ItemType::act:
            for (BaseItem *child = item.firstChild(); child; child = child->next()) {
                if (child->type() == ItemType::actInfo)
                    paragraph(QStringLiteral("# ") + escaped(ExportText::plainText(*child)), *child);
                else
                    container(*child);
            }
            break;
        default:
            container(item);
        }
    }

    void container(const BaseItem &item)
    {
        if (item.type() != ItemType::scene) {
            element(item);
            return;
        }
        for (BaseItem *child = item.firstChild(); child; child = child->next())
            element(*child);
    }

    void element(const BaseItem &item)
    {
        switch (item.type()) {
        case ItemType::intExt:
            paragraph(heading(item), item);
            break;
        case ItemType::general:
            paragraph(general(item), item);
            break;
        case ItemType::statement:
            speech(item, false);
            break;
        case ItemType::dualStatement: {
            bool second = false;
            for (BaseItem *child = item.firstChild(); child; child = child->next()) {
                if (child->type() == ItemType::statement) {
                    speech(*child, second);
                    second = true;
                }
            }
            break;
        }
        default:
            break;
        }
    }

    QString heading(const BaseItem &item)
    {
        const QString text = escaped(ExportText::plainText(item));
        QString line = headingPattern().match(text).hasMatch() && !isFirstLineWithKey(text) ? text : u'.' + text;
        const QString number = static_cast<const IntExt &>(item).number();
        static const QRegularExpression writable(QStringLiteral("^[^#\\s]+$"));
        if (writable.match(number).hasMatch())
            line += QStringLiteral(" #") + number + u'#';
        return line;
    }

    QString general(const BaseItem &item)
    {
        const QString text = escaped(ExportText::plainText(item));
        if (item.templateItem() == u"Transition") {
            if (readsAsTransition(text) && !takenEarlier(text, firstLine()))
                return text;
            return u'>' + text;
        }
        if (item.alignment() == 1)
            return QStringLiteral("> ") + text + QStringLiteral(" <");
        if (text.isEmpty() || text.startsWith(u'~') || takenEarlier(text, firstLine()) || readsAsTransition(text))
            return u'!' + text;
        return text;
    }

    // A cue and its lines. The cue is forced when it would not read as one: not upper case, or with
    // nothing after it (the reader wants a line below a cue).
    void speech(const BaseItem &statement, bool dual)
    {
        QStringList lines;
        bool pageBreak = false;
        BaseItem *child = statement.firstChild();
        if (child && child->type() == ItemType::persona) {
            const QString cue = escaped(ExportText::plainText(*child));
            const bool plain = readsAsCue(cue) && child->next() && !takenEarlier(cue, firstLine());
            lines << (plain ? cue : u'@' + cue) + (dual ? QStringLiteral(" ^") : QString());
            pageBreak = child->hasPageBreak();
            child = child->next();
        }
        for (; child; child = child->next()) {
            const QString text = escaped(ExportText::plainText(*child));
            if (child->type() == ItemType::parenthetical && text.startsWith(u'('))
                lines << text;
            else if (child->type() == ItemType::dialog || child->type() == ItemType::parenthetical)
                // "~" keeps a line that would read as a parenthetical, a lyric or the speech's end.
                lines << (text.isEmpty() || text.startsWith(u'(') || text.startsWith(u'~') ? u'~' + text : text);
            else
                continue;
            pageBreak = pageBreak || child->hasPageBreak();
        }
        if (lines.isEmpty())
            return;
        add(lines.join(u'\n'));
        if (pageBreak)
            add(QStringLiteral("==="));
    }

    void paragraph(const QString &line, const BaseItem &item)
    {
        add(line);
        if (item.hasPageBreak())
            add(QStringLiteral("==="));
    }

    bool firstLine() const { return m_blocks.isEmpty(); }
    bool isFirstLineWithKey(const QString &line) const
    {
        return firstLine() && titleKeyPattern().match(line).hasMatch();
    }

    void add(const QString &block) { m_blocks << block; }

    QStringList m_blocks;
};

} // namespace

QByteArray fountainDocument(const ExportSource &source)
{
    return FountainText().run(source.rootItem());
}
