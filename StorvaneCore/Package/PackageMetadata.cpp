#include "Package/PackageMetadata.h"

#include "Foundation/NotificationCenter.h"

#include <QtDebug>

const QString PackageMetadata::packageManagerChangeNotification = QStringLiteral("changed");
const QString PackageMetadata::templateKey = QStringLiteral("template");
const QString PackageMetadata::templateItemPrefix = QStringLiteral("template_item_");
const QString PackageMetadata::printInfoKey = QStringLiteral("print-info");
const QString PackageMetadata::printInfoAnalyzeKey = QStringLiteral("print-info-analyze");
const QString PackageMetadata::revisionVersionKey = QStringLiteral("revision-version");
const QString PackageMetadata::autoIndentKey = QStringLiteral("auto-indent");
const QString PackageMetadata::autoNumberingKey = QStringLiteral("auto-numbering");
const QString PackageMetadata::retiredDebugTemplateName = QStringLiteral("Storvane (Debug)");

PackageMetadata::PackageMetadata(const void *sender, ArchiveMap dictionary)
    : m_sender(sender)
    , m_dictionary(std::move(dictionary))
{
}

ArchiveMap PackageMetadata::dictionaryFrom(const QByteArray &bytes)
{
    auto decoded = KeyedArchive::decode(bytes);
    if (auto *error = std::get_if<KeyedArchiveError>(&decoded)) {
        qWarning().noquote() << "The document's settings cannot be read and are reset:" << error->message;
        return {};
    }
    return std::get<ArchiveMap>(std::move(decoded));
}

QByteArray PackageMetadata::archived() const
{
    return KeyedArchive::encode(m_dictionary);
}

std::optional<ArchiveValue> PackageMetadata::metadata(const QString &key) const
{
    const auto it = m_dictionary.constFind(key);
    if (it == m_dictionary.cend())
        return std::nullopt;
    if (key == templateKey && it->toString() == retiredDebugTemplateName)
        return ArchiveValue(QStringLiteral("Storvane"));
    return *it;
}

void PackageMetadata::set(const ArchiveValue &value, const QString &key)
{
    if (!isTemplateItemKey(key)) {
        const auto it = m_dictionary.constFind(key);
        if (it != m_dictionary.cend() && *it == value)
            return;
    }
    m_dictionary.insert(key, value);
    post();
}

void PackageMetadata::remove(const QString &key)
{
    m_dictionary.remove(key);
    post();
}

bool PackageMetadata::isTemplateItemKey(const QString &key)
{
    return key.startsWith(templateItemPrefix);
}

std::optional<qint64> PackageMetadata::revision() const
{
    return m_dictionary.value(revisionVersionKey).toInteger();
}

void PackageMetadata::setRevision(qint64 version)
{
    set(ArchiveValue(version), revisionVersionKey);
}

bool PackageMetadata::autoIndent() const
{
    return m_dictionary.value(autoIndentKey).toBoolean().value_or(true);
}

void PackageMetadata::setAutoIndent(bool on)
{
    set(ArchiveValue(on), autoIndentKey);
}

std::pair<qint64, qint64> PackageMetadata::autoNumbering() const
{
    const qint64 value = m_dictionary.value(autoNumberingKey).toInteger().value_or(0);
    return {value % 10, value / 10}; // C++ division truncates towards zero
}

void PackageMetadata::setAutoNumbering(qint64 value)
{
    set(ArchiveValue(value), autoNumberingKey);
}

void PackageMetadata::post() const
{
    NotificationCenter::defaultCenter().post(packageManagerChangeNotification, m_sender);
}
