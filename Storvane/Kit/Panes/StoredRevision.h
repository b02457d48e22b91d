#pragma once

#include "Selection/SerializedSelection.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

// How the Write pane last showed one revision, so that it can return to it: zoom, selection and the
// scroll offsets of its editors. Every field is absent until the pane records it.
class StoredRevision
{
public:
    std::optional<int> zoomIndex;
    std::optional<SerializedSelection> serializedSelection;
    std::optional<std::vector<QPointF>> scrollOffset;

    // "ZI:" zoom index, " SO:" scroll offsets, " SS:" serialized selection; an absent field reads "nil".
    QString description() const;
};
