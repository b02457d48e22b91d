// The object store finds the transformer of the text entity's attributed string by name; it is there as
// soon as the library is loaded, before any document store is opened.

#include "ObjectStore/ValueTransformer.h"
#include "Package/AttributedTextTransformer.h"

#include <QVariant>

namespace {

std::optional<QByteArray> encodeAttributedText(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<AttributedString>())
        return std::nullopt;
    return SecureDataToAttributedStringTransformer::reverseTransformedValue(value.value<AttributedString>());
}

std::optional<QVariant> decodeAttributedText(const QByteArray &bytes)
{
    const auto decoded = SecureDataToAttributedStringTransformer::transformedValue(bytes);
    if (decoded)
        return QVariant::fromValue(decoded.value());
    return std::nullopt;
}

[[maybe_unused]] const bool registered = [] {
    // The name as the object model gives it (the header's constant may not be made yet at this point).
    ValueTransformers::add(QStringLiteral("SecureDataToAttributedStringTransformer"),
                           ValueTransformer{encodeAttributedText, decodeAttributedText});
    return true;
}();

} // namespace
