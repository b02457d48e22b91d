#pragma once

#include "Model/ItemType.h"

#include <QString>

class BaseItem;

// Small pieces that the export writers share.
namespace ExportText {

// The string without the characters that XML 1.0 forbids (control characters other than tab, line feed
// and carriage return, U+FFFE, U+FFFF and unpaired surrogates); no reader opens a file that holds one.
QString xmlSafeCharacters(const QString &text);

// HTML escapes of text content and of an attribute value in double quotes.
QString htmlText(const QString &text);
QString htmlAttribute(const QString &text);

// A decimal in its shortest form that reads back as the same value, with ".0" for a whole number
// (595.0, 12.5).
QString decimal(double value);
// The same for a single-precision value, in its own shortest form (11.3 stays 11.3).
QString decimal(float value);

// The item's plain text; empty when it has none.
QString plainText(const BaseItem &item);

// The first child of the kind; null when there is none.
BaseItem *firstChildOfType(const BaseItem &item, ItemType type);

} // namespace ExportText
