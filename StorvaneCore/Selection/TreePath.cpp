#include "Selection/TreePath.h"

#include "Layout/Proxy.h"

#include <algorithm>

TreePath::TreePath(const Proxy &proxy, std::optional<qsizetype> offset)
    : m_proxy(&proxy)
    , m_offset(offset)
{
    // Built upwards, then reversed.
    if (offset)
        m_numbers.append(2 * qint64(*offset));
    for (const Proxy *level = &proxy; level->parent; level = level->parent) {
        qint64 index = 0;
        for (const Proxy *sibling = level->previous; sibling; sibling = sibling->previous)
            ++index;
        m_numbers.append(2 * index + 1);
    }
    std::reverse(m_numbers.begin(), m_numbers.end());
}

bool TreePath::compare(const TreePath &other) const
{
    const qsizetype shared = std::min(m_numbers.size(), other.m_numbers.size());
    for (qsizetype i = 0; i < shared; ++i) {
        if (m_numbers[i] != other.m_numbers[i])
            return m_numbers[i] < other.m_numbers[i];
    }
    return other.m_numbers.size() < m_numbers.size();
}

QString TreePath::description() const
{
    QString text = QStringLiteral("[");
    for (qint64 number : m_numbers)
        text += QStringLiteral(" %1 ").arg(number);
    return text + QStringLiteral("]");
}
