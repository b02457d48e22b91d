#pragma once

#include "Foundation/Result.h"
#include "Text/AttributedString.h"

#include <QByteArray>
#include <QString>

// The stored form of attributed text in the object store: a keyed archive of the text, its runs and
// every attribute, custom ones (revision marks) included, so that a text reads back exactly as it was
// written. Reading accepts nothing but such an archive; damaged bytes answer an error.
namespace SecureDataToAttributedStringTransformer {

// The name under which the object model asks for this transformer.
inline const QString name = QStringLiteral("SecureDataToAttributedStringTransformer");

// Stored bytes → attributed text.
Result<AttributedString, Failure> transformedValue(const QByteArray &data);
// Attributed text → stored bytes.
QByteArray reverseTransformedValue(const AttributedString &text);

} // namespace SecureDataToAttributedStringTransformer
