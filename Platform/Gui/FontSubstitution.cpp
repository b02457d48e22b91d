/*
 * One table of font pairs drives both the registration with QFont and the check for families that
 * are not installed, so a pair added to it reaches both.
 */
#include "Gui/FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace FontSubstitution {

const QList<Substitute> &substitutes()
{
    static const QList<Substitute> list{
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Charter"), QStringLiteral("Charis SIL")},
    };
    return list;
}

QString systemFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

void install()
{
    for (const Substitute &substitute : substitutes())
        QFont::insertSubstitution(substitute.requested, substitute.installed);
    // Without a GUI application the cast gives null and only the substitutions are registered.
    // Otherwise the font is copied and changed, so its size and weight stay as they were.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font = QGuiApplication::font();
        font.setFamilies({systemFontFamily()});
        QGuiApplication::setFont(font);
    }
}

QStringList missingFamilies()
{
    const QStringList installed = QFontDatabase::families();
    QStringList needed{systemFontFamily()};
    for (const Substitute &substitute : substitutes())
        needed << substitute.installed;
    QStringList missing;
    for (const QString &family : needed)
        if (!installed.contains(family, Qt::CaseInsensitive))
            missing << family;
    return missing;
}

} // namespace FontSubstitution
