/*
 * Keeps a control and one attribute of a managed object in step. bind() flushes the pending edit,
 * swaps the fields and lets inject() find the table row and start the observation; an observed
 * change then runs update(), which shows the value again. Edits go the other way through write(),
 * which sets the value by the row's key, inside runEdit when there is one. Reading and writing
 * both depend on the row: while it is null, storedValue() is invalid and canWrite() false.
 */
#include "Kit/Binding/Bindable.h"

#include "Kit/Binding/BindingTable.h"

#include "ObjectStore/ManagedObject.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Log.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QtGlobal>

namespace {

QString describe(const ManagedObject &object)
{
    if (!object.context())
        return QStringLiteral("a managed object without a context");
    return QStringLiteral("%1 %2").arg(object.entityName()).arg(object.objectId());
}

} // namespace

Bindable::~Bindable() = default;

void Bindable::bind(ManagedObject *to, const QString &newKey, PackageManager *newPackageManager,
                    std::function<void()> mainAction, bool newOneWay)
{
    // A null object never counts as already bound, so binding to nothing goes through and
    // refreshes the control.
    if (to && object == to && key == newKey)
        return;
    // The pending edit belongs to the old binding: its object, key, flag and action.
    controlToObjectState();
    oneWay = newOneWay;
    boundMainAction = std::move(mainAction);
    packageManager = newPackageManager;
    key = newKey;
    object = to;
    current.reset();
    m_row = nullptr;
    if (!inject(to, newKey)) {
        object = nullptr;
        key.reset();
        boundMainAction = {};
        return;
    }
    objectStateToControl();
}

bool Bindable::inject(ManagedObject *to, const QString &newKey)
{
    // Without an object, or for one that never had a context, there is nothing to observe.
    if (!to || !to->context())
        return true;
    const BindingTableRow *row = findBindingRow(bindingTable(), *to, newKey);
    if (!row) {
        logw(describe(*to));
        logw(newKey);
        qCritical("Bindable: no binding for \"%s\" of %s", qPrintable(newKey), qPrintable(describe(*to)));
        Q_ASSERT_X(false, "Bindable::inject", "the pair is missing from the binding table");
        return false;
    }
    m_row = row;
    // The observed key comes from the row and may differ from the bound one. The callback captures
    // this control, which owns the observation.
    current = to->context()->observe(*to, row->observedKey, [this] { update(); });
    return true;
}

void Bindable::unbind()
{
    // Must come first: writing the edit needs the object and row that are dropped below.
    controlToObjectState();
    boundMainAction = [] {};
    key.reset();
    object = nullptr;
    m_row = nullptr;
}

void Bindable::update()
{
    objectStateToControl();
}

QVariant Bindable::storedValue() const
{
    if (!object || !object->context() || !m_row)
        return {};
    return m_row->isComputed() ? m_row->read(*object) : object->value(m_row->key);
}

QString Bindable::storedText() const
{
    const QVariant value = storedValue();
    // No conversion takes place: a stored number 3 gives the empty text, not "3".
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

bool Bindable::canWrite() const
{
    if (!object || object->removedFromContext() || !m_row)
        return false;
    if (m_row->isComputed()) {
        qWarning("Bindable: \"%s\" is computed and never written; bind it one-way", qPrintable(m_row->key));
        return false;
    }
    return true;
}

bool Bindable::takesEdits() const
{
    return !oneWay.value_or(false) && object && !object->removedFromContext();
}

void Bindable::write(const QVariant &value)
{
    if (!canWrite())
        return;
    // Captures by reference, so runEdit has to call it before returning and must not keep it.
    const auto change = [&] { object->setValue(value, m_row->key); };
    // Restores the earlier value on leaving, also after an exception.
    const QScopedValueRollback<bool> writing(m_writingEdit, true);
    if (runEdit)
        runEdit(changeActionName(m_row->key), change);
    else
        change();
}

QString changeActionName(const QString &attribute)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("charakter"), QStringLiteral("Character")},
        {QStringLiteral("freezed"), QStringLiteral("Lock")},
        {QStringLiteral("subKind"), QStringLiteral("Kind")},
        {QStringLiteral("titleBackgroundColor"), QStringLiteral("Title Color")},
    };
    QString words = named.value(attribute);
    if (words.isEmpty()) {
        // "sceneID" becomes "Scene I D": each capital after the first letter starts a new word.
        for (const QChar c : attribute) {
            if (words.isEmpty())
                words += c.toUpper();
            else if (c.isUpper())
                words += QLatin1Char(' ') + QString(c);
            else
                words += c;
        }
    }
    return words.isEmpty() ? QStringLiteral("Change") : QStringLiteral("Change ") + words;
}
