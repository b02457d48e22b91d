#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Turns the values of transformable attributes into bytes for the store and back. Transformers are
// registered by name before a store that uses them is opened or saved. Decoding reads bytes from a
// file: it must check them and answer nothing for bytes it cannot trust, never crash.
struct ValueTransformer
{
    std::function<std::optional<QByteArray>(const QVariant &value)> encode;
    std::function<std::optional<QVariant>(const QByteArray &bytes)> decode;
};

namespace ValueTransformers {

// Replaces a transformer of the same name.
void add(const QString &name, ValueTransformer transformer);
// Null when none is registered under the name.
const ValueTransformer *find(const QString &name);

} // namespace ValueTransformers
