/*
 * Finds items of an opened outline by kind or exact text, and turns the controller's selection
 * into a short string that a test can compare with a literal. Lookups and selection calls go
 * through the controller pointer that openOutline sets, so openOutline must run first; a second
 * call points them at the newer document.
 */
#include "FindTestSupport.h"

#include "Model/BaseItem.h"
#include "Selection/Selection.h"

#include <stdexcept>

namespace FindTestSupport {

EditorController &FindFixture::openOutline(const QString &outline, int furtherRevisions, const QString &templateName)
{
    controller = &open(EditorTestSupport::outlineDocument(outline, furtherRevisions, templateName));
    return *controller;
}

BaseItem &FindFixture::item(ItemType type, int n) const
{
    int seen = 0;
    // The count rises only for items of the wanted type, because && skips the increment otherwise.
    // With n = 1 the first match compares 0 and raises seen to 1, and the second match is taken.
    BaseItem *found = findItem(*controller, [&](BaseItem &each) { return each.type() == type && seen++ == n; });
    if (!found)
        throw std::invalid_argument("no such item");
    return *found;
}

BaseItem &FindFixture::itemWithText(const QString &text) const
{
    BaseItem *found = findItem(*controller, [&](BaseItem &each) { return each.textString() == text; });
    if (!found)
        throw std::invalid_argument("no item with text " + text.toStdString());
    return *found;
}

QString FindFixture::textOf(const BaseItem &item)
{
    return item.textString().value_or(QStringLiteral("<none>"));
}

QString FindFixture::selectionText() const
{
    const Selection &selection = controller->selection();
    if (!selection.exists())
        return QStringLiteral("-");
    BaseItem *start = selection.startItem();
    BaseItem *end = selection.endItem();
    if (start != end)
        return QStringLiteral("(%1[%2])->(%3[%4])")
            .arg(textOf(*start)).arg(selection.startOffset()).arg(textOf(*end)).arg(selection.endOffset());
    if (selection.startOffset() == selection.endOffset())
        return QStringLiteral("%1[%2]").arg(textOf(*start)).arg(selection.startOffset());
    return QStringLiteral("%1[%2,%3]").arg(textOf(*start)).arg(selection.startOffset()).arg(selection.endOffset());
}

void FindFixture::select(BaseItem &start, qsizetype startOffset, BaseItem &end, qsizetype endOffset)
{
    controller->selection().set(start, startOffset, end, endOffset);
    settle();
}

} // namespace FindTestSupport
