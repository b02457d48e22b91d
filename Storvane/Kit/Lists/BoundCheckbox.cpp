#include "Kit/Lists/BoundCheckbox.h"

#include "ObjectStore/ManagedObject.h"

namespace {

// A stored value read as a check box state: a number other than zero is on; none or a value that is
// no number is off.
bool storedStateIsOn(const QVariant &value)
{
    if (!value.isValid())
        return false;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<bool>())
        return value.toBool();
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    const bool numeric = type == QMetaType::fromType<int>() || type == QMetaType::fromType<qint64>()
        || type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>()
        || type == QMetaType::fromType<uint>() || type == QMetaType::fromType<quint64>();
    return numeric && isNumber && number != 0;
}

} // namespace

BoundCheckbox::BoundCheckbox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::clicked, this, [this] { modified(); });
}

void BoundCheckbox::modified()
{
    controlToObjectState();
}

void BoundCheckbox::controlToObjectState()
{
    if (!object || object->removedFromContext())
        return;
    const bool on = isChecked();
    if (storedStateIsOn(storedValue()) == on)
        return;
    write(QVariant(on ? 1 : 0));
}

void BoundCheckbox::objectStateToControl()
{
    if (!object)
        return;
    const QVariant value = storedValue();
    setChecked(value.metaType() == QMetaType::fromType<bool>() && value.toBool());
}
