#pragma once

#include <QString>

// The framework's own string table ("Localizable"), kept apart from the application's.
namespace CQHelpStrings {

// The text of `key`, or the key itself when the table lacks it.
QString localized(const QString &key);

} // namespace CQHelpStrings
