#pragma once

#include <QString>

class QRegularExpression;

// What the Fountain reader and writer agree on, so that what one writes the other reads alike.
namespace FountainSyntax {

// A scene heading's prefix: INT, EXT, EST, INT./EXT, INT/EXT or I/E in any case, then "." or a blank.
const QRegularExpression &headingPattern();

// No lower-case letter in it.
bool isUpperCase(const QString &text);

bool hasLetter(const QString &text);

} // namespace FountainSyntax
