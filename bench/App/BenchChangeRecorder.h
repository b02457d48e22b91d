#pragma once

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorDelegate.h"

#include <optional>

// An editor delegate that keeps the last gathered change the controller handed to its delegates, so
// that a benchmark can hand the same change to the part it measures.
class BenchChangeRecorder final : public EditorDelegate
{
public:
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override { last.emplace(info); }
    std::optional<CoreDataNotificationObject> last;
};
