/*
 * Builds the resource path from the core bundle identifier and reads the whole file behind it,
 * decoded as UTF-8.
 */
#include "Templates/ShippedTemplates.h"

#include "Services/Bundle.h"

#include <QFile>

QString shippedTemplatesPath()
{
    return QStringLiteral(":/") + coreFrameworkBundleIdentifier + QStringLiteral("/templates.txt");
}

std::optional<QString> shippedTemplatesText()
{
    QFile file(shippedTemplatesPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}
