#pragma once

#include <QByteArray>

struct SerializedItem;
struct SerializedItemLimits;

namespace ClipboardLimits {

// A copied tree and its archive stay within the limits under which a paste reads clipboard items: its
// nodes, its nesting and the archive's bytes. A copy that would not be read back goes as plain text.
bool readableWithin(const SerializedItem &tree, const QByteArray &archive, const SerializedItemLimits &limits);

} // namespace ClipboardLimits
