#include "Reports/HeckelDiff.h"

#include "Services/StringUtilities.h"

#include <QHash>

#include <ostream>
#include <variant>
#include <vector>

namespace {

using Cardinality = HeckelDiff::Cardinality;

Cardinality stepped(Cardinality cardinality)
{
    return cardinality == Cardinality::zero ? Cardinality::one : Cardinality::many;
}

// One entry of the symbol table: how often its string occurs in each sequence, and the old positions
// that are not yet paired, in ascending order (`nextOld` is the first of them).
struct SymbolEntry
{
    Cardinality oldCardinality = Cardinality::zero;
    Cardinality newCardinality = Cardinality::zero;
    QList<qsizetype> olno;
    qsizetype nextOld = 0;
};

// The state of one position during the comparison: not yet paired (the index of its string's table
// entry), or paired with a position of the other sequence.
struct Symbol
{
    qsizetype entry;
};
struct Paired
{
    qsizetype position;
};
using Entry = std::variant<Symbol, Paired>;

} // namespace

QString HeckelDiff::Operation::toString() const
{
    switch (kind) {
    case Kind::inserted:
        return QStringLiteral("inserted(%1)").arg(index);
    case Kind::deleted:
        return QStringLiteral("deleted(%1)").arg(index);
    case Kind::moved:
        return QStringLiteral("moved(%1, %2)").arg(index).arg(to);
    case Kind::updated:
        return QStringLiteral("updated(%1)").arg(index);
    }
    return {};
}

void PrintTo(const HeckelDiff::Operation &operation, std::ostream *os)
{
    *os << operation.toString().toStdString();
}

void HeckelDiff::diff(const QStringList &old, const QStringList &now)
{
    std::vector<SymbolEntry> table;
    QHash<QString, qsizetype> entryOf;
    table.reserve(size_t(now.size() + old.size()));
    entryOf.reserve(now.size() + old.size());
    const auto entryFor = [&](const QString &string) {
        const auto found = entryOf.constFind(string);
        if (found != entryOf.constEnd())
            return *found;
        table.emplace_back();
        const qsizetype index = qsizetype(table.size()) - 1;
        entryOf.insert(string, index);
        return index;
    };

    // Passes 1 and 2: the table and the two entry arrays.
    std::vector<Entry> na;
    na.reserve(size_t(now.size()));
    for (const QString &string : now) {
        const qsizetype entry = entryFor(string);
        table[size_t(entry)].newCardinality = stepped(table[size_t(entry)].newCardinality);
        na.emplace_back(Symbol{entry});
    }
    std::vector<Entry> oa;
    oa.reserve(size_t(old.size()));
    for (qsizetype j = 0; j < old.size(); ++j) {
        const qsizetype entry = entryFor(old[j]);
        SymbolEntry &symbol = table[size_t(entry)];
        symbol.oldCardinality = stepped(symbol.oldCardinality);
        symbol.olno.append(j);
        oa.emplace_back(Symbol{entry});
    }

    // Pass 3: pair every string present in both, occurrence by occurrence in order. Heckel's
    // neighbour passes would pair nothing further after this: no string is left with unpaired
    // occurrences in both sequences.
    for (qsizetype i = 0; i < qsizetype(na.size()); ++i) {
        SymbolEntry &symbol = table[size_t(std::get<Symbol>(na[size_t(i)]).entry)];
        if (symbol.oldCardinality == Cardinality::zero || symbol.newCardinality == Cardinality::zero
            || symbol.nextOld >= symbol.olno.size())
            continue;
        const qsizetype j = symbol.olno[symbol.nextOld++];
        na[size_t(i)] = Paired{j};
        oa[size_t(j)] = Paired{i};
    }

    QList<Operation> result;
    // Deletions, and for each old position the number of deletions before it.
    std::vector<qsizetype> deleteOffsets(oa.size());
    qsizetype deletions = 0;
    for (qsizetype j = 0; j < qsizetype(oa.size()); ++j) {
        deleteOffsets[size_t(j)] = deletions;
        if (std::holds_alternative<Symbol>(oa[size_t(j)])) {
            result.append(Operation::deleted(j));
            ++deletions;
        }
    }
    // Insertions and moves. A paired element has moved when its new position is not where the
    // deletions and insertions before it would have shifted it to.
    qsizetype insertions = 0;
    for (qsizetype i = 0; i < qsizetype(na.size()); ++i) {
        if (const auto *paired = std::get_if<Paired>(&na[size_t(i)])) {
            const qsizetype j = paired->position;
            if (i != j - deleteOffsets[size_t(j)] + insertions)
                result.append(Operation::moved(j, i));
        } else {
            result.append(Operation::inserted(i));
            ++insertions;
        }
    }
    m_result = std::move(result);
}

void HeckelDiff::diff(const QString &oldString, const QString &newString)
{
    diff(StringUtilities::toArray(oldString), StringUtilities::toArray(newString));
}
