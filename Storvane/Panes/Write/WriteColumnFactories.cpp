#include "WriteInspectorColumn.h"
#include "WriteOutlineColumn.h"

#include "Foundation/FatalError.h"

#include <QString>

#include <utility>

namespace {

WriteOutlineColumn::Factory &outlineFactory()
{
    static WriteOutlineColumn::Factory factory;
    return factory;
}

WriteInspectorColumn::Factory &inspectorFactory()
{
    static WriteInspectorColumn::Factory factory;
    return factory;
}

} // namespace

WriteOutlineColumn::~WriteOutlineColumn() = default;

WriteOutlineColumn::Factory WriteOutlineColumn::setFactory(Factory factory)
{
    return std::exchange(outlineFactory(), std::move(factory));
}

std::unique_ptr<WriteOutlineColumn> WriteOutlineColumn::make()
{
    if (!outlineFactory())
        fatalError(QStringLiteral("The Write pane's outline column has no factory"));
    return outlineFactory()();
}

WriteInspectorColumn::~WriteInspectorColumn() = default;

WriteInspectorColumn::Factory WriteInspectorColumn::setFactory(Factory factory)
{
    return std::exchange(inspectorFactory(), std::move(factory));
}

std::unique_ptr<WriteInspectorColumn> WriteInspectorColumn::make()
{
    if (!inspectorFactory())
        fatalError(QStringLiteral("The Write pane's inspector column has no factory"));
    return inspectorFactory()();
}

const std::map<SimpleToolbarItemIdentifier, QString> &WriteInspectorColumn::inspectors()
{
    static const std::map<SimpleToolbarItemIdentifier, QString> table = {
        {SimpleToolbarItemIdentifier::text, QStringLiteral("Text")},
        {SimpleToolbarItemIdentifier::charactersx, QStringLiteral("WriteCharacters")},
        {SimpleToolbarItemIdentifier::cards, QStringLiteral("WriterCards")},
        {SimpleToolbarItemIdentifier::props, QStringLiteral("WriteProps")},
        {SimpleToolbarItemIdentifier::notes, QStringLiteral("WriteNotes")},
        {SimpleToolbarItemIdentifier::attributes, QStringLiteral("WriteAttributes")},
        {SimpleToolbarItemIdentifier::generalNotes, QStringLiteral("WriteNotes")},
        {SimpleToolbarItemIdentifier::locations, QStringLiteral("WriteLocations")},
    };
    return table;
}
