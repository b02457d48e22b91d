// The child process of the hostile-input table: runs one reader of outside input on one prepared input,
// confined as a hostile input should be confined, and prints what came of it.
//
//   HostileCase <folder> import <file> [<absent text>...]   imports an FDX or Fountain file into a new
//        screenplay; each absent text must appear nowhere in the imported document
//   HostileCase <folder> rtf <file>                          reads the file as pasted RTF
//   HostileCase <folder> open <package>                      opens the package (of the package tests' model)
//   HostileCase <folder> report                              reports on a document whose heading and cue
//        hold "<script>" markup, which must come out as text
//   HostileCase <folder> asset <reader> <package> <name> shown|hidden
//        opens the package (of the package tests' model) as the program does and shows the asset of that
//        name through one reader, with the package's own asset lookup: "image" the picture of an image
//        item, "report" a character's picture in a report (its framed copy), "html" or "epub" a figure
//        exported to that format. "shown" asks that the picture arrives; "hidden" that it does not: the
//        placeholder picture or none, no framed copy, the figure left out of the export with a warning
//   HostileCase <folder> export html|epub                    exports a document whose heading, cue and
//        note hold "<script>" markup, which must come out as text and never as an element
//
// Before anything else the process takes its home and temporary folder inside <folder>, makes every other
// mount read-only in a mount namespace of its own (where the machine allows it: as root with the right to
// mount), limits its address space and sets a watchdog timer. It prints "SANDBOX read-only" or
// "SANDBOX none: <why>", then "OUTCOME error: <message>" for a refused input or "OUTCOME partial: <what>"
// for one read in part or whole, and "VIOLATION: <what>" (exit 1) when the result breaks the row's rule;
// last "PEAK <kilobytes>", the most memory it held.

#include "Import/ExportSource.h"
#include "Import/Exporter.h"
#include "Import/Importer.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Image.h"
#include "Model/Note.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Foundation/UndoManager.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Package/PackageRegistry.h"
#include "PackageTestEntities.h"
#include "PackageTestSupport.h"
#include "Reports/MediaPictures.h"
#include "Reports/ModelReportController.h"
#include "Reports/Reporter.h"
#include "Services/AnalyzerCache.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "Text/Rtf.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unzip.h>

using namespace Qt::StringLiterals;

namespace {

// Memory and processor time of one row: 512 MB and 2 s, or 1.5 GB and 5 s under AddressSanitizer, whose shadow
// memory and quarantine cost that much more. The table checks both from outside; the limits here only
// stop a run that would go on far beyond them.
constexpr long long megabyte = 1024 * 1024;
constexpr long long memoryBudget = underAddressSanitizer ? 1536 * megabyte : 512 * megabyte;
constexpr unsigned processorSeconds = underAddressSanitizer ? 6 : 3;
// A run that waits (on a pipe, a lock) uses no processor time; the wall clock ends it.
constexpr unsigned watchdogSeconds = 60;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int violation(const QString &what)
{
    say(u"VIOLATION: "_s + what);
    return 1;
}

// The mount points of this process, from /proc/self/mountinfo (octal escapes decoded).
std::vector<std::string> mountPoints()
{
    std::vector<std::string> points;
    std::ifstream info("/proc/self/mountinfo");
    std::string line;
    while (std::getline(info, line)) {
        std::size_t at = 0;
        for (int field = 0; field < 4 && at != std::string::npos; ++field)
            at = line.find(' ', at + 1);
        if (at == std::string::npos)
            continue;
        const std::size_t end = line.find(' ', at + 1);
        std::string escaped = line.substr(at + 1, end - at - 1), point;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '\\' && i + 3 < escaped.size()) {
                point += char(std::stoi(escaped.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                point += escaped[i];
            }
        }
        points.push_back(point);
    }
    return points;
}

// In a mount namespace of this process: `folder` stays writable, every other mount becomes read-only.
// Answers why not, when the machine does not allow it; then the table checks by hashing instead.
QString confineWritesTo(const std::string &folder)
{
    if (geteuid() != 0)
        return u"not root"_s;
    if (unshare(CLONE_NEWNS) != 0)
        return u"no mount namespace: "_s + QString::fromLocal8Bit(std::strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return u"mounts cannot be made private: "_s + QString::fromLocal8Bit(std::strerror(errno));
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return u"the folder cannot be bound: "_s + QString::fromLocal8Bit(std::strerror(errno));
    for (const std::string &point : mountPoints()) {
        if (point == folder || point.rfind(folder + '/', 0) == 0 || point.rfind("/proc", 0) == 0)
            continue;
        // Keep the flags a bind remount may not drop (nosuid, nodev, noexec), else it is refused.
        constexpr unsigned long nosuid = MS_NOSUID, nodev = MS_NODEV, noexec = MS_NOEXEC;
        for (unsigned long keep : {0UL, nosuid, nosuid | nodev, nosuid | nodev | noexec}) {
            if (mount(nullptr, point.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | keep, nullptr) == 0)
                break;
        }
    }
    // The proof: a file beside the folder cannot be made.
    const std::string probe = folder + ".probe";
    if (FILE *file = std::fopen(probe.c_str(), "w")) {
        std::fclose(file);
        std::remove(probe.c_str());
        return u"the rest stayed writable"_s;
    }
    return QString();
}

void limitResources()
{
    // The address space now (AddressSanitizer has reserved its shadow by now) plus the budget.
    long long now = 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            now = std::stoll(line.substr(7)) * 1024;
    const rlimit limit{rlim_t(now + memoryBudget), rlim_t(now + memoryBudget)};
    setrlimit(RLIMIT_AS, &limit);
    const rlimit processor{processorSeconds, processorSeconds};
    setrlimit(RLIMIT_CPU, &processor);
}

// The most memory the process has held since it started (the resource usage of a child would also count
// the pages it shared with the parent before it started this program).
long long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int import(const QString &path, const QStringList &absent)
{
    TestDocument document;
    const ImportResult<ImportedDocument> imported = importScript(path, document.context(), TestDocumentServices::letterPaper);
    if (!imported) {
        say(u"OUTCOME error: "_s + imported.error().message());
        return 0;
    }
    BaseItem *root = imported.value().revision->root();
    const auto valid = root->validate();
    if (!valid)
        return violation(u"the imported tree is invalid: "_s + valid.error().message());
    const QString tree = TreeNotation::describeChildren(*root);
    for (const QString &text : absent)
        if (tree.contains(text))
            return violation(u"the document holds "_s + text);
    say(u"OUTCOME partial: a tree of %1 characters"_s.arg(tree.size()));
    return 0;
}

int readRtf(const QString &path)
{
    const auto read = Rtf::read(contentOf(path));
    if (!read) {
        say(u"OUTCOME error: "_s + read.error().message());
        return 0;
    }
    say(u"OUTCOME partial: %1 characters in %2 runs"_s.arg(read.value().length()).arg(read.value().runCount()));
    return 0;
}

void usePackageTestModel()
{
    PackageEnvironment::setCurrent(PackageTestModel::storeEnvironment(
        std::make_shared<PackageTestSupport::FaultyFileOperations>(), std::make_shared<PackageTestSupport::ServiceLog>(),
        PackageTestModel::Templates::oneSmallScreenplay));
}

int open(const QString &package)
{
    usePackageTestModel();
    UndoManager undoManager;
    auto manager = PackageManager::instanceFor(package, &undoManager, nullptr);
    const auto opened = manager->open(u"Screenplay"_s);
    const auto closed = manager->close();
    if (opened)
        return violation(u"the package opened"_s);
    if (!closed)
        return violation(u"closing after the failed open failed: "_s + closed.error().message());
    say(u"OUTCOME error: "_s + opened.error().message());
    return 0;
}

int report()
{
    TestDocument document(u"Screenplay with Acts"_s);
    ObjectContext &context = document.context();
    const QString markup = u"<script>alert(1)</script>"_s;
    BaseItem *act = document.item(ItemType::act);
    TestDocument::append(document.root(), act);
    TestDocument::append(act, document.item(ItemType::actInfo, u"Act <i>One</i>"_s));
    BaseItem *scene = document.item(ItemType::scene);
    TestDocument::append(act, scene);
    TestDocument::append(scene, document.item(ItemType::intExt, markup));
    BaseItem *cue = document.item(ItemType::persona, u"<SCRIPT SRC=X>"_s + markup);
    TestDocument::append(scene, cue);
    Charakter *anna = newCharakter(context, document.revision());
    anna->setName(u"<b>Anna</b>"_s);
    scene->addToBookCharacters(anna);
    cue->addToBookCharacters(anna);
    const ModelReportController controller(document.revision(), [](const BaseItem &) { return u"1"_s; });
    const Reporter reporter(nullptr, FilterObject({{FilterNames::alsoSections, true}, {FilterNames::maxDetails, true}}),
                            nullptr, &controller, false);
    const QString page = reporter.sectionReporting(0, ModelReportController::element(anna));
    if (page.contains(u"<script"_s, Qt::CaseInsensitive))
        return violation(u"markup in the page: "_s + page);
    if (page.count(u"&lt;script>"_s, Qt::CaseInsensitive) < 2)
        return violation(u"the heading or the cue is missing from the page: "_s + page);
    say(u"OUTCOME partial: a page of %1 characters with the markup as text"_s.arg(page.size()));
    return 0;
}

// What the exporter reads of a document window, filled by hand.
class DocumentSource final : public ExportSource
{
public:
    DocumentSource(BaseItem *root, const AssetLocator *assets) : m_root(root), m_assets(assets) {}
    BaseItem *rootItem() const override { return m_root; }
    bool actBased() const override { return false; }
    const AssetLocator *assets() const override { return m_assets; }
    QSizeF paperSize() const override { return TestDocumentServices::letterPaper; }

private:
    BaseItem *m_root;
    const AssetLocator *m_assets;
};

// Every entry of the ZIP archive as minizip's reader sees it, by name; none when it cannot be read.
std::optional<QMap<QString, QByteArray>> archiveEntries(const QString &path)
{
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive)
        return std::nullopt;
    QMap<QString, QByteArray> entries;
    bool failed = false;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > 64 * 1024 * 1024 || unzOpenCurrentFile(archive) != UNZ_OK) {
            failed = true;
            break;
        }
        QByteArray bytes(qsizetype(info.uncompressed_size), '\0');
        const int read = bytes.isEmpty() ? 0 : unzReadCurrentFile(archive, bytes.data(), unsigned(bytes.size()));
        // Closing checks the CRC of what was read.
        if (unzCloseCurrentFile(archive) != UNZ_OK || read != bytes.size()) {
            failed = true;
            break;
        }
        entries.insert(QString::fromUtf8(name), bytes);
    }
    unzClose(archive);
    if (failed)
        return std::nullopt;
    return entries;
}

// The file an export wrote, as its parts of markup: the page itself, or every XHTML, NCX and OPF entry of
// the book, by name; and how many pictures it carries. An error when it cannot be read back.
struct ExportedFile
{
    QMap<QString, QString> markup;
    int pictures = 0;
};

std::optional<ExportedFile> readExport(const QString &format, const QString &path)
{
    ExportedFile exported;
    if (format == u"html"_s) {
        const QString page = QString::fromUtf8(contentOf(path));
        exported.markup.insert(path, page);
        exported.pictures = int(page.count(u"<img"_s, Qt::CaseInsensitive));
        return exported;
    }
    const auto entries = archiveEntries(path);
    if (!entries)
        return std::nullopt;
    for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
        const QString &name = entry.key();
        if (name.startsWith(u"OEBPS/images/"_s) && !entry.value().isEmpty())
            ++exported.pictures;
        for (const QString &extension : {u".html"_s, u".xhtml"_s, u".ncx"_s, u".opf"_s})
            if (name.endsWith(extension))
                exported.markup.insert(name, QString::fromUtf8(entry.value()));
    }
    return exported;
}

// The picture of an image item naming the asset: the asset's own, or the placeholder "Empty" or none.
int showImage(const AssetLocator &assets, const QString &name, bool shown)
{
    TestDocument document;
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    image->setUrl(name);
    const std::optional<QImage> picture = image->nsImage([&assets](const QString &file) { return assets.assetsUrl(file); });
    const bool placeholder = !picture || *picture == Image::emptyImage();
    if (shown != !placeholder)
        return violation(placeholder ? u"the picture is missing"_s
                                     : u"the asset's picture was read: %1 × %2"_s.arg(picture->width()).arg(picture->height()));
    say(u"OUTCOME partial: "_s + (!picture ? u"no picture"_s
                                           : placeholder ? u"the picture “Empty” in its place"_s
                                                         : u"a picture of %1 × %2"_s.arg(picture->width()).arg(picture->height())));
    return 0;
}

// A character's picture in a report: a box showing the framed copy made of the asset in the cache.
int showReportPicture(const AssetLocator &assets, const QString &name, bool shown)
{
    TestDocument document;
    Charakter *anna = newCharakter(document.context(), document.revision());
    CharakterMedia *media = newCharakterMedia(document.context(), document.revision(), anna, name, u"Anna"_s, 0);
    const Reporter reporter(nullptr, FilterObject({{FilterNames::showCharacterPictures, true}}), &assets, nullptr, false);
    const QString box = reporter.mediaImage(MediaPictures::pictures(*anna));
    const QString copy = analyzerCopyPath(media->uniqueId());
    if (copy.isEmpty())
        return violation(u"no place for framed copies"_s);
    if (QFileInfo::exists(copy) != shown)
        return violation(shown ? u"no framed copy was made: "_s + box : u"a framed copy of the asset was made"_s);
    say(u"OUTCOME partial: "_s + (shown ? u"the framed copy in "_s + box : u"no framed copy for "_s + box));
    return 0;
}

// A figure exported to HTML or EPUB: in the file, or left out with a warning.
int exportFigure(const QString &format, const AssetLocator &assets, const QString &name, bool shown,
                 const QString &folder)
{
    TestDocument document;
    BaseItem *scene = document.scene(u"INT. ROOM - DAY"_s, {u"Ann waits."_s});
    BaseItem *figure = document.item(ItemType::figure);
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    image->setUrl(name);
    figure->append(*image);
    TestDocument::append(scene, figure);
    const DocumentSource source(document.root(), &assets);
    const QString path = folder + u"/export."_s + format;
    Exporter exporter(path, source);
    const ExportResult result = exporter.doExport(format);
    if (!result) {
        if (shown)
            return violation(u"the export failed: "_s + result.error().message());
        say(u"OUTCOME error: "_s + result.error().message());
        return 0;
    }
    const QStringList &warnings = result.value().warnings;
    const std::optional<ExportedFile> exported = readExport(format, path);
    if (!exported)
        return violation(u"the exported book cannot be read back"_s);
    if (exported->pictures != (shown ? 1 : 0))
        return violation(u"the export holds %1 pictures"_s.arg(exported->pictures));
    if (shown != warnings.isEmpty() || (!shown && !warnings.join(u' ').contains(u"A figure was left out"_s)))
        return violation(u"the warnings: "_s + warnings.join(u" | "_s));
    say(u"OUTCOME partial: "_s + (shown ? u"the figure exported"_s : u"exported with the warning: "_s + warnings.join(u" | "_s)));
    return 0;
}

int showAsset(const QString &reader, const QString &package, const QString &name, bool shown, const QString &folder)
{
    usePackageTestModel();
    UndoManager undoManager;
    auto manager = PackageManager::instanceFor(package, &undoManager, nullptr);
    if (const auto opened = manager->open(u"Screenplay"_s); !opened)
        return violation(u"the package did not open: "_s + opened.error().message());
    int code = 2;
    {
        const PackageAssetLocator assets(*manager);
        if (reader == u"image"_s)
            code = showImage(assets, name, shown);
        else if (reader == u"report"_s)
            code = showReportPicture(assets, name, shown);
        else if (reader == u"html"_s || reader == u"epub"_s)
            code = exportFigure(reader, assets, name, shown, folder);
        else
            std::fprintf(stderr, "HostileCase: unknown reader\n");
    }
    if (const auto closed = manager->close(); !closed)
        return violation(u"closing the package failed: "_s + closed.error().message());
    return code;
}

// A scene whose heading, cue and a note on the speech hold markup, exported: the markup must appear as
// escaped text in the heading and the cue (the exports leave notes out) and nowhere as an element.
int exportMarkup(const QString &format, const QString &folder)
{
    TestDocument document;
    const QString markup = u"<script>alert(1)</script>"_s;
    BaseItem *scene = document.item(ItemType::scene);
    TestDocument::append(document.root(), scene);
    TestDocument::append(scene, document.item(ItemType::intExt, u"INT. "_s + markup));
    BaseItem *statement = document.item(ItemType::statement);
    TestDocument::append(scene, statement);
    TestDocument::append(statement, document.item(ItemType::persona, u"<SCRIPT SRC=X>"_s + markup));
    BaseItem *speech = document.item(ItemType::dialog, u"Hi."_s);
    TestDocument::append(statement, speech);
    Note *note = Note::createScriptNote(document.context(), *speech);
    note->setTitle(markup);
    note->setContent(markup);
    const DocumentSource source(document.root(), nullptr);
    const QString path = folder + u"/export."_s + format;
    Exporter exporter(path, source);
    if (const ExportResult result = exporter.doExport(format); !result)
        return violation(u"the export failed: "_s + result.error().message());
    const std::optional<ExportedFile> exported = readExport(format, path);
    if (!exported || exported->markup.isEmpty())
        return violation(u"the export cannot be read back"_s);
    qsizetype escaped = 0;
    for (auto part = exported->markup.begin(); part != exported->markup.end(); ++part) {
        if (part.value().contains(u"<script"_s, Qt::CaseInsensitive))
            return violation(u"markup in "_s + part.key() + u": "_s + part.value());
        escaped += part.value().count(u"&lt;script"_s, Qt::CaseInsensitive);
    }
    if (escaped < 3) // the heading's and the cue's two
        return violation(u"the heading or the cue is missing from the export"_s);
    say(u"OUTCOME partial: %1 parts with the markup as text %2 times"_s.arg(exported->markup.size()).arg(escaped));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: HostileCase <folder> import|rtf|open|report|asset|export [arguments]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const QString sandbox = confineWritesTo(folder);
    const QString temporary = QString::fromLocal8Bit(argv[1]) + u"/tmp"_s;
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));
    TestEnvironment::prepareBeforeApplication(); // the home, inside the temporary folder
    limitResources();
    alarm(watchdogSeconds);
    say(sandbox.isEmpty() ? u"SANDBOX read-only"_s : u"SANDBOX none: "_s + sandbox);

    QGuiApplication application(argc, argv);
    TestEnvironment::prepareAfterApplication();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const QStringList arguments = QCoreApplication::arguments().mid(2);
    const QString action = arguments.value(0);
    int code = 2;
    if (action == u"import"_s && arguments.size() >= 2)
        code = import(arguments[1], arguments.mid(2));
    else if (action == u"rtf"_s && arguments.size() == 2)
        code = readRtf(arguments[1]);
    else if (action == u"open"_s && arguments.size() == 2)
        code = open(arguments[1]);
    else if (action == u"report"_s)
        code = report();
    else if (action == u"asset"_s && arguments.size() == 5)
        code = showAsset(arguments[1], arguments[2], arguments[3], arguments[4] == u"shown"_s,
                         QString::fromLocal8Bit(argv[1]));
    else if (action == u"export"_s && arguments.size() == 2)
        code = exportMarkup(arguments[1], QString::fromLocal8Bit(argv[1]));
    else
        std::fprintf(stderr, "HostileCase: unknown action\n");
    say(u"PEAK %1"_s.arg(peakKilobytes()));
    return code;
}
