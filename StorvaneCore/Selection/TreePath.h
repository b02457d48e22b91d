#pragma once

#include <QString>
#include <QVarLengthArray>
#include <QtGlobal>

#include <optional>

class Proxy;

// A position in the layout's proxy tree: a proxy, and optionally a character offset in its item. The
// numeric path reads from the root down: each level's child index i as 2i + 1, then 2 × offset when an
// offset is given, so that offsets and children of one container interleave in document order (offset k
// lies between children k − 1 and k). Comparing is element by element; of two paths where one is a
// prefix of the other, the longer comes first: positions inside a proxy precede the proxy as a whole and
// descendants precede their ancestors (post-order). Main thread only; the proxy must outlive the path.
class TreePath
{
public:
    using Numbers = QVarLengthArray<qint64, 16>;

    TreePath(const Proxy &proxy, std::optional<qsizetype> offset = std::nullopt);

    const Proxy &proxy() const { return *m_proxy; }
    std::optional<qsizetype> offset() const { return m_offset; }
    const Numbers &numbers() const { return m_numbers; }

    // Whether this position comes before the argument; equal paths answer false both ways.
    bool compare(const TreePath &other) const;
    // Whether the first position comes before the second, as their paths compare, without making them:
    // only the levels below the proxies' nearest common ancestor are looked at, and there the siblings
    // between the two branches, so that two places in a long script are ordered without counting the
    // scenes before them.
    static bool before(const Proxy &first, std::optional<qsizetype> firstOffset, const Proxy &second,
                       std::optional<qsizetype> secondOffset);
    // "[ 1  3  4 ]": each number between blanks, in brackets.
    QString description() const;

private:
    const Proxy *m_proxy;
    std::optional<qsizetype> m_offset;
    Numbers m_numbers;
};
