#pragma once

#include "Foundation/KeyedArchive.h"
#include "Services/PrintInfo.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class TemplateItem;

// The per-document settings kept in the package's "metadata" file: the template's name, per-package
// template items, print settings, and the settings of the editor and the panes. Loaded when the package
// opens, changed in memory (each change announced), written back by the next save.
//
// On disk it is a keyed archive (a CBOR map with text keys). Values are stored as they are given,
// except template items, which are stored as the bytes of their own keyed archive.
// Main thread only.
class PackageMetadata
{
public:
    // Posted on the default notification centre, with the package manager as the object, after every
    // change (see set and remove).
    static const QString packageManagerChangeNotification;

    static const QString templateKey;         // "template"
    static const QString templateItemPrefix;  // "template_item_"
    static const QString printInfoKey;        // "print-info"
    static const QString printInfoAnalyzeKey; // "print-info-analyze"
    static const QString revisionVersionKey;  // "revision-version"
    static const QString autoIndentKey;       // "auto-indent"
    static const QString autoNumberingKey;    // "auto-numbering"
    // The name of a retired debug template, which older documents may still hold under "template"; read
    // as "Storvane".
    static const QString retiredDebugTemplateName;

    // `sender` is the object of the change notifications; never dereferenced.
    explicit PackageMetadata(const void *sender, ArchiveMap dictionary = {});

    // The dictionary of a metadata file. A file that is not a keyed archive of ours gives an empty
    // dictionary, with a warning in the log: the document still opens, with default settings.
    static ArchiveMap dictionaryFrom(const QByteArray &bytes);
    // The bytes of the metadata file.
    QByteArray archived() const;
    const ArchiveMap &dictionary() const { return m_dictionary; }

    // The entry as stored; none when missing. Under "template", the retired debug name reads as
    // "Storvane".
    std::optional<ArchiveValue> metadata(const QString &key) const;
    // Stores the value and posts packageManagerChangeNotification, unless the key already holds an equal
    // value. Under a template-item key the value is always stored and posted.
    void set(const ArchiveValue &value, const QString &key);
    // Removes the entry and posts packageManagerChangeNotification, also when there was none.
    void remove(const QString &key);

    static bool isTemplateItemKey(const QString &key);

    // Template items, stored under TemplateItem::key of their name as the bytes of their own archive.
    // Reading is strict: an entry that is not such an archive, or holds an item of another name or kind,
    // gives null and is logged.
    std::shared_ptr<TemplateItem> templateItem(const QString &key) const;
    void set(const TemplateItem &item, const QString &key);

    // The print settings of the script and of the analysis reports: the stored ones ("print-info",
    // "print-info-analyze"), else the default archive of doPrintInfoInit(), else the platform default.
    // Each is decoded once and then cached; changes to the returned object stay in the cache until
    // set(size) or set(analyzeSize) stores them.
    PrintInfo &printInfo();
    PrintInfo &printInfoAnalyze();
    // Sets the paper size of the settings and stores them (with the usual change notification).
    void set(const QSizeF &size);
    void setAnalyzeSize(const QSizeF &analyzeSize);
    QSizeF size();

    // The default print settings of the process, archived; none until doPrintInfoInit().
    static std::optional<QByteArray> defaultPrintInfo();
    static void doPrintInfoInit(const PrintInfo &sharedPrintInfo);

    // Typed accessors.
    std::optional<qint64> revision() const; // "revision-version" when it is an integer
    void setRevision(qint64 version);
    bool autoIndent() const; // "auto-indent"; true unless it is the Boolean false
    void setAutoIndent(bool on);
    // "auto-numbering" v (0 unless an integer) as (v mod 10, v div 10), truncated towards zero.
    std::pair<qint64, qint64> autoNumbering() const;
    void setAutoNumbering(qint64 value);

private:
    void post() const;
    PrintInfo &cachedPrintInfo(std::optional<PrintInfo> &cache, const QString &key);

    const void *m_sender;
    ArchiveMap m_dictionary;
    std::optional<PrintInfo> m_printInfo;
    std::optional<PrintInfo> m_printInfoAnalyze;
};
