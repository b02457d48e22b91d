/*
 * Carries string values between form controls and the selected objects, in both directions. User
 * edits arrive through Qt signals, closures stored in a control or calls from a text view; the
 * handlers that commit an edit turn the control's state into an optional string and hand it to
 * writeToAll, which applies it inside at most one runEdit. The other way,
 * objectsPossiblyUpdatedElsewhere reads the objects through the getter and loads the control, with
 * m_value helping to avoid needless reloads. isInterested tells a caller beforehand whether a
 * change notification concerns the control.
 */
#include "Kit/Inspector/Aggregator.h"

#include "Kit/Binding/Bindable.h"
#include "Kit/Inspector/ManyLines.h"
#include "Kit/Inspector/Validators.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ScenePopover.h"

#include "Editor/EditorController.h"
#include "Model/Scene.h"
#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"
#include "Templates/Traits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>

namespace {

// Folds a missing value into the empty string. changes() compares through it, so replacing none by
// an empty text, or the reverse, counts as no change and is not written.
QString orEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// Null both when the entry is of another kind and when it holds a null pointer, so callers need
// just one test.
ManagedObject *managed(const SelectedObject &object)
{
    const auto *pointer = std::get_if<ManagedObject *>(&object);
    return pointer ? *pointer : nullptr;
}

class DialogInspectorFileChooser final : public InspectorFileChooser
{
public:
    // Returns at once: open() does not block, and `done` runs later from the finished signal. The
    // dialog deletes itself when closed, so nobody has to keep the pointer.
    void choose(QWidget *window, std::function<void(std::optional<QString>)> done) override
    {
        auto *dialog = new QFileDialog(window, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setLabelText(QFileDialog::Accept, loc(LocalizedString::ABSTRACT_EDITOR_SELECT_IMAGE));
        dialog->setLabelText(QFileDialog::LookIn, loc(LocalizedString::ABSTRACT_EDITOR_LABELS_CHOSE_IMAGE_SUBTITLE));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QStringLiteral("(*.png *.pdf *.jpg *.tiff *.jpeg)"));
        dialog->setSizeGripEnabled(true);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList files = dialog->selectedFiles();
            // The result is tested as well as the list, so that a cancelled dialog yields none
            // whatever is selected in it. ExistingFile allows a single file, so the first entry is
            // the whole choice.
            if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    }
};

} // namespace

std::shared_ptr<InspectorFileChooser> makeDialogInspectorFileChooser()
{
    return std::make_shared<DialogInspectorFileChooser>();
}

// ---------------------------------------------------------------------------------------------------

AggregatorContainer::AggregatorContainer(EditorController *editorController)
    : editorController(editorController)
    , fileChooser(makeDialogInspectorFileChooser())
{
    // Reads editorController at the time of the edit, so a controller assigned later is used too.
    // The closure keeps `this`, and each aggregator keeps a reference to the container, so the
    // container has to stay at its address.
    runEdit = [this](const QString &name, const std::function<void()> &change) {
        if (this->editorController)
            this->editorController->structuralEdit(name, change);
        else
            change();
    };
}

AggregatorContainer::~AggregatorContainer()
{
    // Done here while the objects, hooks and chooser still exist; the members are destroyed only
    // after this body.
    clearAggregators();
}

void AggregatorContainer::clearAggregators()
{
    // Moved out first, so that an aggregator's destruction never meets a half-emptied list.
    std::vector<std::unique_ptr<Aggregator>> leaving;
    leaving.swap(m_aggregators);
    leaving.clear();
}

// Entries of other kinds and null pointers are left out, so the result can be shorter than
// `objects` and its indices need not match.
std::vector<ManagedObject *> AggregatorContainer::managedObjects() const
{
    std::vector<ManagedObject *> result;
    for (const SelectedObject &object : objects) {
        if (ManagedObject *m = managed(object))
            result.push_back(m);
    }
    return result;
}

// The returned reference survives later additions, because the vector holds pointers, and ends
// with clearAggregators. The control is connected when this returns but not yet filled; that takes
// a call of objectsPossiblyUpdatedElsewhere.
Aggregator &AggregatorContainer::add(std::optional<InterestingField> interestingField, QWidget *component,
                                     ObjGetter objGetter, ObjSetter objSetter,
                                     std::shared_ptr<const Validator> validator,
                                     std::shared_ptr<const SVFormatter> formatter,
                                     std::function<void(const AttributedString &)> onSlightestModification,
                                     bool needsLayout)
{
    // textDidChange calls this callback without testing it, so an empty one is replaced here. An
    // empty getter, setter, validator or formatter is replaced in the constructor.
    if (!onSlightestModification)
        onSlightestModification = [](const AttributedString &) {};
    m_aggregators.push_back(std::make_unique<Aggregator>(std::move(interestingField), *this, component,
                                                         std::move(objGetter), std::move(objSetter),
                                                         std::move(validator), std::move(formatter),
                                                         std::move(onSlightestModification), needsLayout));
    return *m_aggregators.back();
}

// ---------------------------------------------------------------------------------------------------

Aggregator::Aggregator(std::optional<InterestingField> interestingField, AggregatorContainer &agregatorContainer,
                       QWidget *component, ObjGetter objGetter, ObjSetter objSetter,
                       std::shared_ptr<const Validator> validator, std::shared_ptr<const SVFormatter> formatter,
                       std::function<void(const AttributedString &)> onSlightestModification, bool needsLayout)
    : m_interestingField(std::move(interestingField))
    , m_container(agregatorContainer)
    , m_component(component)
    , m_needsLayout(needsLayout)
    , m_validator(validator ? std::move(validator) : std::make_shared<Validator>())
    , m_formatter(formatter ? std::move(formatter) : std::make_shared<SVFormatter>())
    , m_onSlightestModification(std::move(onSlightestModification))
    , m_objGetter(objGetter ? std::move(objGetter) : [](const SelectedObject &) { return std::optional<QString>(); })
    , m_objSetter(objSetter ? std::move(objSetter) : [](const SelectedObject &, const std::optional<QString> &) {})
{
    // Comes last, since a connected control can call a handler and the handlers need the members
    // set.
    connectComponent();
}

Aggregator::~Aggregator()
{
    // Signal connections end with this object; closures and the text view's delegate are cleared here.
    if (!m_component)
        return;
    // The closures are reset without asking whose they are, so destroy the old aggregator before
    // binding a new one to the same control.
    if (auto *picker = qobject_cast<ColorPicker *>(m_component.data()))
        picker->action = [](int) {};
    if (auto *lines = qobject_cast<ManyLines *>(m_component.data()))
        lines->action = [](const QString &) {};
    if (auto *popover = qobject_cast<ScenePopover *>(m_component.data()))
        popover->mainAction = [](Scene *) {};
    if (auto *text = qobject_cast<TextViewLocalUndo *>(m_component.data())) {
        // Another aggregator may have registered with the view meanwhile; only our own
        // registration is taken back.
        if (text->secondaryDelegate() == this)
            text->add(nullptr);
    }
}

// Picks the one route by which edits of this control reach the handlers. Signal connections end
// with this object, but closures live inside the control, so they hold a QPointer and do nothing
// once the aggregator is gone. A control of no listed class stays unconnected.
void Aggregator::connectComponent()
{
    QWidget *component = m_component.data();
    if (!component)
        return;
    // The first class that matches decides, in this order.
    QPointer<Aggregator> self(this);
    if (auto *field = qobject_cast<QLineEdit *>(component)) {
        connect(field, &QLineEdit::editingFinished, this, &Aggregator::textFieldChanged);
    } else if (auto *picker = qobject_cast<ColorPicker *>(component)) {
        picker->action = [self](int index) {
            if (self)
                self->colorPickerUpdated(index);
        };
    } else if (auto *popUp = qobject_cast<QComboBox *>(component)) {
        // activated is emitted only for a choice by the user, so the setCurrentIndex of a refresh
        // starts no write.
        connect(popUp, &QComboBox::activated, this, &Aggregator::popUpChanged);
    } else if (auto *file = qobject_cast<FileButton *>(component)) {
        // A FileButton is an abstract button too, so it must be tested before the next branch,
        // which would write "1" or "0" instead of asking for a file.
        connect(file, &QAbstractButton::clicked, this, &Aggregator::fileButtonClicked);
    } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        connect(button, &QAbstractButton::clicked, this, &Aggregator::checkBoxClicked);
    } else if (qobject_cast<AttributedPlaceholderedTextView *>(component)
               || qobject_cast<PlaceholderedTextView *>(component)) {
        static_cast<TextViewLocalUndo *>(component)->add(this);
    } else if (auto *lines = qobject_cast<ManyLines *>(component)) {
        lines->action = [self](const QString &value) {
            if (self)
                self->manyLinesUpdated(value);
        };
    } else if (auto *popover = qobject_cast<ScenePopover *>(component)) {
        popover->mainAction = [self](Scene *scene) {
            if (self)
                self->scenePopOverUpdated(scene);
        };
    }
}

// An object that has left its context counts as unchanged, so an edit that ends after a deletion
// does not write to it. Stored "1" against a new "1" stops at the comparison; stored "0" against
// "1" goes on to the context test.
bool Aggregator::changes(const SelectedObject &object, const std::optional<QString> &newValue) const
{
    if (orEmpty(m_objGetter(object)) == orEmpty(newValue))
        return false;
    const ManagedObject *m = managed(object);
    return !(m && (m->removedFromContext() || !m->context()));
}

QString Aggregator::actionName() const
{
    if (!m_actionName.isEmpty())
        return m_actionName;
    return changeActionName(m_interestingField ? m_interestingField->attribute : QString());
}

// Tests again at the moment of writing: writeToAll has already asked changes(), but an earlier
// write or afterAnyChange in the same loop may have altered this object since.
void Aggregator::xobjSetter(const SelectedObject &object, const std::optional<QString> &newValue)
{
    if (changes(object, newValue))
        m_objSetter(object, newValue);
}

// With objects holding "1", "0" and "1" and a new value of "1", the second makes anyChange true,
// one runEdit wraps the loop and only the second is written, yet afterAnyChange runs for all three
// when asked for. If all hold "1" already, the loop runs without runEdit and still calls
// afterAnyChange.
void Aggregator::writeToAll(const std::optional<QString> &newValue, bool callAfterAnyChange)
{
    // A copy: afterAnyChange may replace the container's objects or this very aggregator.
    const SelectedObjects objects = m_container.objects;
    // A local reference, because m_container cannot be read through `this` once the aggregator has
    // been destroyed.
    AggregatorContainer &container = m_container;
    QPointer<Aggregator> self(this);
    // Captures the locals by reference, so runEdit has to run the change before it returns and
    // must not keep it for later.
    const auto writeEach = [&] {
        for (const SelectedObject &object : objects) {
            // The previous round may have destroyed this aggregator; the remaining objects are
            // then left as they are.
            if (!self)
                return;
            xobjSetter(object, newValue);
            if (callAfterAnyChange && container.afterAnyChange)
                container.afterAnyChange(object);
        }
    };
    const bool anyChange = std::any_of(objects.begin(), objects.end(),
                                       [&](const SelectedObject &object) { return changes(object, newValue); });
    if (anyChange && container.runEdit)
        container.runEdit(actionName(), writeEach);
    else
        writeEach();
}

// A null scene is written as none, which changes() treats like an empty id, so clearing an
// attribute that is already empty writes nothing.
void Aggregator::scenePopOverUpdated(Scene *value)
{
    writeToAll(value ? std::optional<QString>(value->uniqueId()) : std::nullopt, true);
}

void Aggregator::manyLinesUpdated(const QString &value)
{
    writeToAll(value, true);
}

// The index travels as decimal text, 3 as "3"; the refresh turns it back with toInt.
void Aggregator::colorPickerUpdated(int value)
{
    writeToAll(QString::number(value), true);
}

void Aggregator::textFieldChanged()
{
    auto *field = qobject_cast<QLineEdit *>(m_component.data());
    if (!field)
        return;
    const QString typed = field->text();
    const QString validated = m_validator->validate(typed);
    // setText emits no editingFinished, so putting the validated text back does not re-enter this
    // method.
    if (validated != typed)
        field->setText(validated);
    // m_value is left alone by the edit. A refresh with the new value then finds a difference and
    // shows the text as the formatter gives it.
    writeToAll(validated, true);
}

void Aggregator::popUpChanged()
{
    auto *popUp = qobject_cast<QComboBox *>(m_component.data());
    if (!popUp)
        return;
    // Taking the focus away makes a line edit that is being typed in emit editingFinished, so its
    // text is written before the choice made here.
    if (QWidget *focused = popUp->window()->focusWidget())
        focused->clearFocus();
    const QVariant represented = popUp->currentData();
    std::optional<QString> newValue;
    // The type is tested rather than converted, so an item without data yields none and a number
    // is not turned into text.
    if (represented.typeId() == QMetaType::QString)
        newValue = represented.toString();
    writeToAll(newValue, true);
}

// The button has already toggled when clicked arrives, so isChecked is the new state. A box in the
// mixed state goes to checked on a click, which gives "1" to all the objects.
void Aggregator::checkBoxClicked()
{
    auto *button = qobject_cast<QAbstractButton *>(m_component.data());
    if (!button)
        return;
    writeToAll(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), true);
}

void Aggregator::fileButtonClicked()
{
    auto *button = qobject_cast<QAbstractButton *>(m_component.data());
    if (!button || !m_container.fileChooser)
        return;
    QPointer<Aggregator> self(this);
    // The answer may come long after the click, when the form has been rebuilt, hence the guarded
    // pointer. A cancelled choice writes nothing, and a chosen path is written without calling
    // afterAnyChange.
    m_container.fileChooser->choose(button->window(), [self](std::optional<QString> path) {
        if (self && path)
            self->writeToAll(*path, false);
    });
}

void Aggregator::textDidBeginEditing()
{
}

// Typing in an attributed view is only reported to the callback; the objects are written in
// textDidEndEditing. A plain view reports nothing here.
void Aggregator::textDidChange()
{
    if (auto *view = qobject_cast<AttributedPlaceholderedTextView *>(m_component.data()))
        m_onSlightestModification(view->toAttributedStringRepresentation());
}

// Attributed text is written in serialized form without passing the validator, plain text after
// validation. Neither calls afterAnyChange.
void Aggregator::textDidEndEditing()
{
    if (auto *view = qobject_cast<AttributedPlaceholderedTextView *>(m_component.data()))
        writeToAll(AttributedStringUtilities::toSerializedString(view->toAttributedStringRepresentation()), false);
    else if (auto *plain = qobject_cast<PlaceholderedTextView *>(m_component.data()))
        writeToAll(m_validator->validate(plain->toPlainText()), false);
}

// Loads the hint as the content of the view, serialized as set() expects it. showText resets
// m_value afterwards, so the hint is not taken for a shown value.
void Aggregator::showMultiple(TextViewLocalUndo &view)
{
    Traits traits = Traits::makeDefault();
    traits.italic = true;
    const AttributedString placeholder = StringUtilities::with(
        loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_CHOSE_IMAGE),
        traits.traitsWithUpdatedFontFromBoldAndItalics().characterTraits());
    view.set(AttributedStringUtilities::toSerializedString(placeholder));
}

void Aggregator::objectsPossiblyUpdatedElsewhere(const SelectedObjects &objects)
{
    QWidget *component = m_component.data();
    if (objects.empty() || !component)
        return;
    // The optionals themselves are compared, so none and an empty text count as differing here.
    // The loop stops at the first mismatch: "3", "3", "5" ends with agree false.
    const std::optional<QString> first = m_objGetter(objects.front());
    bool agree = true;
    for (size_t i = 1; i < objects.size() && agree; ++i)
        agree = m_objGetter(objects[i]) == first;
    const QString common = orEmpty(first);

    if (auto *field = qobject_cast<QLineEdit *>(component)) {
        if (agree) {
            // setText moves the caret to the end and drops the field's undo history, so a value
            // that is already shown is not loaded again.
            if (!(m_value && *m_value == common)) {
                m_value = common;
                field->setText(m_formatter->toExternal(common));
            }
        } else {
            // A line edit shows its placeholder only while it is empty, so the text has to go
            // first.
            field->setText(QString());
            field->setPlaceholderText(loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_CHOSE_IMAGE));
            m_value.reset();
        }
    }
    if (auto *popover = qobject_cast<ScenePopover *>(component))
        showScene(*popover, objects);
    if (auto *lines = qobject_cast<ManyLines *>(component)) {
        // Differing objects show one empty line; an edit then writes to all of them.
        lines->disabled = !agree;
        lines->set(agree ? common : QString());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        auto *box = qobject_cast<QCheckBox *>(button);
        if (agree) {
            // None reads as "0", and a text other than "0" counts as checked. Setting the state
            // from here emits no clicked signal, so it starts no write.
            const QString state = first.value_or(QStringLiteral("0"));
            if (!(m_value && *m_value == state)) {
                if (box) {
                    box->setTristate(false);
                    box->setCheckState(state == QStringLiteral("0") ? Qt::Unchecked : Qt::Checked);
                } else {
                    button->setChecked(state != QStringLiteral("0"));
                }
            }
        } else {
            if (box) {
                box->setTristate(true);
                box->setCheckState(Qt::PartiallyChecked);
            }
            m_value = QStringLiteral("0");
        }
    }
    // A text view loads the common text only when it differs from the one shown, and shows the mixed
    // state when the objects differ.
    const auto showText = [&](auto &view, const auto &load) {
        view.multiple = !agree;
        if (!agree) {
            showMultiple(view);
            // If "A" is shown, then the hint, then "A" again, a remembered "A" would keep the last
            // step from loading and leave the hint standing.
            m_value.reset();
        } else if (!(m_value && *m_value == common)) {
            m_value = common;
            load(view);
        }
        view.update();
    };
    if (auto *attributed = qobject_cast<AttributedPlaceholderedTextView *>(component))
        showText(*attributed, [&common](AttributedPlaceholderedTextView &view) { view.set(common); });
    if (auto *plain = qobject_cast<PlaceholderedTextView *>(component)) {
        // Loaded as a stored text, so that showing it starts no edit of the view.
        showText(*plain, [&common](PlaceholderedTextView &view) {
            view.set(AttributedStringUtilities::toSerializedString(AttributedString(common)));
        });
    }
    if (auto *popUp = qobject_cast<QComboBox *>(component)) {
        if (agree) {
            const bool none = common.isEmpty();
            int index = -1;
            // The mirror of popUpChanged: the item without data stands for none. With items
            // holding no data, "a" and "b", a common "b" selects index 2, an empty text index 0,
            // and an unknown "x" leaves -1, which shows no item.
            for (int i = 0; i < popUp->count() && index < 0; ++i) {
                const QVariant represented = popUp->itemData(i);
                const bool isString = represented.typeId() == QMetaType::QString;
                if (none ? !represented.isValid() : (isString && represented.toString() == common))
                    index = i;
            }
            if (index != popUp->currentIndex())
                popUp->setCurrentIndex(index);
            popUp->setEnabled(true);
        } else {
            popUp->setEnabled(false);
        }
    }
    if (auto *picker = qobject_cast<ColorPicker *>(component)) {
        picker->enabled = agree;
        if (agree) {
            // An empty or non-numeric text selects index 0. When the objects differ, the picker
            // keeps its former selection but is disabled.
            bool isNumber = false;
            const int index = common.toInt(&isNumber);
            picker->selected = isNumber ? index : 0;
        }
        picker->update();
    }
}

// The stored value is a scene's unique id, looked up in the context of that object. Without a
// managed object, a context or an id, the lookup gives null.
void Aggregator::showScene(ScenePopover &popover, const SelectedObjects &objects)
{
    // Differing values are not marked: the popover shows the first managed object's scene.
    ManagedObject *first = nullptr;
    for (const SelectedObject &object : objects) {
        if ((first = managed(object)))
            break;
    }
    const ObjectContext *context = first ? first->context() : nullptr;
    const std::optional<QString> stored = first ? m_objGetter(first) : std::nullopt;
    const auto sceneFor = [context](const QString &uniqueId) {
        return context && !uniqueId.isEmpty() ? Scene::find(*context, uniqueId) : nullptr;
    };
    // Done even when the id is the one already shown, so that the popover gets the result of a
    // fresh lookup; the block below adds the repaint when the id has changed.
    if (stored && context)
        popover.set(sceneFor(*stored));
    if (!m_value || *m_value != orEmpty(stored)) {
        m_value = orEmpty(stored);
        popover.set(sceneFor(*m_value));
        popover.update();
    }
}

// Without an interesting field each notification counts. Otherwise the holder is looked up, which
// need not be the selected object itself: if the holder's entry lists "a" and "b", an aggregator
// for "b" is interested and one for "c" is not. Entries without a holder are skipped.
bool Aggregator::isInterested(const QHash<const ManagedObject *, QStringList> &updatedObjects) const
{
    if (!m_interestingField)
        return true;
    for (const SelectedObject &object : m_container.objects) {
        const ManagedObject *holder = m_interestingField->holder ? m_interestingField->holder(object) : nullptr;
        if (!holder)
            continue;
        const auto found = updatedObjects.constFind(holder);
        if (found != updatedObjects.cend() && found->contains(m_interestingField->attribute))
            return true;
    }
    return false;
}
