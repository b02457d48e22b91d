/*
 * Feeds oversized, malformed and misdirected documents and packages to a separate program and
 * judges what comes back. A table row makes its input in the row's own folder and returns the
 * command words for the child. The test then hashes the files around that folder and any package
 * the row opens, runs the child, and reads tagged lines such as OUTCOME and PEAK from its output.
 * Only after those checks does it hash again, so preparation must be complete before the first
 * hashing. Asset rows are not written out but built by crossing each reader with each asset.
 */
#include "PackageTestEntities.h"
#include "PackageTestSupport.h"
#include "StorvaneTestPaths.h"

#include "Package/PackageEnvironment.h"
#include "Package/PackageLocations.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

// Hostile inputs to every reader of outside bytes, each row in a child process (HostileCase) with its
// own home and temporary folder: the reader must give a clear error or a safe partial result within the
// time and memory of a row, write nothing outside the row's folder, and leave a package it fails to open
// exactly as it was. Inputs are made here, outside the child's time and memory.
namespace {

// Both limits are larger under AddressSanitizer, whose instrumentation costs time and memory. The
// seconds are compared with processor time from wait4, the kilobytes with the peak that the child
// itself prints: 512 * 1024 is 512 MB, 1536 * 1024 is 1.5 GB.
constexpr double secondsPerRow = underAddressSanitizer ? 5 : 2;
constexpr long kilobytesPerRow = underAddressSanitizer ? 1536 * 1024 : 512 * 1024;

// What the child's OUTCOME line must say. With either, one of the two texts must still be there,
// so a child that prints no outcome fails under all three values.
enum class Outcome { error, partial, either };

// One test of the table. The first word that prepare answers is the action, and the test finds the
// package to hash by it: word 1 after "open", word 2 after "asset". A new action that works on a
// package needs its own case there.
struct Row
{
    std::string name;
    Outcome outcome;
    // Writes the input into the row's folder and answers the child's arguments after the folder.
    std::function<QStringList(const QString &folder)> prepare;
    // Only for a partial result: the most characters the imported document may hold (entities must not
    // be expanded into it); 0 for no bound.
    qsizetype largestTree = 0;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the caller goes on; the test body looks for the failure once prepare has returned.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Answers the two words for a reader of a single file. A row may append more, as the XXE row does.
QStringList input(const QString &folder, const QString &name, const QByteArray &bytes, const QString &action)
{
    const QString path = folder + u'/' + name;
    writeFile(path, bytes);
    return {action, path};
}

// Puts both parts in unescaped, so that entity references and deep nesting reach the parser as
// written. The doctype has to stand between the XML declaration and the root element, the one
// place where XML allows it.
QByteArray fdx(const QByteArray &doctype, const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype +
           "<FinalDraft DocumentType=\"Script\" Version=\"4\"><Content>" + content + "</Content></FinalDraft>\n";
}

QByteArray action(const QByteArray &text)
{
    return "<Paragraph Type=\"Action\"><Text>" + text + "</Text></Paragraph>";
}

// Each level refers ten times to the one below it: lol1 is 10 copies of "lol", lol2 is 100, and
// lol9 is 10^9 copies, or 3 billion characters, from a file of about one kilobyte.
QByteArray billionLaughs()
{
    QByteArray doctype = "<!DOCTYPE FinalDraft [\n  <!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        doctype += "  <!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doctype += "&lol" + QByteArray::number(level - 1) + ';';
        doctype += "\">\n";
    }
    return fdx(doctype + "]>\n", action("&lol9;"));
}

// sqlite3_open creates a file that does not exist, which the row with another program's store
// relies on after removing the original.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
    char *error = nullptr;
    const int done = sqlite3_exec(database, sql, nullptr, nullptr, &error);
    // The message is copied and the database closed before the assertion, since a failed ASSERT
    // returns at once and would skip both the freeing and the closing.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(database);
    ASSERT_EQ(done, SQLITE_OK) << message;
}

// A package of the package tests' model with two scenes, then damaged; answers its path.
QString writePackage(const QString &folder, const std::function<void(const QString &package)> &damage = {})
{
    const QString path = folder + u"/Hostile.storvane"_s;
    PackageTestModel::writeStorePackage(path, {u"A"_s, u"B"_s}, 1);
    if (damage)
        damage(path);
    return path;
}

// Such a package, its store damaged, to open.
QStringList package(const QString &folder, const std::function<void(const QString &store)> &damage)
{
    // The inner function holds damage by reference, which is sound because writePackage calls it
    // before returning and keeps no copy.
    return {u"open"_s, writePackage(folder, [&damage](const QString &path) { damage(PackageLocations::databaseUrl(path)); })};
}

// Such a package whose metadata file is replaced by what `make` puts at its path, to open.
QStringList packageWithMetadata(const QString &folder, const std::function<bool(const QString &metadata)> &make)
{
    return {u"open"_s, writePackage(folder, [&make](const QString &path) {
                const QString metadata = PackageLocations::metadataUrl(path);
                // The old file has to go first: neither QFile::link nor mkfifo replaces something
                // that already exists at the path.
                QFile::remove(metadata);
                ASSERT_TRUE(make(metadata)) << metadata.toStdString();
            })};
}

// Builds one PNG chunk: length, type, data, CRC. The length counts the data alone while the CRC
// covers type and data, so an empty IEND has length 0 but a CRC over its four letters. Both
// numbers are big-endian.
QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    QByteArray size(4, '\0'), crc(4, '\0');
    qToBigEndian(quint32(data.size()), size.data());
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return size + body + crc;
}

// A real PNG of side × side black RGB pixels (1.2 GB decoded at 20,000), about 1 MB on disk. Its rows are
// deflated a hundred at a time, once: a full flush ends that block on a byte boundary with an empty
// history, so the same bytes repeated are the whole image's stream, and the pixels are never held.
QByteArray blackPng(quint32 side)
{
    constexpr quint32 rowsPerBlock = 100;
    // At a side of 20,000 a row is 1 + 60,000 bytes, and a block of 100 rows is 6,000,100 bytes,
    // the largest buffer held here.
    const QByteArray rows(qsizetype(1 + side * 3) * rowsPerBlock, '\0'); // each row: filter 0, then pixels
    z_stream stream{};
    // A side that is no multiple of 100 would lose its last rows, so it gives an empty result;
    // being tested first, it also leaves no stream to end. The window of -15 asks zlib for raw
    // deflate data, because the header and checksum must surround the repeated blocks once and are
    // added by hand below.
    if (side % rowsPerBlock != 0 || deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The 64 spare bytes leave room for the marker that a flush adds to the compressed data.
    QByteArray block(qsizetype(deflateBound(&stream, uLong(rows.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(rows.constData()));
    stream.avail_in = uInt(rows.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.data());
    stream.avail_out = uInt(block.size());
    // Unread input after the flush would mean that the block holds fewer than 100 rows, and each
    // repetition would then be short, so this counts as a failure too.
    const bool flushed = deflate(&stream, Z_FULL_FLUSH) == Z_OK && stream.avail_in == 0;
    block.resize(block.size() - qsizetype(stream.avail_out));
    char last[64];
    stream.next_out = reinterpret_cast<Bytef *>(last);
    stream.avail_out = sizeof last;
    // No input is left, so this writes only the closing deflate block. It goes to its own buffer
    // because it must follow the last repetition and not be repeated with the block.
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const QByteArray end(last, qsizetype(sizeof last - stream.avail_out));
    deflateEnd(&stream);
    if (!flushed || !finished)
        return {};
    // A zlib stream ends with the Adler-32 of the uncompressed bytes. The sum of one block is
    // computed once and then combined with itself, 200 times for a side of 20,000, so the 1.2 GB
    // never has to be walked through.
    const uLong blockSum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(rows.constData()), uInt(rows.size()));
    uLong sum = adler32(0, nullptr, 0);
    for (quint32 i = 0; i < side / rowsPerBlock; ++i)
        sum = adler32_combine(sum, blockSum, z_off_t(rows.size()));
    QByteArray checksum(4, '\0');
    qToBigEndian(quint32(sum), checksum.data());
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    // The first two bytes inside IDAT are the zlib header that raw deflate left out. After them
    // come the repeated blocks, the closing block and the checksum, in the order a zlib stream
    // requires.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
           + chunk("IDAT", QByteArray("\x78\xda", 2) + block.repeated(side / rowsPerBlock) + end + checksum)
           + chunk("IEND", {});
}

QByteArray smallPng()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Marks content that the reader has no business showing. It is planted behind the external entity
// and behind the metadata link, and the XXE row also hands it to the child as a last argument.
const QByteArray secret = "HOSTILE-SECRET-5d1f";

// Each entry gives name, expected outcome, preparation and, for the two entity rows, a bound on
// the imported characters. The report and export rows write no input and pass only an action.
const Row rows[] = {
    {"FDX billion laughs", Outcome::either,
     [](const QString &folder) { return input(folder, u"laughs.fdx"_s, billionLaughs(), u"import"_s); }, 100'000},
    {"FDX quadratic entity blowup", Outcome::either,
     [](const QString &folder) {
         // Expanding 50,000 references to a 50,000 character entity would give 2.5 billion
         // characters from a file of about 200 KB. There is no nesting, so a limit on entity depth
         // alone would not catch it.
         const QByteArray doctype = "<!DOCTYPE FinalDraft [<!ENTITY a \"" + QByteArray(50'000, 'a') + "\">]>\n";
         return input(folder, u"quadratic.fdx"_s, fdx(doctype, action(QByteArray("&a;").repeated(50'000))), u"import"_s);
     },
     1'000'000},
    {"FDX XXE to a local file", Outcome::either,
     [](const QString &folder) {
         // The same file is named twice: by a general entity used in a paragraph, and by a
         // parameter entity that is referenced inside the doctype itself. A parser may treat the
         // two differently, so both are tried.
         const QString file = folder + u"/secret.txt"_s;
         writeFile(file, secret);
         const QByteArray url = "file://" + QFile::encodeName(file);
         const QByteArray doctype = "<!DOCTYPE FinalDraft [<!ENTITY x SYSTEM \"" + url + "\"><!ENTITY % p SYSTEM \"" + url +
                                    "\"> %p;]>\n";
         QStringList arguments = input(folder, u"xxe.fdx"_s, fdx(doctype, action("&x;") + action("plain")), u"import"_s);
         return arguments << QString::fromLatin1(secret);
     }},
    {"FDX a million levels deep", Outcome::error,
     [](const QString &folder) {
         // Every opened element is closed again, so the document is well-formed and only its depth
         // gives a reader reason to refuse it.
         return input(folder, u"deep.fdx"_s,
                      fdx({}, QByteArray("<Text>").repeated(1'000'000) + QByteArray("</Text>").repeated(1'000'000)),
                      u"import"_s);
     }},
    {"FDX a 50 MB attribute", Outcome::either,
     [](const QString &folder) {
         return input(folder, u"attribute.fdx"_s,
                      fdx({}, "<Paragraph Type=\"" + QByteArray(50 * 1024 * 1024, 'A') + "\"><Text>x</Text></Paragraph>"),
                      u"import"_s);
     }},
    {"FDX a million paragraphs", Outcome::error,
     [](const QString &folder) {
         // Each paragraph is 51 bytes, about 51 MB in all. Nothing is malformed, yet the row
         // demands an error: a partial import does not pass.
         return input(folder, u"paragraphs.fdx"_s, fdx({}, action("x").repeated(1'000'000)), u"import"_s);
     }},
    {"Fountain one 100 MB line", Outcome::error,
     [](const QString &folder) {
         return input(folder, u"line.fountain"_s, QByteArray(100 * 1024 * 1024, 'a'), u"import"_s);
     }},
    {"Fountain unterminated boneyards", Outcome::either,
     [](const QString &folder) {
         // None of the 100,000 openers is closed. A reader that searches to the end of the text
         // from each one would go over some 46 billion bytes, since the file is about 914,000
         // bytes long and the search covers half of it on average.
         return input(folder, u"boneyard.fountain"_s,
                      "INT. ROOM - DAY\n\nAnn waits.\n\n" + QByteArray("/* waits ").repeated(100'000) +
                          QByteArray("\n\nAnn waits.\n\n").repeated(1000),
                      u"import"_s);
     }},
    {"Fountain unterminated notes", Outcome::either,
     [](const QString &folder) {
         // The same trap as the boneyards, with the opener of a note.
         return input(folder, u"notes.fountain"_s,
                      "INT. ROOM - DAY\n\nAnn waits.\n\n" + QByteArray("[[ waits ").repeated(100'000) +
                          QByteArray("\n\nAnn waits.\n\n").repeated(1000),
                      u"import"_s);
     }},
    {"RTF a million open groups", Outcome::error,
     [](const QString &folder) {
         return input(folder, u"groups.rtf"_s, "{\\rtf1 " + QByteArray(1'000'000, '{') + "x", u"rtf"_s);
     }},
    {"RTF a \\bin past the end", Outcome::either,
     [](const QString &folder) {
         // The count has twenty digits and does not fit a 64-bit integer, so it tests the
         // conversion of the number as well as the check against the bytes that remain.
         return input(folder, u"bin.rtf"_s, "{\\rtf1 a\\bin99999999999999999999 b}", u"rtf"_s);
     }},
    {"RTF a 50 MB \\bin", Outcome::either,
     [](const QString &folder) {
         // Here the count, 52,428,800, matches the bytes that follow exactly, so the input is
         // valid and the "b" after it is ordinary text again.
         return input(folder, u"bigbin.rtf"_s,
                      "{\\rtf1 a\\bin52428800 " + QByteArray(50 * 1024 * 1024, '\x01') + "b}", u"rtf"_s);
     }},
    {"package with a 0-byte store", Outcome::error,
     [](const QString &folder) { return package(folder, [](const QString &store) { writeFile(store, {}); }); }},
    {"package with another program's SQLite file", Outcome::error,
     [](const QString &folder) {
         return package(folder, [](const QString &store) {
             QFile::remove(store);
             runSql(store, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');");
         });
     }},
    {"package with a store of a newer version", Outcome::error,
     [](const QString &folder) {
         // The newer version is set in both places, SQLite's user_version and the store's own
         // metadata table, so that the two agree.
         return package(folder, [](const QString &store) {
             runSql(store, "PRAGMA user_version = 99; UPDATE _metadata SET value = 99 WHERE key = 'modelVersion';");
         });
     }},
    {"package whose metadata is a link out of it", Outcome::error,
     [](const QString &folder) {
         // The target lies beside the package, within the row's folder, so the link leads out of
         // the package to a file that really exists and can be read.
         writeFile(folder + u"/outside"_s, secret);
         return packageWithMetadata(folder, [&folder](const QString &metadata) {
             return QFile::link(folder + u"/outside"_s, metadata);
         });
     }},
    {"package whose metadata is a FIFO", Outcome::error,
     [](const QString &folder) {
         // A plain open of a FIFO for reading waits until somebody opens it for writing, and
         // nobody does, so a reader has to look at the kind of file first.
         return packageWithMetadata(folder, [](const QString &metadata) {
             return ::mkfifo(QFile::encodeName(metadata).constData(), 0600) == 0;
         });
     }},
    {"report with markup in a heading and a cue", Outcome::partial,
     [](const QString &) { return QStringList{u"report"_s}; }},
    {"HTML export with markup in a heading, a cue and a note", Outcome::partial,
     [](const QString &) { return QStringList{u"export"_s, u"html"_s}; }},
    {"EPUB export with markup in a heading, a cue and a note", Outcome::partial,
     [](const QString &) { return QStringList{u"export"_s, u"epub"_s}; }},
};

// The assets that a document names, each put into a package and shown by every reader of assets. A
// picture outside the package, x.png in the row's folder, is what the hostile names and links aim at.
struct AssetCase
{
    const char *name;
    // Makes the asset in the package's assets folder (or outside it); answers the name the document gives.
    std::function<QString(const QString &folder, const QString &assets)> make;
    bool shown = false; // an ordinary picture: it must arrive, which shows that the readers work here
};

const AssetCase assetCases[] = {
    {"an ordinary picture",
     [](const QString &, const QString &assets) {
         writeFile(assets + u"/picture.png"_s, smallPng());
         return u"picture.png"_s;
     },
     true},
    {"the name ../../x.png", [](const QString &, const QString &) { return u"../../x.png"_s; }},
    {"an absolute name", [](const QString &folder, const QString &) { return folder + u"/x.png"_s; }},
    {"a link out of the package",
     [](const QString &folder, const QString &assets) {
         // EXPECT and not ASSERT, here and in the entries below: these functions return a value,
         // and ASSERT compiles only in functions that return void.
         EXPECT_TRUE(QFile::link(folder + u"/x.png"_s, assets + u"/linked.png"_s));
         return u"linked.png"_s;
     }},
    {"a FIFO",
     [](const QString &, const QString &assets) {
         EXPECT_EQ(::mkfifo(QFile::encodeName(assets + u"/fifo.png"_s).constData(), 0600), 0);
         return u"fifo.png"_s;
     }},
    {"a link to /dev/zero",
     [](const QString &, const QString &assets) {
         // Reading /dev/zero never reaches an end, so a reader that takes the whole file would
         // grow until it met a limit.
         EXPECT_TRUE(QFile::link(u"/dev/zero"_s, assets + u"/zero.png"_s));
         return u"zero.png"_s;
     }},
    {"a 20,000 x 20,000 PNG",
     [](const QString &, const QString &assets) {
         // blackPng answers an empty array when it fails, and the size check below turns that into
         // a test failure instead of a row about an empty file.
         const QByteArray png = blackPng(20'000);
         EXPECT_GT(png.size(), 100'000);
         writeFile(assets + u"/huge.png"_s, png);
         return u"huge.png"_s;
     }},
};

struct AssetReaderCase
{
    const char *name;
    const char *reader; // HostileCase's name of it
    // Applies to the assets that must not be shown. For the ordinary picture allRows asks for a
    // partial result whatever stands here.
    Outcome outcome;
};

const AssetReaderCase assetReaders[] = {
    {"image item picture", "image", Outcome::partial},
    {"report picture", "report", Outcome::partial},
    {"HTML export figure", "html", Outcome::either},
    {"EPUB export figure", "epub", Outcome::either},
};

// The rows above, then every asset through every reader.
std::vector<Row> allRows()
{
    // Four readers times seven assets add 28 rows to those of the table.
    std::vector<Row> all(std::begin(rows), std::end(rows));
    for (const AssetReaderCase &reader : assetReaders)
        for (const AssetCase &asset : assetCases)
            all.push_back(Row{std::string(reader.name) + " of " + asset.name,
                              asset.shown ? Outcome::partial : reader.outcome,
                              [reader, asset](const QString &folder) {
                                  // The picture must exist before make runs and before the reader
                                  // looks. Otherwise a name or link to it would lead nowhere, and
                                  // a reader that follows it would go unnoticed.
                                  writeFile(folder + u"/x.png"_s, smallPng());
                                  const QString package = writePackage(folder);
                                  const QString assets = PackageLocations::packageAssetsUrl(package);
                                  EXPECT_TRUE(QDir().mkpath(assets));
                                  const QString name = asset.make(folder, assets);
                                  // The package has to stay at index 2, where the test looks for
                                  // it. The last word tells the child whether the picture is
                                  // expected to arrive.
                                  return QStringList{u"asset"_s, QString::fromLatin1(reader.reader), package, name,
                                                     asset.shown ? u"shown"_s : u"hidden"_s};
                              }});
    return all;
}

// A row's name as a name of a test and of a folder.
std::string identifier(const std::string &name)
{
    // Each character other than a letter or digit becomes one underscore, so "FDX billion laughs"
    // gives "FDX_billion_laughs". Two row names that differ only in such characters would collide,
    // and GoogleTest requires unique names.
    std::string result;
    for (char c : name)
        result += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return result;
}

// Every file below `folder` but those below `except`, with the hash of its content (links by target).
QMap<QString, QByteArray> hashes(const QString &folder, const QString &except = QString())
{
    // Keyed by path, so comparing two results shows files that were added, removed, changed or
    // replaced by another kind.
    QMap<QString, QByteArray> found;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The slash keeps a neighbour whose name merely begins like the excluded folder's from
        // being left out as well.
        if (!except.isEmpty() && (path == except || path.startsWith(except + u'/')))
            continue;
        const QFileInfo info = entries.fileInfo();
        // Links are tested first, because isFile and isDir answer for the target: a link to
        // /dev/zero or out of the package must be recorded as a link and not followed.
        if (info.isSymLink()) {
            found.insert(path, "link to " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isFile()) { // a regular file: a FIFO is never opened here
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            found.insert(path, file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex()
                                                                                     : QByteArray("<unreadable>"));
        } else {
            found.insert(path, info.isDir() ? "folder" : "special file");
        }
    }
    return found;
}

struct ChildRun
{
    // The raw status from wait4, to be read with the WIFEXITED family of macros; -1 when the child
    // could not be started or waited for.
    int status = 0;
    double seconds = 0;    // processor time, user and system
    double wallSeconds = 0;
    QString output;
    QString errors;
};

ChildRun runChild(const QString &folder, const QStringList &arguments)
{
    // These arrays own the bytes that argv points into, so they must stay unchanged until the
    // child has called execv.
    QList<QByteArray> words{QFile::encodeName(STORVANE_HOSTILE_CASE), QFile::encodeName(folder)};
    for (const QString &argument : arguments)
        words.append(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Both files lie in the row's folder, which the hashing of everything else leaves out, and
    // outside the package, whose own hashes they would otherwise alter.
    const QByteArray outputPath = QFile::encodeName(folder + u"/stdout"_s);
    const QByteArray errorPath = QFile::encodeName(folder + u"/stderr"_s);

    ChildRun run;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    // All strings and the argv array were made before the fork, so the child makes only plain
    // system calls until execv. It leaves by _exit, which neither runs the exit handlers nor
    // flushes the buffers it shares by copy with the test program.
    if (child == 0) {
        const int output = ::open(outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output < 0 || errors < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
            _exit(126);
        execv(argv[0], argv.data());
        // Reached only when execv fails. Like 126 above, the code makes the test's check for exit
        // status 0 fail.
        _exit(127);
    }
    rusage usage{};
    // wait4 rather than waitpid, because it also reports the resources used by this one child.
    if (child < 0 || wait4(child, &run.status, 0, &usage) != child) {
        run.status = -1;
        return run;
    }
    run.wallSeconds = double(timer.nsecsElapsed()) / 1e9;
    run.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile output(QString::fromLocal8Bit(outputPath));
    QFile errors(QString::fromLocal8Bit(errorPath));
    run.output = output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.readAll()) : QString();
    // Only the first 4000 bytes of the errors are kept, to bound what a failure message repeats.
    run.errors = errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().left(4000)) : QString();
    QFile::remove(output.fileName());
    QFile::remove(errors.fileName());
    return run;
}

// Answers the rest of the first line with this prefix. A missing line and one with nothing after
// the prefix both give an empty string, which the checks treat alike.
QString line(const QString &output, const QString &prefix)
{
    for (const QString &each : output.split(u'\n'))
        if (each.startsWith(prefix))
            return each.mid(prefix.size());
    return {};
}

class HostileInput : public testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        PackageEnvironment::setCurrent(PackageTestModel::storeEnvironment(
            std::make_shared<PackageTestSupport::FaultyFileOperations>(),
            std::make_shared<PackageTestSupport::ServiceLog>(), PackageTestModel::Templates::oneSmallScreenplay));
        folder = TestEnvironment::home() + u"/hostile/"_s + QString::fromStdString(identifier(GetParam().name));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    void TearDown() override
    {
        // Removes the inputs after every row, failed or not, since some are tens of megabytes
        // large.
        QDir(folder).removeRecursively();
        PackageEnvironment::setCurrent({});
    }

    QString folder;
};

TEST_P(HostileInput, GivesAClearErrorOrASafePartialResultWithinItsLimits)
{
    const Row &row = GetParam();
    QStringList arguments = row.prepare(folder);
    // Stops here if a helper failed while preparing; the child would otherwise be judged on an
    // input that was never written.
    ASSERT_FALSE(HasFatalFailure());
    const QString packagePath = arguments.value(0) == u"open"_s    ? arguments.value(1)
                                : arguments.value(0) == u"asset"_s ? arguments.value(2)
                                                                   : QString();
    // Taken after the damage was done, so it records the damaged package, which the child must
    // leave as it found it.
    const auto packageBefore = packagePath.isEmpty() ? QMap<QString, QByteArray>() : hashes(packagePath);
    const auto outsideBefore = hashes(TestEnvironment::home(), folder);

    const ChildRun run = runChild(folder, arguments);
    const std::string context = ("output:\n" + run.output + "errors:\n" + run.errors).toStdString();

    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0)
                                       << "\n" << context;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << context;
    // Processor time: the machine may be shared, so that the wall time says more about the others.
    EXPECT_LE(run.seconds, secondsPerRow) << "wall time " << run.wallSeconds << " s\n" << context;
    const long long peakKilobytes = line(run.output, u"PEAK "_s).toLongLong();
    std::printf("[ outcome  ] %s: %s (%.2f s, %lld MB)\n", row.name.c_str(), qPrintable(line(run.output, u"OUTCOME "_s)),
                run.seconds, peakKilobytes / 1024);
    // A missing or unreadable PEAK line converts to 0, so this keeps it from passing as a very
    // small use of memory.
    EXPECT_GT(peakKilobytes, 0) << context;
    EXPECT_LE(peakKilobytes, kilobytesPerRow) << context;
    const QString error = line(run.output, u"OUTCOME error: "_s);
    const QString partial = line(run.output, u"OUTCOME partial: "_s);
    switch (row.outcome) {
    case Outcome::error:
        EXPECT_FALSE(error.trimmed().isEmpty()) << context;
        break;
    case Outcome::partial:
        EXPECT_FALSE(partial.isEmpty()) << context;
        break;
    case Outcome::either:
        EXPECT_TRUE(!error.trimmed().isEmpty() || !partial.isEmpty()) << context;
        break;
    }
    if (row.largestTree > 0 && !partial.isEmpty()) {
        // Sections count from 0, so this is the fourth word of the partial text: "a b c 120 d"
        // would give 120. A word that is no number gives 0 and fails the check below.
        const qsizetype characters = partial.section(u' ', 3, 3).toLongLong();
        EXPECT_GT(characters, 0) << context;
        EXPECT_LE(characters, row.largestTree) << "entities were expanded\n" << context;
    }

    // Where the machine allows it the child ran with everything outside its folder read-only; the
    // hashes below are the check everywhere.
    const QString sandbox = line(run.output, u"SANDBOX "_s);
    // Any other answer, a missing line included, only prints a note and does not fail the row.
    if (sandbox != u"read-only"_s)
        std::printf("[ note     ] %s: no read-only namespace (%s); checked by hashing only\n", row.name.c_str(),
                    qPrintable(sandbox));
    EXPECT_EQ(hashes(TestEnvironment::home(), folder), outsideBefore) << "written outside its folder\n" << context;
    // Holds for every outcome: even a picture that is shown must leave its package unchanged.
    if (!packagePath.isEmpty()) {
        EXPECT_EQ(hashes(packagePath), packageBefore) << "the package changed\n" << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(allRows()),
                         [](const testing::TestParamInfo<Row> &info) { return identifier(info.param.name); });

} // namespace
