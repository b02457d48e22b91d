/*
 * Keeps one factory for each kind of column and makes columns from them, so the pane can ask for a
 * column without naming the class behind it. A factory has to be registered through setFactory()
 * before make() is called. Both column types share the same two templates, each with its own
 * stored factory.
 */
#include "WriteInspectorColumn.h"
#include "WriteOutlineColumn.h"

#include "Foundation/FatalError.h"

#include <QString>

#include <utility>

namespace {

// The factory each kind of column is made by; empty until its owner registers one.
template<class Column>
typename Column::Factory &factoryOf()
{
    // Built on first use, so a factory can be registered from another file's static initialiser
    // whatever order those run in.
    static typename Column::Factory factory;
    return factory;
}

// A new column from its factory; `name` says in the fatal error which column had none.
template<class Column>
std::unique_ptr<Column> makeColumn(const QString &name)
{
    const typename Column::Factory &factory = factoryOf<Column>();
    if (!factory)
        fatalError(QStringLiteral("The Write pane's %1 column has no factory").arg(name));
    return factory();
}

} // namespace

WriteOutlineColumn::~WriteOutlineColumn() = default;

WriteOutlineColumn::Factory WriteOutlineColumn::setFactory(Factory factory)
{
    // The old factory is handed back so that a caller can put it in again later.
    return std::exchange(factoryOf<WriteOutlineColumn>(), std::move(factory));
}

std::unique_ptr<WriteOutlineColumn> WriteOutlineColumn::make()
{
    return makeColumn<WriteOutlineColumn>(QStringLiteral("outline"));
}

WriteInspectorColumn::~WriteInspectorColumn() = default;

WriteInspectorColumn::Factory WriteInspectorColumn::setFactory(Factory factory)
{
    return std::exchange(factoryOf<WriteInspectorColumn>(), std::move(factory));
}

std::unique_ptr<WriteInspectorColumn> WriteInspectorColumn::make()
{
    return makeColumn<WriteInspectorColumn>(QStringLiteral("inspector"));
}

const std::map<SimpleToolbarItemIdentifier, QString> &WriteInspectorColumn::inspectors()
{
    // Built once and then shared, so the returned reference stays valid. The tabs notes and
    // generalNotes name the same screen.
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
