#pragma once

#include "ObjectStore/AttributeObservation.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ManagedObject;
class PackageManager;
struct BindingTableRow;

// The name of the undo step that writes `attribute` from a form, as the Edit menu shows it: "Change
// Shooting Location" for "shootingLocation"; the few keys that read badly as words have names of their own.
QString changeActionName(const QString &attribute);

// A control bound to one attribute of one managed object by key. It shows the attribute when bound and
// whenever the attribute changes (by any hand: its own write, undo, redo, another window or control), and
// writes the user's edit back by key. The adopter says how a value is shown (objectStateToControl) and
// when and how an edit is written (controlToObjectState); binding, observation and unbinding are the
// same for all, here.
//
// Changes arrive once per objects-did-change posting of the object's context (ObjectContext::observe),
// after the pass of the event loop that made them, never from inside a setter: a control is never
// refreshed while the code that changed the object is still running.
//
// The bound object is not owned: it stays valid until its context goes, and the owner rebinds or unbinds
// the control before that. Main thread only.
class Bindable
{
public:
    virtual ~Bindable();

    ManagedObject *object = nullptr;
    std::optional<QString> key;
    // Not owned; kept for the controls that need the document's package (the scene chooser).
    PackageManager *packageManager = nullptr;
    // Run after a write by the controls that say so; empty for none.
    std::function<void()> boundMainAction;
    std::optional<bool> oneWay;
    // Runs each write of the user's edit (the change to the store) under the step's name (see
    // changeActionName); empty: the write runs by itself. A pane that edits a document hands its controls
    // the editor controller's one path for edits, so that each write is one named undo step that puts the
    // caret back.
    std::function<void(const QString &name, const std::function<void()> &change)> runEdit;
    // The live observation of the bound attribute; the control owns it.
    AttributeObservation current;

    // Binds the control to `key` of `to` (none: the control shows its empty state). Nothing happens when
    // the control is bound to this very object and key already. Otherwise a pending edit is first
    // written into the old object under the old key, judged by the old one-way flag and followed by the
    // old main action; then the new flag, action and package manager apply, the old observation ends,
    // the new one starts and the control shows the new value.
    // A pair that the binding table lacks is a fault of the caller: it is logged and asserted, and the
    // control is left unbound.
    void bind(ManagedObject *to, const QString &key, PackageManager *packageManager,
              std::function<void()> mainAction, bool oneWay);
    // Writes a pending edit back, then forgets object, key and main action. The observation stays until
    // the next bind, so a later change of the old object still reaches update().
    void unbind();

    // Called on every observed change; by default shows the stored value again.
    virtual void update();
    virtual void objectStateToControl() = 0;
    virtual void controlToObjectState() = 0;
    // While the control writes its edit (the write's undo step is beginning), asking it to write its
    // pending edit would write the same edit again, inside its own step.
    bool writingEdit() const { return m_writingEdit; }

protected:
    // Starts the observation of the row of (object, key); false when the table has no such row.
    bool inject(ManagedObject *object, const QString &key);

    // The bound value: by key, or computed by the row. Invalid without object, for an object without a
    // context, or while unbound.
    QVariant storedValue() const;
    // The bound value as text; a missing value or one that is not text is the empty text.
    QString storedText() const;
    // The object is there, still in its context, and its bound value has a setter.
    bool canWrite() const;
    // The user's edit is to be written back: the control is not one-way, and its object is there and still
    // in its context.
    bool takesEdits() const;
    // Writes by key; only when canWrite().
    void write(const QVariant &value);

    bool m_writingEdit = false;

private:
    const BindingTableRow *m_row = nullptr;
};
