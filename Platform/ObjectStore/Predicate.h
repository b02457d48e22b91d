#pragma once

#include "Foundation/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <vector>

class ManagedObject;

namespace ObjectStoreInternal {
struct PredicateNode;
}

// A value bound to a %@ placeholder: an object, nil, a string, a number, a Boolean, a date or bytes.
// Arguments are values in the predicate's tree, never text spliced into the format.
class PredicateArgument
{
public:
    PredicateArgument(std::nullptr_t) { }
    // Any entity class; a template so that a pointer to a class whose declaration is not visible fails
    // to compile instead of turning into a Boolean.
    template<class T>
    PredicateArgument(T *object)
        : m_value(objectValue(static_cast<const ManagedObject *>(object)))
    {
    }
    PredicateArgument(const QString &value)
        : m_value(value)
    {
    }
    PredicateArgument(const char *) = delete; // say QStringLiteral
    PredicateArgument(qint64 value)
        : m_value(value)
    {
    }
    PredicateArgument(int value)
        : m_value(qint64(value))
    {
    }
    PredicateArgument(double value)
        : m_value(value)
    {
    }
    PredicateArgument(bool value)
        : m_value(value)
    {
    }
    PredicateArgument(const QDateTime &value)
        : m_value(value)
    {
    }
    PredicateArgument(const QByteArray &value)
        : m_value(value)
    {
    }

    // A ManagedObject * for objects, an invalid QVariant for nil.
    const QVariant &value() const { return m_value; }

private:
    static QVariant objectValue(const ManagedObject *object);
    QVariant m_value;
};

// A filter in the small predicate format:
//     "revision == %@ and charakter == %@"      "(previous == nil) AND (revision == %@)"
// Operands are key paths (a.b.c through to-one relationships), %@ placeholders, nil/NULL, numbers,
// quoted strings and TRUE/FALSE/YES/NO; comparisons ==, =, !=, <>, <, >, <=, >=; combined with
// AND/&&, OR/||, NOT/! and parentheses (keywords in any case). A format is parsed once: equal formats
// share their tree.
class Predicate
{
public:
    // No predicate: every object matches.
    Predicate() = default;

    // The format must parse and the arguments must match its placeholders in number: both come from
    // our own code, so a mismatch is a fault of the program and ends it.
    explicit Predicate(const QString &format, std::initializer_list<PredicateArgument> arguments = {});
    Predicate(const QString &format, const std::vector<PredicateArgument> &arguments);

    // For formats that come from elsewhere: the predicate, or a message saying what does not parse.
    static Result<Predicate, Failure> parse(const QString &format,
                                            const std::vector<PredicateArgument> &arguments = {});

    bool isNull() const { return !m_tree; }
    QString format() const { return m_format; }
    const ObjectStoreInternal::PredicateNode *tree() const { return m_tree.get(); }
    const std::vector<QVariant> &arguments() const { return m_arguments; }

private:
    QString m_format;
    std::shared_ptr<const ObjectStoreInternal::PredicateNode> m_tree;
    std::vector<QVariant> m_arguments;
};
