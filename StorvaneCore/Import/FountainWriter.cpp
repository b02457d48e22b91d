#include "Import/FountainWriter.h"

#include "Import/ExportSource.h"
#include "Import/ExportText.h"
#include "Import/FountainSyntax.h"
#include "Import/TextEmphasis.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Title.h"
#include "Text/TextUnits.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

using namespace FountainSyntax;

// A line "Key:" or "Key: value", as a title page has them.
const QRegularExpression &titleKeyPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z][A-Za-z0-9 ]*):"));
    return pattern;
}

// Whether the reader would open a title page with this first line of the script. The lines written
// below it are never indented, so only a key that title pages know does: "FADE IN:" stays as it is.
bool opensTitlePage(const QString &line)
{
    const QRegularExpressionMatch match = titleKeyPattern().match(line);
    return match.hasMatch() && isTitleKey(match.capturedView(1));
}

// The item's text as Fountain lines, one for each line of the text: trimmed, every character that
// Fountain would take for markup escaped, and the emphasis as markers. Within one paragraph a pair of
// markers may enclose line breaks; the lines of a title page are paragraphs of their own, which
// `LinePairs::apart` keeps from sharing a pair.
enum class LinePairs { across, apart };

QStringList markedLines(const BaseItem &item, LinePairs pairs = LinePairs::across)
{
    const QString text = ExportText::plainText(item);
    const std::vector<EmphasisRun> emphasis = TextEmphasis::emphasisOf(item);
    QStringList lines;
    QString joined;
    std::vector<EmphasisRun> joinedEmphasis;
    std::size_t firstRun = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !TextUnits::isLineBreak(text.at(i)))
            continue;
        const TextRange line{start, i - start};
        while (firstRun < emphasis.size() && emphasis[firstRun].range.end() <= line.location)
            ++firstRun;
        std::vector<EmphasisRun> inLine;
        for (std::size_t r = firstRun; r < emphasis.size() && emphasis[r].range.location < line.end(); ++r)
            inLine.push_back(emphasis[r]);
        const QStringView lineText = QStringView(text).mid(line.location, line.length);
        if (pairs == LinePairs::apart) {
            lines << writeEmphasis(lineText, TextEmphasis::within(inLine, line));
        } else {
            const EmphasisedText trimmed = TextEmphasis::trimmed(lineText.toString(), TextEmphasis::within(inLine, line));
            if (start > 0)
                joined += u'\n';
            for (EmphasisRun run : trimmed.emphasis) {
                run.range.location += joined.size();
                joinedEmphasis.push_back(run);
            }
            joined += trimmed.text;
        }
        if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (pairs == LinePairs::apart)
        return lines;
    return writeEmphasis(joined, joinedEmphasis).split(u'\n');
}

// The item's text as one Fountain line: its lines parted by blanks.
QString markedText(const BaseItem &item)
{
    QStringList lines = markedLines(item);
    lines.removeAll(QString());
    return lines.join(u' ');
}

// Whether a line, standing alone between empty lines, is read as something before the transition and
// cue rules look at it: a title key on the first line, a page break or synopsis, a section, a forced
// element, or a heading.
bool takenEarlier(const QString &line, bool firstLine)
{
    if (firstLine && opensTitlePage(line))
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
    // Each title under its own key when it has one: one line "Key: value", or the key alone and the
    // value's lines indented below it, as for a run of titles under one key. Titles without a key, and
    // a key that no title page knows, take the indented form under "Title" or their key, so that no
    // line is read as a key the title did not have.
    void titlePage(const BaseItem &root)
    {
        struct Entry
        {
            QString key; // "Title" for a title without a key of its own
            bool own = false;
            QStringList values;
        };
        std::vector<Entry> titles;
        for (BaseItem *page = root.firstChild(); page; page = page->next()) {
            if (page->type() != ItemType::titlePage)
                continue;
            for (BaseItem *title = page->firstChild(); title; title = title->next()) {
                if (title->type() != ItemType::title)
                    continue;
                QStringList values = markedLines(*title, LinePairs::apart);
                values.removeAll(QString());
                if (values.isEmpty())
                    continue;
                const QString key = static_cast<const Title *>(title)->key().simplified();
                const bool own = !key.contains(u':') && titleKeyPattern().match(key + u':').hasMatch();
                titles.push_back(Entry{own ? key : QStringLiteral("Title"), own, values});
            }
        }
        const auto sameRun = [&titles](std::size_t a, std::size_t b) {
            return b < titles.size() && titles[a].key == titles[b].key && titles[a].own == titles[b].own;
        };
        QStringList lines;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const Entry &entry = titles[i];
            const bool runGoesOn = i > 0 && sameRun(i - 1, i);
            if (entry.own && isTitleKey(entry.key) && entry.values.size() == 1 && !runGoesOn && !sameRun(i, i + 1)) {
                lines << entry.key + QStringLiteral(": ") + entry.values.front();
                continue;
            }
            if (!runGoesOn)
                lines << entry.key + u':';
            for (const QString &value : entry.values)
                lines << QStringLiteral("    ") + value;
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
                    paragraph(QStringLiteral("# ") + markedText(*child), *child);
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
        const QString text = markedText(item);
        QString line = headingPattern().match(text).hasMatch() && !opensTitlePageHere(text) ? text : u'.' + text;
        const QString number = static_cast<const IntExt &>(item).number();
        static const QRegularExpression writable(QStringLiteral("^[^#\\s]+$"));
        if (writable.match(number).hasMatch())
            line += QStringLiteral(" #") + number + u'#';
        return line;
    }

    QString general(const BaseItem &item)
    {
        if (item.templateItem() == u"Transition") {
            const QString text = markedText(item);
            if (readsAsTransition(text) && !takenEarlier(text, firstLine()))
                return text;
            return u'>' + text;
        }
        if (item.alignment() == 1)
            return QStringLiteral("> ") + markedText(item) + QStringLiteral(" <");
        // The lines of action; an empty line between two of them is a line of two blanks, as an empty
        // line would end the paragraph. The first is forced when it would read as something else, and so
        // is every further line that opens with a character that would: those lines do not stand after
        // an empty line.
        QStringList lines = markedLines(item);
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        while (!lines.isEmpty() && lines.front().isEmpty())
            lines.removeFirst();
        if (lines.isEmpty())
            return QStringLiteral("!");
        const QString &first = lines.front();
        if (first.startsWith(u'~') || takenEarlier(first, firstLine()) || readsAsTransition(first)
            || (lines.size() > 1 && readsAsCue(first)))
            lines.front().prepend(u'!');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines.at(i).isEmpty())
                lines[i] = QStringLiteral("  ");
            else if (QStringLiteral("=#!@>.~").contains(lines.at(i).front()))
                lines[i].prepend(u'!');
        }
        return lines.join(u'\n');
    }

    // A cue and its lines. The cue is forced when it would not read as one: not upper case, or with
    // nothing after it (the reader wants a line below a cue). A page break after a line inside the speech
    // stands on a line of its own there, where the speech goes on below it.
    void speech(const BaseItem &statement, bool dual)
    {
        QStringList lines;
        bool pageBreak = false;
        const auto breakIfDue = [&] {
            if (std::exchange(pageBreak, false))
                lines << QStringLiteral("===");
        };
        BaseItem *child = statement.firstChild();
        if (child && child->type() == ItemType::persona) {
            const QString cue = markedText(*child);
            const bool plain = readsAsCue(cue) && child->next() && !takenEarlier(cue, firstLine());
            lines << (plain ? cue : u'@' + cue) + (dual ? QStringLiteral(" ^") : QString());
            pageBreak = child->hasPageBreak();
            child = child->next();
        }
        for (; child; child = child->next()) {
            if (child->type() == ItemType::parenthetical) {
                breakIfDue();
                const QString text = markedText(*child);
                // "~" keeps a line that would read as a lyric, a page break or the speech's end.
                lines << (text.isEmpty() || text.startsWith(u'~') || isPageBreak(text) ? u'~' + text : text);
            } else if (child->type() == ItemType::dialog) {
                breakIfDue();
                lines << dialogueLines(*child);
            } else {
                continue;
            }
            pageBreak = child->hasPageBreak();
        }
        if (lines.isEmpty())
            return;
        add(lines.join(u'\n'));
        if (pageBreak)
            add(QStringLiteral("==="));
    }

    // The lines of a dialogue; an empty line between two lines of it is a line of two blanks. "~" keeps a
    // line that would read as a parenthetical, a lyric, a page break or the speech's end.
    static QStringList dialogueLines(const BaseItem &dialogue)
    {
        QStringList lines = markedLines(dialogue);
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        while (!lines.isEmpty() && lines.front().isEmpty())
            lines.removeFirst();
        if (lines.isEmpty())
            return {QStringLiteral("~")};
        for (QString &line : lines) {
            if (line.isEmpty())
                line = QStringLiteral("  ");
            else if (line.startsWith(u'(') || line.startsWith(u'~') || isPageBreak(line))
                line.prepend(u'~');
        }
        return lines;
    }

    void paragraph(const QString &line, const BaseItem &item)
    {
        add(line);
        if (item.hasPageBreak())
            add(QStringLiteral("==="));
    }

    bool firstLine() const { return m_blocks.isEmpty(); }
    bool opensTitlePageHere(const QString &line) const
    {
        return firstLine() && opensTitlePage(line);
    }

    void add(const QString &block) { m_blocks << block; }

    QStringList m_blocks;
};

} // namespace

QByteArray fountainDocument(const ExportSource &source)
{
    return FountainText().run(source.rootItem());
}
