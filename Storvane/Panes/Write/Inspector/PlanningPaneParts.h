#pragma once

#include "Model/SelectionObjectsKind.h"

#include <QImage>
#include <QString>

#include <optional>

class CoreDataNotificationObject;
class EditorController;
class ManagedObject;
class PackageManager;
class ScenePopover;
class SelectionObjects;
class QWidget;

// What the characters, props and locations panes of the inspector share: the edit gate of their
// controls, the height of their scene chooser, the relevance test of a model change, their pictures and
// the reading of their selected object.
namespace PlanningPaneParts {

// The shown revision is the newest one (it has no next revision): only then may the panes edit.
// Unlike EditorController::editable() it tells no delegate about a refused edit.
bool newestRevisionShown(const EditorController &controller);

// Walks the view and all its descendants: text fields and text views become editable, pop-ups and
// search fields enabled, exactly when `editable`.
void setEditable(QWidget &view, bool editable);

// The chooser's height for its width: 0 while it is marked hidden; else the scene-name label's text
// measured at the width less 105, plus 10, and at least 23.
double chooserHeight(const ScenePopover &chooser);
// Fixes the chooser's height at chooserHeight() and lays it out.
void fitChooser(ScenePopover &chooser);

// A model change the characters and props panes show: a scene, heading, character, picture or arc beat
// came, went or changed, or the text of a scene heading was edited. A scene or heading whose only change is
// its links to neighbours or paragraphs is no such change.
bool changesPlanningDetails(const CoreDataNotificationObject &info);

// The first object the selection holds under the kind, when it is of the class T.
ManagedObject *firstSelectedObject(const SelectionObjects *selection, SelectionObjectsKind kind);
template<class T>
T *firstSelected(const SelectionObjects *selection, SelectionObjectsKind kind)
{
    return dynamic_cast<T *>(firstSelectedObject(selection, kind));
}

// --- Pictures

enum class Placeholder { character, props, location };
// The big placeholder of an object without a picture, through the document's image cache under the key
// of its kind ("mia", "mip", "uniq111") in the mediumRounded variant; made anew without a package. An
// application picture named "IconBigCharacter", "IconBigProps" or "IconBigLocation" takes the place of
// the drawn one.
QImage placeholder(Placeholder which, const PackageManager *packageManager);
// The cache key of a placeholder.
QString placeholderKey(Placeholder which);
// "WriteLink" scaled to fit 18 × 18: the mark of an object linked to the paragraph at the caret.
QImage linkIcon();
// "WriteCharacterSpeaks": the mark of a character who speaks in the caret's scene, 18 × 18.
QImage speaksIcon();

} // namespace PlanningPaneParts
