/*
 * Flattens an export source's item tree into one text, either as UTF-8 bytes or as attributed
 * text. Both writers append to a local buffer while the tree is walked, so the visiting order is
 * the text order, and both give an empty result without a root item. The attributed writer first
 * turns breaks inside an item into line separators, leaving line feeds to end paragraphs.
 */
#include "Import/TextWriters.h"

#include "Import/ExportSource.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Scene.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

#include <algorithm>

namespace {

// The search starts at the item itself and climbs through its parents; null when no scene encloses
// it.
Scene *sceneContainer(BaseItem &item)
{
    for (BaseItem *walk = &item; walk; walk = walk->parent())
        if (auto *scene = dynamic_cast<Scene *>(walk))
            return scene;
    return nullptr;
}

// The item's text with each of its line breaks as a line separator: a line feed ends a paragraph in the
// RTF the text becomes, and the lines of one item are one paragraph.
AttributedString withLineSeparators(const AttributedString &string)
{
    const QString &plain = string.string();
    if (std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return TextUnits::isLineBreak(c); }))
        return string;
    MutableAttributedString lines(string);
    // Going backwards keeps the indexes still to visit valid after a removal, and means a line
    // feed is already replaced when the carriage return before it is reached. In "a\r\nb" index 2
    // becomes a separator, then index 1 is removed, leaving one break.
    for (qsizetype i = lines.length() - 1; i >= 0; --i) {
        const QChar c = lines.string().at(i);
        if (c == u'\r' && i + 1 < lines.length() && lines.string().at(i + 1) == QChar::LineSeparator)
            lines.remove({i, 1}); // the line feed after it is already one separator
        else if (TextUnits::isLineBreak(c) && c != QChar::LineSeparator)
            lines.replace({i, 1}, QString(QChar::LineSeparator));
    }
    return lines;
}

} // namespace

QByteArray plainTextDocument(const ExportSource &source)
{
    QString text;
    BaseItem *root = source.rootItem();
    if (!root)
        return {};
    bool firstScene = true;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<QString> string = item.textString()) {
            text += *string;
            text += u'\n';
        }
        if (item.type() == ItemType::scene) {
            if (!firstScene)
                text += QStringLiteral("\n\n");
            firstScene = false;
        }
    });
    return text.toUtf8();
}

AttributedString rtfText(const ExportSource &source)
{
    MutableAttributedString text;
    BaseItem *root = source.rootItem();
    if (!root)
        return text;
    const AttributedString lineFeed(QStringLiteral("\n"));
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<AttributedString> string = item.attributedString()) {
            text.append(withLineSeparators(*string));
            text.append(lineFeed);
        }
        // The heading's own text is already appended here, so the cast line lands right below it.
        // Returning ends only this item's visit, not the walk.
        if (item.type() != ItemType::intExt)
            return;
        Scene *scene = sceneContainer(item);
        if (!scene || !scene->showCastList())
            return;
        const QStringList cast = scene->allPersonasInside();
        if (cast.isEmpty())
            return;
        text.append(withTraits(u'(' + cast.join(QStringLiteral(", ")) + u')', preferredTraits(item)));
        text.append(lineFeed);
    });
    return text;
}
