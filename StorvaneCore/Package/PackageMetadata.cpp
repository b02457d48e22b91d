/*
 * Keeps a package's settings as a dictionary of archived values and puts typed reads and writes on
 * top of it. Bytes are decoded into the dictionary and encoded from it again as a whole. The typed
 * setters wrap their value and go through one keyed set, which stores it and then posts the change
 * notification. Print settings are the exception on the read side: they are decoded once into a
 * cache, with a process-wide default behind them, so that default must be in place before a
 * package's print settings are first read.
 */
#include "Package/PackageMetadata.h"

#include "Foundation/NotificationCenter.h"
#include "Templates/TemplateItem.h"
#include "Services/Log.h"

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::optional<QByteArray> &defaultPrintInfoArchive()
{
    static std::optional<QByteArray> archive;
    return archive;
}

} // namespace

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

// Unreadable bytes give an empty dictionary and a log line instead of a failure, so each getter
// then falls back as it does for a missing key.
ArchiveMap PackageMetadata::dictionaryFrom(const QByteArray &bytes)
{
    auto decoded = KeyedArchive::decode(bytes);
    if (!decoded) {
        logw(DebugRealm::important,
             QStringLiteral("The document's settings cannot be read and are reset: ") + decoded.error().message());
        return {};
    }
    return std::move(decoded).value();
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
    // Only the answer is mapped: the dictionary keeps the retired name, and archived() writes it
    // out unchanged until a new template is set.
    if (key == templateKey && it->toString() == retiredDebugTemplateName)
        return ArchiveValue(QStringLiteral("Storvane"));
    return *it;
}

void PackageMetadata::set(const ArchiveValue &value, const QString &key)
{
    // Setting an equal value again neither stores nor notifies. Template items skip this
    // comparison, so each set of one posts, even with identical data.
    if (!isTemplateItemKey(key)) {
        const auto it = m_dictionary.constFind(key);
        if (it != m_dictionary.cend() && *it == value)
            return;
    }
    m_dictionary.insert(key, value);
    post();
}

// Posts even when the key was not there.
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
    // The last decimal digit is the first part and the rest the second: 23 gives {3, 2}, -23 gives
    // {-3, -2}, and a missing value gives {0, 0}.
    const qint64 value = m_dictionary.value(autoNumberingKey).toInteger().value_or(0);
    return {value % 10, value / 10}; // C++ division truncates towards zero
}

void PackageMetadata::setAutoNumbering(qint64 value)
{
    set(ArchiveValue(value), autoNumberingKey);
}

std::shared_ptr<TemplateItem> PackageMetadata::templateItem(const QString &key) const
{
    if (!isTemplateItemKey(key))
        return nullptr;
    const auto data = m_dictionary.value(key).toData();
    if (!data)
        return nullptr;
    auto decoded = TemplateItem::unarchive(*data);
    if (!decoded) {
        logw(DebugRealm::important,
             QStringLiteral("Ignored the template item under %1: %2").arg(key, decoded.error().message()));
        return nullptr;
    }
    auto item = std::move(decoded).value();
    // The item's own name must lead back to the key it is stored under; otherwise it could replace
    // a different item than the key says.
    if (!item || TemplateItem::key(item->name) != key) {
        logw(DebugRealm::important, QStringLiteral("Ignored the template item under %1: it names another item").arg(key));
        return nullptr;
    }
    return item;
}

void PackageMetadata::set(const TemplateItem &item, const QString &key)
{
    set(ArchiveValue(item.archivedData()), key);
}

// Fills the cache on first use and answers it from then on without reading the entry again. The
// reference is to the cache itself: a change made through it reaches the dictionary only when the
// settings are archived and set.
PrintInfo &PackageMetadata::cachedPrintInfo(std::optional<PrintInfo> &cache, const QString &key)
{
    if (cache)
        return *cache;
    std::optional<PrintInfo> defaults;
    if (defaultPrintInfoArchive())
        defaults = PrintInfo::unarchived(*defaultPrintInfoArchive());
    // A default without a paper size is dropped whole, since the paper for incomplete stored
    // settings is taken from it below.
    if (!defaults || !defaults->paperSize)
        defaults = PrintInfo::defaultPrintInfo();
    if (const auto data = m_dictionary.value(key).toData()) {
        cache = PrintInfo::unarchived(*data);
        if (!cache)
            logw(DebugRealm::important, QStringLiteral("The print settings under %1 cannot be read; the defaults apply.").arg(key));
    }
    if (!cache)
        cache = defaults;
    // Revisions and layout take their paper from here: settings stored without one keep the rest and get
    // the default paper.
    if (!cache->paperSize) {
        // Name and size are taken together, so the name never describes a different paper than the
        // size.
        cache->paperName = defaults->paperName;
        cache->paperSize = defaults->paperSize;
    }
    return *cache;
}

PrintInfo &PackageMetadata::printInfo()
{
    return cachedPrintInfo(m_printInfo, printInfoKey);
}

PrintInfo &PackageMetadata::printInfoAnalyze()
{
    return cachedPrintInfo(m_printInfoAnalyze, printInfoAnalyzeKey);
}

void PackageMetadata::set(const QSizeF &size)
{
    // Starting from the cached settings keeps everything but the size, and the whole set is
    // archived again.
    PrintInfo &settings = printInfo();
    settings.paperSize = size;
    set(ArchiveValue(settings.archived()), printInfoKey);
}

void PackageMetadata::setAnalyzeSize(const QSizeF &analyzeSize)
{
    PrintInfo &settings = printInfoAnalyze();
    settings.paperSize = analyzeSize;
    set(ArchiveValue(settings.archived()), printInfoAnalyzeKey);
}

QSizeF PackageMetadata::size()
{
    // Without a paper size this is QSizeF(), which is invalid (-1 by -1), not zero.
    return printInfo().paperSize.value_or(QSizeF());
}

std::optional<QByteArray> PackageMetadata::defaultPrintInfo()
{
    return defaultPrintInfoArchive();
}

void PackageMetadata::doPrintInfoInit(const PrintInfo &sharedPrintInfo)
{
    // Reaches only print settings not yet cached; those already read keep the earlier default.
    defaultPrintInfoArchive() = sharedPrintInfo.archived();
}

void PackageMetadata::post() const
{
    NotificationCenter::defaultCenter().post(packageManagerChangeNotification, m_sender);
}
