#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class BaseItem;
class PostActions;
class Revision;
class SelectionObjects;
struct Traits;

// What an observer of an editor hears from the text selection and from clicks on the layout. The
// editor's delegates implement it; every call has an empty default.
class SelectionListener
{
public:
    virtual ~SelectionListener();

    // The selection moved: the start when the call is delivered, the start before the change (none
    // before the first change), and whether the change restores a selection during undo or redo.
    virtual void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                                     std::optional<qsizetype> oldOffset, bool insideUndo);
    // A message of the layout for the views (a click on a marker sends one).
    virtual void notification(const QString &message);
    // The number of a scene heading was clicked; the heading item is given.
    virtual void sceneNumberClicked(BaseItem &sceneHeading);
};

// The one interface through which the selection and the clicks reach the editor that owns them: the
// revision it shows, its settings, its current traits, its listeners in registration order, the
// dispatcher's post-actions, and the selection of planning objects of its pane. The editor must outlive
// its selection. Main thread only.
class SelectionEditor
{
public:
    virtual ~SelectionEditor();

    virtual Revision *shownRevision() const = 0;
    // The package's "auto-indent" setting.
    virtual bool autoIndenting() const = 0;
    virtual void setCurrentTraits(const Traits &traits) = 0;
    virtual std::vector<SelectionListener *> selectionListeners() const = 0;
    virtual PostActions &postActions() = 0;
    // Null while the editor's pane has none.
    virtual SelectionObjects *selectionObjects() const = 0;
};
