/*
 * Builds the paths of a help folder's two files and reads the section map out of the JSON one. The
 * path functions only join names and do not look at the disk; sectionPrefixMap opens, reads,
 * parses and checks in turn, and the first step that fails ends it with no map.
 */
#include "CQHelpFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace CQHelpFolder {

QString urlForPDFFileAtHelpURL(const QString &helpFolder)
{
    return QDir(helpFolder).filePath(QStringLiteral("manual.pdf"));
}

QString urlForInfoFileAtHelpURL(const QString &helpFolder)
{
    return QDir(helpFolder).filePath(QStringLiteral("info.json"));
}

std::optional<QHash<QString, QString>> sectionPrefixMap(const QString &helpFolder)
{
    QFile file(urlForInfoFileAtHelpURL(helpFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the cap tells a file at the cap from a larger one, whatever size() claims.
    const QByteArray bytes = file.read(maximumInfoFileSize + 1);
    if (bytes.size() > maximumInfoFileSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    // A JSON text may also have an array at the top, so a document that parsed without error still
    // has to be an object.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonValue map = json.object().value(QStringLiteral("identifierToSectionPrefixMap"));
    if (!map.isObject())
        return std::nullopt;
    QHash<QString, QString> prefixes;
    const QJsonObject members = map.toObject();
    for (auto member = members.begin(); member != members.end(); ++member) {
        if (member.value().isString())
            prefixes.insert(member.key(), member.value().toString());
    }
    // May be empty: the member was an object but held no strings, which differs from having no
    // map.
    return prefixes;
}

} // namespace CQHelpFolder
