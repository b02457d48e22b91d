#pragma once

#include <QString>

#include <functional>

class BaseItem;
class ObjectContext;
class Revision;

// Documents saved for the pane tests and the document benchmarks to open, and the editing environment
// they are opened in.
namespace SavedScreenplay {

// Adds to the first revision before the save: its context, the revision and its root.
using Fill = std::function<void(ObjectContext &, Revision &, BaseItem &root)>;

// Saves a screenplay package at `url`: one revision (version 1, letter paper) with its root, then
// whatever `fill` adds. Answers the error's message, or an empty string.
QString save(const QString &url, const Fill &fill = {});

// Makes documents open with the package's own chunked undo and no background tasks (spelling and
// highlighting stay idle). The caller resets the environment when done.
void installIdleEditingEnvironment();

} // namespace SavedScreenplay
