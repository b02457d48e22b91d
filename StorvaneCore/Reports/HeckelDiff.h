#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Compares two sequences of strings with Paul Heckel's symbol-table method (1978) and lists the
// operations that turn the old sequence into the new one. Linear in the lengths of both sequences.
//
// Strings are paired only with equal strings: the symbol table is keyed by the string itself. Every
// string that occurs in both sequences is paired occurrence by occurrence in order (its first new
// occurrence with its first old one, and so on); surplus occurrences are insertions or deletions.
class HeckelDiff
{
public:
    struct Operation
    {
        enum class Kind {
            inserted, // `index`: the element at this position of the new sequence is new
            deleted,  // `index`: the element at this position of the old sequence is gone
            moved,    // `index` in the old sequence now stands at `to` in the new one
            updated,  // `index` of the new sequence is paired with a different old string; never
                      // produced here, since only equal strings are paired
        };

        Kind kind = Kind::inserted;
        qsizetype index = 0;
        qsizetype to = 0; // moved only

        static Operation inserted(qsizetype index) { return {Kind::inserted, index, 0}; }
        static Operation deleted(qsizetype index) { return {Kind::deleted, index, 0}; }
        static Operation moved(qsizetype from, qsizetype to) { return {Kind::moved, from, to}; }
        static Operation updated(qsizetype index) { return {Kind::updated, index, 0}; }

        bool operator==(const Operation &) const = default;
        // "inserted(2)", "moved(1, 0)" ...
        QString toString() const;
    };

    // How often a string was seen in one sequence, saturating at many.
    enum class Cardinality { zero, one, many };

    // The operations of the last comparison: every deletion first, in ascending old position; then
    // for each new position in ascending order its insertion or its move.
    const QList<Operation> &result() const { return m_result; }
    void setResult(QList<Operation> result) { m_result = std::move(result); }

    // Each comparison replaces the result of the previous one.
    void diff(const QStringList &old, const QStringList &now);
    // Compares the characters (grapheme clusters) of two texts.
    void diff(const QString &oldString, const QString &newString);

private:
    QList<Operation> m_result;
};

// So that test failures show the operations.
void PrintTo(const HeckelDiff::Operation &operation, std::ostream *os);
