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

namespace {

// Whether the proxy has fewer siblings before it than `count`, counting no further than that.
bool fewerBefore(const Proxy &proxy, qsizetype count)
{
    qsizetype seen = 0;
    for (const Proxy *sibling = proxy.previous; sibling && seen < count; sibling = sibling->previous)
        ++seen;
    return seen < count;
}

} // namespace

bool TreePath::before(const Proxy &first, std::optional<qsizetype> firstOffset, const Proxy &second,
                      std::optional<qsizetype> secondOffset)
{
    QVarLengthArray<const Proxy *, 16> up;
    QVarLengthArray<const Proxy *, 16> up2;
    for (const Proxy *level = &first; level; level = level->parent)
        up.append(level);
    for (const Proxy *level = &second; level; level = level->parent)
        up2.append(level);
    // Proxies of two trees: their paths compare index by index from the top.
    if (up.back() != up2.back())
        return TreePath(first, firstOffset).compare(TreePath(second, secondOffset));
    // Down from the top while both paths pass the same proxies, whose numbers are the same.
    qsizetype at = up.size() - 1;
    qsizetype at2 = up2.size() - 1;
    while (at > 0 && at2 > 0 && up[at - 1] == up2[at2 - 1]) {
        --at;
        --at2;
    }
    const Proxy *branch = at > 0 ? up[at - 1] : nullptr; // the first path's child of the common ancestor
    const Proxy *branch2 = at2 > 0 ? up2[at2 - 1] : nullptr;
    if (branch && branch2) {
        // Two siblings: the one the other follows comes first.
        for (const Proxy *after = branch->next, *ahead = branch->previous; after || ahead;) {
            if (after == branch2)
                return true;
            if (ahead == branch2)
                return false;
            after = after ? after->next : nullptr;
            ahead = ahead ? ahead->previous : nullptr;
        }
        return TreePath(first, firstOffset).compare(TreePath(second, secondOffset));
    }
    // The second position is in the common ancestor: the first lies inside it, before it as a whole, and
    // before an offset that comes after its branch (offset k lies before child k).
    if (branch)
        return !secondOffset || fewerBefore(*branch, *secondOffset);
    if (branch2)
        return firstOffset && !fewerBefore(*branch2, *firstOffset);
    // One proxy: an offset comes before the proxy as a whole.
    if (firstOffset && secondOffset)
        return *firstOffset < *secondOffset;
    return firstOffset && !secondOffset;
}

QString TreePath::description() const
{
    QString text = QStringLiteral("[");
    for (qint64 number : m_numbers)
        text += QStringLiteral(" %1 ").arg(number);
    return text + QStringLiteral("]");
}
