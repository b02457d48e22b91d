/*
 * Checks the PDF manual built from a plain text source by reading it back through Qt's PDF
 * classes. The outline's bookmarks are flattened into indented text, so that one string comparison
 * covers titles, order and nesting, against either a literal or the parsed source in the same
 * layout. The bundled manual is also measured against a fresh make from its source, which supplies
 * the expected pages and heights, and the application's section names are followed through the
 * prefix map to outline items. Sources with faulty headings must come back with an error and leave
 * no PDF behind.
 */
#include "HelpTestSupport.h"

#include "CQHelpFolder.h"
#include "CQHelpOutline.h"
#include "ManualMaker.h"

#include "support/QtTestRegistry.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The outline as indented titles, one per line, depth first.
QString generatorOutlineDump(const QPdfBookmarkModel &outline, const QModelIndex &parent = {}, int depth = 0)
{
    QString dump;
    for (int row = 0; row < outline.rowCount(parent); ++row) {
        const QModelIndex item = outline.index(row, 0, parent);
        // Two spaces per level below the top: "1.1.1 Deep" sits at depth 2 and gets four.
        dump += QString(depth * 2, u' ') + item.data(int(QPdfBookmarkModel::Role::Title)).toString() + u'\n';
        // Descending before the next sibling puts the children right under their parent's line.
        dump += generatorOutlineDump(outline, item, depth + 1);
    }
    return dump;
}

// Same layout as generatorOutlineDump, but from a flat list: levels count from 1 where depths
// count from 0, so level 3 is indented by (3 - 1) * 2 = 4 spaces. The sections must already be in
// reading order, as nothing sorts them here.
QString generatorSourceDump(const ManualMaker::Source &source)
{
    QString dump;
    for (const ManualMaker::Section &section : source.sections)
        dump += QString((section.level - 1) * 2, u' ') + section.title + u'\n';
    return dump;
}

// Searches depth first for the exact title and answers an invalid index when nothing matches. Of
// two items with the same title the first one wins, so callers need distinct titles.
QModelIndex generatorItemTitled(const QPdfBookmarkModel &outline, const QString &title, const QModelIndex &parent = {})
{
    for (int row = 0; row < outline.rowCount(parent); ++row) {
        const QModelIndex item = outline.index(row, 0, parent);
        if (item.data(int(QPdfBookmarkModel::Role::Title)).toString() == title)
            return item;
        if (const QModelIndex below = generatorItemTitled(outline, title, item); below.isValid())
            return below;
    }
    return {};
}

} // namespace

// The slots share no members: each loads its own document, so none depends on another having run.
// Q_OBJECT in a .cpp file is why the .moc is included at the end.
class ManualGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture's headings come back through Qt's outline model with their nesting.
    void theOutlineKeepsTitlesAndNesting()
    {
        // Declared before the document and so destroyed after it: the folder goes only once the
        // document no longer uses the PDF inside.
        QTemporaryDir folder;
        const ManualMaker::Manual manual =
            HelpTestSupport::makeManual(HelpTestSupport::readText(HelpTestSupport::fixturePath(u"NestedHeadings.txt"_s)),
                                        folder.path());
        QVERIFY2(manual.error.isEmpty(), qPrintable(manual.error));
        QPdfDocument document;
        QCOMPARE(document.load(CQHelpFolder::urlForPDFFileAtHelpURL(folder.path())), QPdfDocument::Error::None);
        QPdfBookmarkModel outline;
        outline.setDocument(&document);
        QCOMPARE(generatorOutlineDump(outline), u"Chapters\n"
                                                u"Chapter 1 Alpha\n"
                                                u"  1.1 Alpha one\n"
                                                u"    1.1.1 Deep\n"
                                                u"  1.2 Alpha two\n"
                                                u"Chapter 2 Beta\n"
                                                u"  2.1 Alpha twin\n"
                                                u"Chapter\n"_s);
    }

    // Every heading of the bundled manual is in its outline, nested as in the text source; each item goes
    // to the page that shows the heading, at the heading's height.
    void theBundledManualsOutlineGoesToEachHeading()
    {
        const ManualMaker::Source source = ManualMaker::parse(HelpTestSupport::readText(HelpTestSupport::bundledManualSource()));
        QVERIFY2(source.error.isEmpty(), qPrintable(source.error));
        const ManualMaker::Manual remade = ManualMaker::make(source);
        QVERIFY2(remade.error.isEmpty(), qPrintable(remade.error));
        QPdfDocument document;
        // This loads the bundled PDF, not the remade one, so a text source changed without
        // renewing the PDF fails in the comparisons below.
        QCOMPARE(document.load(CQHelpFolder::urlForPDFFileAtHelpURL(HelpTestSupport::bundledManualFolder())),
                 QPdfDocument::Error::None);
        QPdfBookmarkModel outline;
        outline.setDocument(&document);
        QCOMPARE(generatorOutlineDump(outline), generatorSourceDump(source));
        // Without this, a make that reported too few headings would shorten the loop and leave
        // sections unchecked.
        QCOMPARE(remade.headings.size(), source.sections.size());
        for (const ManualMaker::Heading &heading : remade.headings) {
            const QModelIndex item = generatorItemTitled(outline, heading.title);
            QVERIFY2(item.isValid(), qPrintable(heading.title));
            const int page = item.data(int(QPdfBookmarkModel::Role::Page)).toInt();
            QCOMPARE(page, heading.page);
            // The heading's text is on that page, and its first line starts at the destination's height.
            const QString pageText = document.getAllText(page).text();
            // Makes sure that indexOf below finds a position. It takes the first occurrence, so
            // the heading must come before any other mention of its title on the page.
            QVERIFY2(pageText.contains(heading.title), qPrintable(heading.title));
            // This y grows downwards, like the selection's rectangle. The heading.top used in the
            // last loop is measured up from the page's bottom edge instead, hence the comparison
            // there with the height less 80.
            const QPointF location = item.data(int(QPdfBookmarkModel::Role::Location)).toPointF();
            const qsizetype at = pageText.indexOf(heading.title);
            const QPdfSelection text = document.getSelectionAtIndex(page, int(at), int(heading.title.size()));
            QVERIFY(text.isValid());
            const double textTop = text.boundingRectangle().top();
            // With the destination at y = 100, text tops from 99 to 120 pass.
            QVERIFY2(textTop >= location.y() - 1 && textTop <= location.y() + 20,
                     qPrintable(u"%1: text at %2, destination at %3"_s.arg(heading.title).arg(textTop).arg(location.y())));
        }
        // Each chapter starts a page.
        for (const ManualMaker::Heading &heading : remade.headings)
            if (heading.level == 1 && heading.page > 0)
                QVERIFY2(heading.top > document.pagePointSize(heading.page).height() - 80, qPrintable(heading.title));
    }

    // info.json names every section the application asks for, and each one resolves to a heading of
    // that name in the bundled manual.
    void everySectionTheApplicationAsksForResolves()
    {
        const std::optional<QHash<QString, QString>> map =
            CQHelpFolder::sectionPrefixMap(HelpTestSupport::bundledManualFolder());
        QVERIFY(map);
        QPdfDocument document;
        QCOMPARE(document.load(CQHelpFolder::urlForPDFFileAtHelpURL(HelpTestSupport::bundledManualFolder())),
                 QPdfDocument::Error::None);
        QPdfBookmarkModel outline;
        outline.setDocument(&document);
        // Endings of titles, not whole titles, so numbering in front does not matter. Keep an
        // entry here for each name in applicationSections(), as the ending check below relies on
        // it.
        const QHash<QString, QString> expectedWord{
            {u"Write"_s, u"Write"_s},           {u"Create"_s, u"Creative Corner"_s},
            {u"AnalyzeCharacters"_s, u"Characters"_s}, {u"AnalyzeLocations"_s, u"Locations"_s},
            {u"AnalyzeProps"_s, u"Props"_s},    {u"AnalyzeChangeLog"_s, u"Change log"_s},
            {u"AnalyzeCast"_s, u"Cast"_s},      {u"AnalyzeScenes"_s, u"Scenes"_s},
            {u"OrganizeCharacters"_s, u"Characters"_s}, {u"OrganizeLocations"_s, u"Locations"_s},
            {u"OrganizeProps"_s, u"Props"_s},   {u"OrganizeSociogram"_s, u"Sociogram"_s},
        };
        for (const QString &section : HelpTestSupport::applicationSections()) {
            // Tested before value(), so that a missing section is reported by name instead of
            // being searched for with an empty prefix.
            QVERIFY2(map->contains(section), qPrintable(section));
            const QModelIndex item = CQHelpOutline::findSectionForPrefix(outline, map->value(section));
            QVERIFY2(item.isValid(), qPrintable(section));
            const QString title = item.data(int(QPdfBookmarkModel::Role::Title)).toString();
            QVERIFY2(title.endsWith(expectedWord.value(section)), qPrintable(section + u" → "_s + title));
            // Analyze's sections lie below the Analyze chapter, Organize's below Organize.
            const QString chapter = item.parent().isValid()
                                        ? item.parent().data(int(QPdfBookmarkModel::Role::Title)).toString()
                                        : title;
            // "Characters" is the expected ending for both AnalyzeCharacters and
            // OrganizeCharacters, so the title alone cannot tell them apart; the parent's title
            // does. Just the direct parent is read, so these items must lie exactly one level
            // below their chapter.
            if (section.startsWith(u"Analyze"_s))
                QVERIFY2(chapter.endsWith(u"Analyze"_s), qPrintable(section + u" in "_s + chapter));
            if (section.startsWith(u"Organize"_s))
                QVERIFY2(chapter.endsWith(u"Organize"_s), qPrintable(section + u" in "_s + chapter));
        }
    }

    // Sources the maker refuses, each with the reason in its error.
    void badSourcesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The error column holds only the beginning of the message, with lines counted from 1.
        QTest::newRow("text before the first heading") << u"Hello\n# One\n"_s << u"line 1: text before"_s;
        QTest::newRow("a level skipped") << u"# One\n### Three\n"_s << u"line 2: a heading"_s;
        // Each step here goes down by one level, so it is the depth of four itself that is
        // refused, not a skipped level.
        QTest::newRow("a fourth level") << u"# 1\n## 2\n### 3\n#### 4\n"_s << u"line 4: a heading"_s;
        QTest::newRow("a heading without text") << u"# One\n##   \n"_s << u"line 2: a heading"_s;
        QTest::newRow("an identifier twice") << u"# One {Same}\n# Two {Same}\n"_s << u"the section Same is named twice"_s;
        // Blank lines do not count as text before the first heading, so the complaint is about the
        // whole manual and names no line.
        QTest::newRow("no heading") << u"\n\n"_s << u"the manual has no heading"_s;
    }

    void badSourcesAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const ManualMaker::Manual manual = HelpTestSupport::makeManual(text, folder.path());
        QVERIFY2(manual.error.startsWith(error), qPrintable(manual.error));
        // The folder is new for each row, so a PDF found here could only come from the refused
        // source.
        QVERIFY(!QFile::exists(CQHelpFolder::urlForPDFFileAtHelpURL(folder.path())));
    }
};

STORVANE_QTEST(ManualGeneratorTest)

#include "ManualGeneratorTest.moc"
