#pragma once

#include "Text/AttributedString.h"

#include <QByteArray>
#include <QString>

#include <variant>

// The stored form of attributed text in the object store: a keyed archive of the text, its runs and
// every attribute, custom ones (revision marks) included, so that a text reads back exactly as it was
// written. Reading accepts nothing but such an archive; damaged bytes answer an error.
namespace SecureDataToAttributedStringTransformer {

// The name under which the object model asks for this transformer.
inline const QString name = QStringLiteral("SecureDataToAttributedStringTransformer");

struct Error
{
    QString message;
};

// Stored bytes → attributed text.
std::variant<AttributedString, Error> transformedValue(const QByteArray &data);
// Attributed text → stored bytes.
QByteArray reverseTransformedValue(const AttributedString &text);

} // namespace SecureDataToAttributedStringTransformer
