#include "Import/FountainSyntax.h"

#include <QRegularExpression>

namespace FountainSyntax {

const QRegularExpression &headingPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(INT\\./EXT|INT/EXT|INT|EXT|EST|I/E)[. ]"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isUpperCase(const QString &text)
{
    return text == text.toUpper();
}

bool hasLetter(const QString &text)
{
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

} // namespace FountainSyntax
