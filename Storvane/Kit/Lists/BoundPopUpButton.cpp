/*
 * Binds a combo box to an integer by using the item's index as the stored value. The order of the
 * items is therefore part of the data: moving an item changes what stored values mean.
 */
#include "Kit/Lists/BoundPopUpButton.h"

#include "ObjectStore/ManagedObject.h"

#include <optional>

namespace {

// Only the integer types listed count; a stored bool, double or text gives none, even where it
// could be converted.
std::optional<qint64> storedInteger(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<qint64>() || type == QMetaType::fromType<int>()
        || type == QMetaType::fromType<quint64>() || type == QMetaType::fromType<uint>())
        return value.toLongLong();
    return std::nullopt;
}

} // namespace

BoundPopUpButton::BoundPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] { changed(); });
}

void BoundPopUpButton::changed()
{
    controlToObjectState();
    // Runs after the write, and also when the choice was already stored and nothing was written.
    if (boundMainAction)
        boundMainAction();
}

void BoundPopUpButton::controlToObjectState()
{
    if (!object || object->removedFromContext())
        return;
    const int selected = currentIndex();
    if (selected < 0)
        return;
    // An empty optional equals no index, so a value that is no integer is replaced by the choice.
    if (storedInteger(storedValue()) == qint64(selected))
        return;
    write(QVariant(qint64(selected)));
}

void BoundPopUpButton::objectStateToControl()
{
    if (!object)
        return;
    const std::optional<qint64> stored = storedInteger(storedValue());
    // With three items a stored 2 selects the last one, while 3 or -1 selects none.
    setCurrentIndex(stored && *stored >= 0 && *stored < count() ? int(*stored) : -1);
}
