#pragma once

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace ObjectStoreInternal {

// The parsed form of a predicate format. Operands that are values hold them as QVariant: nil is an
// invalid QVariant, numbers are qint64 or double, Booleans bool, strings QString.
struct PredicateOperand
{
    enum class Kind { KeyPath, Placeholder, Constant };
    Kind kind = Kind::Constant;
    QStringList keyPath;
    int placeholder = -1;
    QVariant constant;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct PredicateNode
{
    enum class Kind { And, Or, Not, Comparison, True, False };
    Kind kind = Kind::True;
    std::vector<std::shared_ptr<const PredicateNode>> children; // And, Or (two or more), Not (one)
    PredicateOperand left;
    ComparisonOperator op = ComparisonOperator::Equal;
    PredicateOperand right;
    int placeholderCount = 0; // in the whole tree, on the root
};

} // namespace ObjectStoreInternal
