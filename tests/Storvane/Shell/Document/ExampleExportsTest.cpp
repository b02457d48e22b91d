/*
 * Opens the built examples one by one, exports each in several formats and checks that its words
 * come out again. exportedParagraphs turns both the open document and a script read back from a
 * file into the same tagged lines, so the Fountain and FDX round trips can be compared exactly.
 * HTML, plain text and RTF are not read back as scripts; for them textsNotShown looks for each
 * paragraph in turn in the text and answers those it does not find.
 */
#include "BuiltExamples.h"
#include "DocumentTestSupport.h"

#include "Shell/Document/Document.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Import/ExportSource.h"
#include "Import/Exporter.h"
#include "Import/Importer.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Text/Rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// The example documents of the start window go out through every export their kind offers, and the
// screenplays come back through their own imports: no word of an example may be lost or changed.

namespace {

// What the window hands the exporter; the examples have no pictures to look up.
class ExampleSource final : public ExportSource
{
public:
    // Keeps a reference, so the controller has to outlive the source; in the test the open
    // document provides it for the whole row.
    explicit ExampleSource(EditorController &controller) : m_controller(controller) {}

    BaseItem *rootItem() const override { return &m_controller.rootItem(); }
    bool actBased() const override { return m_controller.pageQueries().actBased(); }
    const AssetLocator *assets() const override { return nullptr; }
    QSizeF paperSize() const override { return {612, 792}; }

private:
    EditorController &m_controller;
};

// Only a general carries its template item: "Note" is appended as [Note], while an empty one and
// "General" give the bare kind. Both overloads of exportedParagraphs build their tags here, so the
// two sides cannot differ in form.
QString exportedKind(ItemType type, const QString &templateItem)
{
    QString name = caseName(type);
    if (type == ItemType::general && !templateItem.isEmpty() && templateItem != u"General"_s)
        name += u'[' + templateItem + u']';
    return name;
}

// One line per paragraph with text: its kind (and a general's template item other than "General"), a
// tab, then its text. The lines of a speech's dialogue paragraphs are one paragraph, as a file carries them.
QStringList exportedParagraphs(BaseItem &root, bool titlePage)
{
    QStringList lines;
    const BaseItem *lastDialogue = nullptr;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!isTextKind(item.type()) || (!titlePage && item.type() == ItemType::title))
            return;
        const QString text = item.textString().value_or(QString());
        // Joins a dialogue paragraph to the one before only when it is its direct next sibling:
        // "Yes." and "No." become one entry, with a line break between them. lastDialogue is set
        // only after an entry was written, so lines.last() exists.
        if (item.type() == ItemType::dialog && lastDialogue && lastDialogue->next() == &item) {
            lines.last() += u'\n' + text;
        } else {
            lines << exportedKind(item.type(), item.templateItem()) + u'\t' + text;
        }
        lastDialogue = item.type() == ItemType::dialog ? &item : nullptr;
    });
    return lines;
}

QStringList exportedParagraphs(const ImportedScript &script)
{
    QStringList lines;
    for (const ImportedParagraph &paragraph : script.paragraphs)
        lines << exportedKind(paragraph.kind, paragraph.templateItem) + u'\t' + paragraph.text;
    return lines;
}

// Applied to both sides of the search, so that wrapping, hard spaces and runs of blanks make no
// difference: "Yes.", a line break and "No." match "Yes. No.".
QString shownText(QString text)
{
    for (QChar separator : {QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator), QChar(QChar::Nbsp)})
        text.replace(separator, u' ');
    return text.simplified();
}

// Every paragraph's words, in the order of the script, somewhere in the text that a reader sees.
QStringList textsNotShown(const QStringList &paragraphs, const QString &shown)
{
    const QString haystack = shownText(shown);
    QStringList missing;
    // Moves on only past a text that was found, which makes the order count: for the paragraphs A,
    // B, A the shown text "A B" leaves the second A missing. A text that is not found leaves the
    // position alone, so one loss does not drag the later paragraphs with it.
    qsizetype at = 0;
    for (const QString &paragraph : paragraphs) {
        // Drops the kind before the first tab; later tabs belong to the text and stay.
        const QString text = shownText(paragraph.section(u'\t', 1));
        const qsizetype found = haystack.indexOf(text, at);
        if (found < 0)
            missing << paragraph;
        else
            at = found + text.size();
    }
    return missing;
}

QByteArray exportedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExampleExportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyExportHoldsEveryWordOfTheExample_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("screenplay");
        // Two examples with three suffixes give six rows; the Small Example rows are the
        // screenplays and take the round trip as well.
        for (const char *suffix : {"", "FR", "DE"}) {
            const QString small = u"Small Example"_s + QLatin1String(suffix);
            const QString book = u"Book Example"_s + QLatin1String(suffix);
            QTest::newRow(qPrintable(small)) << small << true;
            QTest::newRow(qPrintable(book)) << book << false;
        }
    }
    void everyExportHoldsEveryWordOfTheExample()
    {
        QFETCH(QString, name);
        QFETCH(bool, screenplay);
        const QString path = builtExamplePackage(name);
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path + u" was not built"_s));

        DocumentWorld world;
        auto opened = Document::openExample(path, builtExampleBase(name));
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().message()));
        Document &document = *opened.value();
        document.showWindow();
        world.settle();
        EditorController &controller = *document.mainEditorController();
        const ExampleSource source(controller);
        const QStringList everything = exportedParagraphs(controller.rootItem(), true);
        // An almost empty document would pass the comparisons below without showing anything.
        QVERIFY(everything.size() > 10);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto exported = [&](const QString &format) {
            const QString file = folder.filePath(u"script."_s + format);
            const ExportResult result = Exporter(file, source).doExport(format);
            // QVERIFY2 returns without a value, which the outer lambda cannot do as it answers
            // bytes, so the inner one takes that return. After a failed export the test is marked
            // as failed and goes on with whatever the file holds.
            [&] { QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().message())); }();
            return exportedBytes(file);
        };

        if (screenplay) {
            const ImportVocabulary vocabulary;
            for (const auto &[format, kind] : {std::pair{u"fountain"_s, ImportFormat::fountain},
                                               std::pair{u"fdx"_s, ImportFormat::fdx}}) {
                const QByteArray bytes = exported(format);
                const ImportResult<ImportedScript> back = readScript(bytes, kind, vocabulary);
                QVERIFY2(back.ok(), qPrintable(format));
                // An exact comparison, title page included: a changed kind or a different order
                // fails as well as a lost word.
                QCOMPARE(exportedParagraphs(back.value()), everything);
            }
        }

        // The page shows the script without its title page.
        QTextDocument page;
        // Parsed as a document, so that tags and entities are resolved and only the shown text is
        // searched.
        page.setHtml(QString::fromUtf8(exported(u"html"_s)));
        QCOMPARE(textsNotShown(exportedParagraphs(controller.rootItem(), false), page.toPlainText()), QStringList());

        QCOMPARE(textsNotShown(everything, QString::fromUtf8(exported(u"txt"_s))), QStringList());

        const auto rtf = Rtf::read(exported(u"rtf"_s));
        QVERIFY(rtf.ok());
        QCOMPARE(textsNotShown(everything, rtf.value().string()), QStringList());
    }
};

STORVANE_QTEST(ExampleExportsTest)

#include "ExampleExportsTest.moc"
