#pragma once

#include <QString>
#include <QStringList>

// The documents name "Courier New" (scripts) and "Charter" (books), which this platform does not ship.
// Both are mapped to installed families with the same metrics, so that pages cut the same on every
// machine. Call once after the application object exists.
namespace FontSubstitution {

struct Substitute
{
    QString requested;
    QString installed;
};

// "Courier New" → Liberation Mono, "Charter" → Charis SIL.
const QList<Substitute> &substitutes();
// DejaVu Sans.
QString systemFontFamily();

// Registers the substitutes with QFont and sets the application font's family to the system font.
void install();

// Families that the substitution needs and that are not installed; empty when all are.
QStringList missingFamilies();

} // namespace FontSubstitution
