#pragma once

#include "Kit/Inspector/AbstractEditorPane.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/AttributeFields.h"

#include <functional>
#include <optional>
#include <vector>

class ColorPicker;
class QCheckBox;
class ElidedLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class ScenePopover;
class PlaceholderedTextView;

// How the inspector reads the sociogram's attributes into its controls' text and writes them back. Each
// reader and writer works on one selected object; a value that cannot be read becomes the field's
// default (0 for numbers, 1 for a mood), an absent text is the empty string, a flag is "1" or "0", a
// scene is found by its uniqueId in the object's context.
namespace SociogramFields {

using AttributeFields::text;
using AttributeFields::textWriter;
// A node's label: an absent value is stored as no label.
ObjGetter label();
ObjSetter labelWriter();
ObjGetter integer(const QString &attribute);
ObjSetter integerWriter(const QString &attribute);
ObjGetter mood();
ObjSetter moodWriter();
using AttributeFields::flag;
using AttributeFields::flagWriter;
// "startScene" or "endScene" of a sociogram.
ObjGetter scene(const QString &relationship);
ObjSetter sceneWriter(const QString &relationship);

} // namespace SociogramFields

// The inspector at the right of the sociogram screen, in three tabs: the sociogram (name, details, scene
// range, background, grid), the selected nodes (label of a text node, colours, size, lock, the jump to the
// character) and the selected relations (name, mood, delete). One edit changes every selected object of
// the tab's kind and is one undo step. The shown tab follows the selection's aggregation state, which the
// tab bar sets and the canvas and page set when the user picks something. Main thread only.
class SociogramEditorViewController final : public AbstractEditorPane
{
    Q_OBJECT

public:
    SociogramEditorViewController(EditorController &controller, PackageManager &packageManager,
                                  SelectionObjects &selectionObjects, QWidget *parent = nullptr);

    // Action 0: go to the character of the given nodes. The owner decides what that does.
    std::function<void(int, const std::vector<ManagedObject *> &)> wantsToPerformAction
        = [](int, const std::vector<ManagedObject *> &) {};

    QString notSelectedMessage(int tab) const override;
    bool drawLineOnTop() const override { return false; }
    // A node also stores where the layout moved it; a sociogram's scene range is put in script order.
    void afterAnyChangeEdit(const SelectedObject &object) override;

    std::vector<Row> aggregatorsAndLayoutForSociogram();
    std::vector<Row> aggregatorsAndLayoutForNodes();
    std::vector<Row> aggregatorsAndLayoutForRelations();

    // The controls of the rows last laid out; null when their tab is not shown.
    QPointer<QLineEdit> sociogramName;
    QPointer<PlaceholderedTextView> sociogramDetails;
    QPointer<ScenePopover> firstScene;
    QPointer<ScenePopover> lastScene;
    QPointer<ColorPicker> sociogramBackground;
    QPointer<QCheckBox> grid;
    QPointer<QLineEdit> nodeLabel;
    QPointer<ColorPicker> nodeText;
    QPointer<ColorPicker> nodeBorder;
    QPointer<ColorPicker> nodeBackground;
    QPointer<QComboBox> nodeSize;
    QPointer<QCheckBox> locked;
    QPointer<QPushButton> goToCharacter;
    QPointer<QLineEdit> relationName;
    QPointer<QComboBox> relationMood;
    QPointer<QPushButton> deleteRelation;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<ManagedObject *> objectsOf(SelectionObjectsKind kind) const;
    void relayoutCurrentTab();
    static void fitRowLabel(ElidedLabel &label);
};
