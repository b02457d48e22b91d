/*
 * Formats doubles as text; infinities and "nan" stay bare, while finite 3 gives "3.0".
 */
#include "Services/TextForm.h"

#include <QLocale>

#include <cmath>

QString shortestDecimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
