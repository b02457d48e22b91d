// Writes the seeds of the fuzz targets whose input is binary, each from our own writer, into the corpus
// folder given (the tests/fuzz/corpus of the sources): FuzzSeedMaker <corpus folder>. Seeds of text formats
// (RTF, templates, FDX, Fountain) are written by hand and kept as they are.

#include "FuzzSupport.h"

#include "Foundation/KeyedArchive.h"
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/IdeaCollection.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/AttributedTextTransformer.h"
#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Text/Rtf.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cstdio>
#include <sqlite3.h>

namespace {

// Set in main before the first seed is written; write() puts it in front of each path.
QString corpus;
// Counted instead of ending the program, so that a seed that fails does not stop the groups after
// it; main turns a count above zero into exit code 1.
int failures = 0;

// Makes the target's subfolder when it is missing and replaces a seed of the same name. A short
// write counts as a failure, just like a file that does not open.
void write(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(corpus + QLatin1Char('/') + target);
    QFile file(corpus + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        ++failures;
    }
}

// Takes the result without checking it, so the argument must be RTF that the reader accepts.
AttributedString formatted(const QByteArray &rtf)
{
    return Rtf::read(rtf).value();
}

// Two paragraphs that differ in font, size and alignment, with runs of bold, italic, colour and
// underline. Sizes are in half-points, so fs24 is 12 points and fs20 is 10. The second paragraph
// has both escapes for characters beyond ASCII: a byte in hexadecimal, and a Unicode number
// followed by "?" for readers that do not know it.
const QByteArray richRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}{\\f1 Charter;}}{\\colortbl;\\red200\\green0\\blue0;}"
                           "\\pard\\qc\\f0\\fs24 Plain \\b bold\\b0 \\i italic\\i0 \\cf1 red\\cf0 \\ul under\\ulnone\\par"
                           "\\pard\\f1\\fs20 caf\\'e9 \\u8364? end}";

void keyedArchives()
{
    ArchiveMap every;
    every.insert(QStringLiteral("integer"), qint64(-42));
    every.insert(QStringLiteral("double"), 2.5);
    every.insert(QStringLiteral("boolean"), true);
    every.insert(QStringLiteral("string"), QStringLiteral("text ü"));
    // A fixed instant with a fixed offset of 3600 seconds, one hour ahead of UTC, so the seed
    // depends neither on the clock nor on the local time zone.
    every.insert(QStringLiteral("date"), QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone(3600)));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // already end.
    every.insert(QStringLiteral("data"), QByteArray("\x00\x01\xff", 3));
    every.insert(QStringLiteral("null"), ArchiveValue());
    every.insert(QStringLiteral("list"), ArchiveList{qint64(1), QStringLiteral("two"), ArchiveList{3.0}});
    ArchiveMap inner;
    inner.insert(QStringLiteral("a"), ArchiveMap{{QStringLiteral("b"), false}});
    every.insert(QStringLiteral("map"), inner);
    write(QStringLiteral("keyed-archive"), QStringLiteral("every-type"), KeyedArchive::encode(every));
    write(QStringLiteral("keyed-archive"), QStringLiteral("empty"), KeyedArchive::encode({}));
}

void storedTexts()
{
    using namespace SecureDataToAttributedStringTransformer;
    write(QStringLiteral("attributed-text"), QStringLiteral("plain"), reverseTransformedValue(AttributedString(QStringLiteral("A plain line."))));
    write(QStringLiteral("attributed-text"), QStringLiteral("formatted"), reverseTransformedValue(formatted(richRtf)));
    write(QStringLiteral("attributed-text"), QStringLiteral("empty"), reverseTransformedValue(AttributedString()));
}

// Seeds the card target with what copyCard() gives for real cards, encoded as the archive that the
// target decodes. The cards need a document and a board to be made on, but only their archives are
// written.
void cards()
{
    TestDocument document;
    ObjectContext &context = document.context();
    IdeaCollection *board = newIdeaCollection(context, document.revision(), QStringLiteral("Board"), 0);
    NewCard settings;
    settings.title = QStringLiteral("A card");
    settings.ideaCollection = board;
    settings.width = 120;
    settings.height = 80;
    settings.cardContent = newCardContent(context, document.revision(), formatted(richRtf));
    Card *card = newCard(context, document.revision(), settings);
    write(QStringLiteral("card"), QStringLiteral("text"), KeyedArchive::encode(card->copyCard()));
    // The settings are used again, so the image card keeps the title, board and size of the text
    // card. It gets a content of its own below, so that the two cards do not share one.
    settings.kind = CardKind::image;
    settings.imagePath = QStringLiteral("picture.png");
    settings.cardContent = newCardContent(context, document.revision(), QString());
    card = newCard(context, document.revision(), settings);
    write(QStringLiteral("card"), QStringLiteral("image"), KeyedArchive::encode(card->copyCard()));
}

void metadata()
{
    static const int sender = 0;
    PackageMetadata metadata(&sender);
    metadata.set(ArchiveValue(QStringLiteral("Screenplay")), PackageMetadata::templateKey);
    metadata.setRevision(3);
    metadata.setAutoIndent(false);
    metadata.setAutoNumbering(21);
    // The locale is named here, not taken from the machine that makes the seeds.
    PrintInfo print = PrintInfo::defaultPrintInfo(QLocale(QLocale::English, QLocale::UnitedStates));
    metadata.set(ArchiveValue(print.archived()), PackageMetadata::printInfoKey);
    const std::shared_ptr<Template> screenplay = TestDocument::shippedTemplates().value(0);
    // value(0) gives a null pointer when there are no templates, and at(3) needs at least four
    // items. Otherwise the template-item seed is left out and the settings seed goes without the
    // item.
    if (screenplay && screenplay->items.size() > 3) {
        const TemplateItem &item = *screenplay->items.at(3);
        metadata.set(item, TemplateItem::key(item.name));
        write(QStringLiteral("package-metadata"), QStringLiteral("template-item"), item.archivedData());
    }
    // Archived only now, after all the settings and the template item have been put in.
    write(QStringLiteral("package-metadata"), QStringLiteral("settings"), metadata.archived());
    write(QStringLiteral("package-metadata"), QStringLiteral("print-info"), print.archived());
}

// Runs SQL on a file with SQLite itself; false when it fails.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *database = nullptr;
    bool done = sqlite3_open(QFile::encodeName(path).constData(), &database) == SQLITE_OK &&
                sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite can hand out a connection even when opening fails, so it is closed on both paths;
    // closing a null one does nothing.
    sqlite3_close(database);
    return done;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store of the document model holding a short imported screenplay, in SQLite's smallest pages so that
// the seed stays small; another program's database; an empty file.
void store()
{
    const QString path = Fuzz::scratchFolder() + QStringLiteral("/seed-store");
    // Starts from no file, so that nothing of an earlier store gets into the seed.
    QFile::remove(path);
    auto opened = ObjectContext::open(path, documentModel());
    if (!opened) {
        std::fprintf(stderr, "cannot make a store: %s\n", qPrintable(opened.error().message()));
        ++failures;
        return;
    }
    ObjectContext &context = *opened.value();
    if (!addTemplates(context, TestDocument::shippedTemplates(), QStringLiteral("Screenplay"))) {
        ++failures;
        return;
    }
    setDocumentServices(context, std::make_shared<TestDocumentServices>());
    const QByteArray fountain = "INT. KITCHEN - DAY\n\nAnn waits.\n\nANN\n(softly)\nHello.\n\nEXT. GARDEN - NIGHT\n\nRain.\n";
    const auto script = readScript(fountain, ImportFormat::fountain, importVocabulary(context));
    // The steps run in this order and stop at the first that fails: a script that was not read is
    // not built, and one that was not built is not saved.
    if (!script || !buildImportedScript(context, script.value(), TestDocumentServices::letterPaper) ||
        !context.save()) {
        std::fprintf(stderr, "cannot save the store\n");
        ++failures;
        return;
    }
    // Gives up the context before SQLite opens the file on its own connection, since VACUUM
    // rebuilds the whole database. `context` refers to the released object and must not be used
    // from here on.
    opened.value().reset();
    // In a database that already has content, a new page size takes effect only when VACUUM
    // rewrites the file.
    if (!runSql(path, "PRAGMA page_size = 512; VACUUM;")) {
        std::fprintf(stderr, "cannot shrink the store's pages\n");
        ++failures;
        return;
    }
    write(QStringLiteral("store"), QStringLiteral("screenplay"), contentOf(path));

    const QString foreign = Fuzz::scratchFolder() + QStringLiteral("/seed-foreign");
    QFile::remove(foreign);
    // No VACUUM is needed here, because the page size is set before the first table is created.
    // CREATE TABLE would fail on a file left from before, hence the removal above.
    if (!runSql(foreign, "PRAGMA page_size = 512; CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');")) {
        ++failures;
        return;
    }
    write(QStringLiteral("store"), QStringLiteral("another-program"), contentOf(foreign));
    write(QStringLiteral("store"), QStringLiteral("empty"), QByteArray());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: FuzzSeedMaker <corpus folder>\n");
        return 2;
    }
    // Has to come before the seeds: the scratch folder lies in the home prepared here, and the
    // application object is made here too.
    LLVMFuzzerInitialize(&argc, &argv);
    corpus = QString::fromLocal8Bit(argv[1]);
    keyedArchives();
    storedTexts();
    cards();
    metadata();
    store();
    return failures == 0 ? 0 : 1;
}
