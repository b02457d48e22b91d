#pragma once

#include "Kit/LocalUndo/TextViewLocalUndo.h"

#include "Selection/SelectionObjects.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Aggregator;
class AttributedString;
class EditorController;
class ManagedObject;
class SVFormatter;
class Scene;
class ScenePopover;
class Validator;

// Asks the user for one file (the forms' file rows). Window-modal in the application; tests script it.
class InspectorFileChooser
{
public:
    virtual ~InspectorFileChooser() = default;
    // Calls `done` once, with the chosen path, or none when the user cancelled or chose nothing.
    virtual void choose(QWidget *window, std::function<void(std::optional<QString>)> done) = 0;
};

// The chooser of the application: a window-modal file dialog for pictures and PDF files.
std::shared_ptr<InspectorFileChooser> makeDialogInspectorFileChooser();

// Where an aggregated attribute lives: the holder of the attribute for a selected object, and the
// attribute's name in change notifications.
struct InterestingField
{
    std::function<const ManagedObject *(const SelectedObject &)> holder;
    QString attribute;
};

using ObjGetter = std::function<std::optional<QString>(const SelectedObject &)>;
using ObjSetter = std::function<void(const SelectedObject &, const std::optional<QString> &)>;

// The objects a form tab edits and the aggregators that bind the tab's controls to them. Aggregators are
// owned here and destroyed when the list is replaced; their controls then call nothing any more.
class AggregatorContainer
{
public:
    explicit AggregatorContainer(EditorController *editorController = nullptr);
    ~AggregatorContainer();

    SelectedObjects objects;
    std::function<void(const SelectedObject &)> afterAnyChange = [](const SelectedObject &) {};
    EditorController *editorController = nullptr;
    // Runs the writes of one user edit (all objects at once), the same hook as Bindable::runEdit: by
    // default the editor controller's structuralEdit, so that the edit is one undo step of its own that
    // puts the caret back; without a controller the writes run by themselves. It is called only when
    // some object changes. The one seam through which tests see the undo steps. `name` is the step's name
    // for the Edit menu (Aggregator::actionName).
    std::function<void(const QString &name, const std::function<void()> &change)> runEdit;
    // Asks for the path of a file row.
    std::shared_ptr<InspectorFileChooser> fileChooser;

    const std::vector<std::unique_ptr<Aggregator>> &aggregators() const { return m_aggregators; }
    // Destroys every aggregator (disconnecting its control).
    void clearAggregators();

    // The members of `objects` that are objects of the store, in order.
    std::vector<ManagedObject *> managedObjects() const;

    // Without a validator every text is taken as typed; without a formatter values show as stored.
    Aggregator &add(std::optional<InterestingField> interestingField, QWidget *component, ObjGetter objGetter,
                    ObjSetter objSetter, std::shared_ptr<const Validator> validator = {},
                    std::shared_ptr<const SVFormatter> formatter = {},
                    std::function<void(const AttributedString &)> onSlightestModification = {},
                    bool needsLayout = false);

private:
    std::vector<std::unique_ptr<Aggregator>> m_aggregators;
};

// Binds one control of a form to one attribute of all the container's objects, read and written as a
// string. Shows the common value when the objects agree and the mixed state when they differ; every edit
// is written into every object (a write that changes nothing is skipped), all of them through one
// runEdit of the container.
class Aggregator : public QObject, public LocalTextViewDelegate
{
    Q_OBJECT

public:
    Aggregator(std::optional<InterestingField> interestingField, AggregatorContainer &agregatorContainer,
               QWidget *component, ObjGetter objGetter, ObjSetter objSetter,
               std::shared_ptr<const Validator> validator, std::shared_ptr<const SVFormatter> formatter,
               std::function<void(const AttributedString &)> onSlightestModification, bool needsLayout);
    ~Aggregator() override;

    QWidget *component() const { return m_component; }
    AggregatorContainer &agregatorContainer() const { return m_container; }
    bool needsLayout() const { return m_needsLayout; }
    // The undo step's name of an edit in this control: by default changeActionName of the interesting
    // field's attribute; a control whose attribute reads badly, or that has none, is given its own.
    QString actionName() const;
    void setActionName(const QString &name) { m_actionName = name; }
    // What the control last showed; none after differing values.
    const std::optional<QString> &value() const { return m_value; }

    // The write rule for one object; writes nothing when the object holds the value already or has left
    // its context.
    void xobjSetter(const SelectedObject &object, const std::optional<QString> &newValue);

    // The edit handlers.
    void scenePopOverUpdated(Scene *value);
    void manyLinesUpdated(const QString &value);
    void colorPickerUpdated(int value);
    void textFieldChanged();
    void popUpChanged();
    void checkBoxClicked();
    void fileButtonClicked();
    void textDidBeginEditing() override;
    void textDidChange() override;
    void textDidEndEditing() override;

    // Shows the attribute of the objects in the control.
    void objectsPossiblyUpdatedElsewhere(const SelectedObjects &objects);
    bool isInterested(const QHash<const ManagedObject *, QStringList> &updatedObjects) const;

private:
    void connectComponent();
    // Whether the write rule would change the object.
    bool changes(const SelectedObject &object, const std::optional<QString> &newValue) const;
    // Applies the write rule with the value to every object, each followed by `afterAnyChange` when
    // asked; inside one runEdit when any object changes.
    void writeToAll(const std::optional<QString> &newValue, bool callAfterAnyChange);
    void showMultiple(TextViewLocalUndo &view);
    void showScene(ScenePopover &popover, const SelectedObjects &objects);

    std::optional<InterestingField> m_interestingField;
    QString m_actionName;
    AggregatorContainer &m_container;
    QPointer<QWidget> m_component;
    bool m_needsLayout;
    std::shared_ptr<const Validator> m_validator;
    std::shared_ptr<const SVFormatter> m_formatter;
    std::function<void(const AttributedString &)> m_onSlightestModification;
    ObjGetter m_objGetter;
    std::optional<QString> m_value = QString();
    ObjSetter m_objSetter;
};
