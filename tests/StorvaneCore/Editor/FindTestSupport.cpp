#include "FindTestSupport.h"

#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace FindTestSupport {
namespace {

ItemType kindOf(const QString &code)
{
    static const QHash<QString, ItemType> codes{
        {QStringLiteral("S"), ItemType::scene},         {QStringLiteral("H"), ItemType::intExt},
        {QStringLiteral("G"), ItemType::general},       {QStringLiteral("P"), ItemType::persona},
        {QStringLiteral("D"), ItemType::dialog},        {QStringLiteral("Par"), ItemType::parenthetical},
        {QStringLiteral("St"), ItemType::statement},    {QStringLiteral("A"), ItemType::act},
        {QStringLiteral("AI"), ItemType::actInfo},
    };
    if (!codes.contains(code))
        throw std::invalid_argument("unknown kind code " + code.toStdString());
    return codes.value(code);
}

void build(ObjectContext &context, Revision &revision, const QString &outline)
{
    static const QRegularExpression line(QString::fromUtf8(R"re(^( *)(\w+)(?: "(.*)")?$)re"));
    DocumentServices &services = requiredDocumentServices(context);
    std::vector<BaseItem *> parents{static_cast<BaseItem *>(revision.root())};
    for (const QString &text : outline.split(u'\n', Qt::SkipEmptyParts)) {
        if (text.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || match.captured(1).size() % 2 != 0)
            throw std::invalid_argument("bad outline line: " + text.toStdString());
        const size_t depth = match.captured(1).size() / 2;
        if (depth + 1 > parents.size())
            throw std::invalid_argument("outline line too deep: " + text.toStdString());
        parents.resize(depth + 1);
        ItemCreation creation;
        if (match.lastCapturedIndex() >= 3)
            creation.text = match.captured(3);
        BaseItem *item = services.createItem(context, &revision, kindOf(match.captured(2)), creation);
        // The heading's prefix is what the notation writes.
        if (creation.text && item->text())
            item->text()->replace(*creation.text, std::nullopt, std::nullopt, std::nullopt);
        parents.back()->append(*item);
        parents.push_back(item);
    }
}

} // namespace

EditorController &FindFixture::openOutline(const QString &outline, int furtherRevisions, const QString &templateName)
{
    EditorTestSupport::DocumentSpec spec;
    spec.templateName = templateName;
    spec.script.reset();
    spec.edit = [outline, furtherRevisions](ObjectContext &context, const std::vector<Revision *> &revisions) {
        build(context, *revisions.front(), outline);
        Revision *last = revisions.front();
        for (int i = 0; i < furtherRevisions; ++i)
            last = last->copyToNewRevision(QSizeF(612, 792)).value();
    };
    controller = &open(spec);
    return *controller;
}

BaseItem &FindFixture::item(ItemType type, int n) const
{
    int seen = 0;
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
