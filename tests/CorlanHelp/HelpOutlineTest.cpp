/*
 * Checks how outline titles are shown and searched, and how a section identifier leads to a place
 * in the manual. The tests climb from the shown label, through the prefix search over labels and
 * the reading of info.json, to the destination lookup that joins them. Outlines are built in
 * memory with the roles of QPdfBookmarkModel, so no PDF is loaded, and info.json is written into a
 * temporary folder for each row that has one.
 */
#include "CQHelpFolder.h"
#include "CQHelpOutline.h"

#include "support/QtTestRegistry.h"

#include <QFile>
#include <QPdfBookmarkModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An outline in the bookmark model's roles, from lines of "<depth in blanks>title@page".
std::unique_ptr<QStandardItemModel> outlineFromLines(const QStringList &lines)
{
    auto model = std::make_unique<QStandardItemModel>();
    // The chain of possible parents: the entry at index n is the parent for an item of depth n,
    // beginning with the invisible root for depth 0.
    QList<QStandardItem *> open{model->invisibleRootItem()};
    for (const QString &line : lines) {
        // The depth is the number of characters trimming removes, so a line must not end in
        // blanks.
        const qsizetype depth = line.size() - line.trimmed().size();
        const QStringList parts = line.trimmed().split(u'@');
        auto *item = new QStandardItem;
        item->setData(parts[0], int(QPdfBookmarkModel::Role::Title));
        item->setData(parts.value(1).toInt(), int(QPdfBookmarkModel::Role::Page));
        // The vertical place is ten times the page, so page 3 lies at (0, 30), and a test can tell
        // that the location belongs to the right item.
        item->setData(QPointF(0, parts.value(1).toInt() * 10), int(QPdfBookmarkModel::Role::Location));
        // Drops the items deeper than this one's parent. For "  Cast and crew@3" the depth is 2,
        // so the root, "Chapter 1 Write" and "1.1 Typing" stay, and the last becomes the parent. A
        // line may go at most one level deeper than the line before it, or the chain would be
        // filled up with null pointers.
        open.resize(depth + 1);
        // The parent takes ownership of the item, and the model owns the whole tree.
        open.last()->appendRow(item);
        open.append(item);
    }
    return model;
}

// Pages run from 0 to 8 in depth-first order, so a page number identifies one item. The titles
// include near misses on purpose: "Chapters", a bare "Chapter", an item with no title, and "Cast"
// in several spellings and depths.
const QStringList sectionOutline{
    u"Chapters@0"_s,
    u"Chapter 1 Write@1"_s,
    u" 1.1 Typing@2"_s,
    u"  Cast and crew@3"_s,
    u"Chapter@4"_s,
    u"@5"_s,
    u"Chapter 2 Analyze@6"_s,
    u" Cast@7"_s,
    u" cast lower@8"_s,
};

// Must return void because QVERIFY leaves the function with a plain return. The file is closed
// when the function ends, so the bytes are on disk before anything reads them.
void writeHelpInfo(const QString &folder, const QByteArray &bytes)
{
    QFile file(folder + u"/info.json"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class HelpOutlineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What is dropped is the word with the blank after it, at the very start and in this spelling.
    void labelsDropTheWordChapter_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a chapter") << u"Chapter 3 Analyze"_s << u"3 Analyze"_s;
        // One character after the blank is enough for the word to be dropped.
        QTest::newRow("nine characters") << u"Chapter 9"_s << u"9"_s;
        // As long as "Chapter " with its blank, but the eighth character differs, so length alone
        // does not decide.
        QTest::newRow("Chapters, eight characters") << u"Chapters"_s << u"Chapters"_s;
        QTest::newRow("Chapter alone") << u"Chapter"_s << u"Chapter"_s;
        QTest::newRow("not at the start") << u"A Chapter 3"_s << u"A Chapter 3"_s;
        QTest::newRow("lower case") << u"chapter 3 Analyze"_s << u"chapter 3 Analyze"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void labelsDropTheWordChapter()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(CQHelpOutline::displayLabel(title), shown);
    }

    // The first item in depth-first order whose shown label begins with the prefix; an empty label
    // matches nothing, not even the empty prefix.
    void sectionsAreFoundDepthFirst_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("page"); // -1: not found
        QTest::newRow("a chapter by its shown label") << u"1 Write"_s << 1;
        // The search sees the shown label "1 Write", not the full title, so the word itself finds
        // nothing.
        QTest::newRow("not by the word Chapter") << u"Chapter 1"_s << -1;
        QTest::newRow("Chapters as it is") << u"Chapters"_s << 0;
        // "Cast and crew" on page 3 lies two levels down, yet comes before "Cast" on page 7,
        // because each branch is searched to its end before the next begins.
        QTest::newRow("a grandchild before a later top-level item") << u"Cast"_s << 3;
        // Both titles with a capital C are passed over, and "cast lower" on page 8 is the match.
        QTest::newRow("case-sensitive") << u"cast"_s << 8;
        QTest::newRow("a nested numbered title") << u"1.1"_s << 2;
        QTest::newRow("empty prefix: the first labelled item") << QString() << 0;
        QTest::newRow("nothing matches") << u"Props"_s << -1;
        // "Chapters" on page 0 begins with this prefix as well and comes before the bare "Chapter"
        // on page 4.
        QTest::newRow("the seven-letter Chapter") << u"Chapter"_s << 0;
    }

    void sectionsAreFoundDepthFirst()
    {
        QFETCH(QString, prefix);
        QFETCH(int, page);
        const auto outline = outlineFromLines(sectionOutline);
        const QModelIndex found = CQHelpOutline::findSectionForPrefix(*outline, prefix);
        if (page < 0) {
            QVERIFY(!found.isValid());
            return;
        }
        // Validity is checked first because an invalid index would yield page 0, which is also the
        // page of "Chapters".
        QVERIFY(found.isValid());
        QCOMPARE(found.data(int(QPdfBookmarkModel::Role::Page)).toInt(), page);
    }

    void anEmptyLabelMatchesNothing()
    {
        // The untitled item comes first, so a page of 5 proves that it was skipped and not merely
        // outranked.
        const auto outline = outlineFromLines({u"@4"_s, u"Later@5"_s});
        QCOMPARE(CQHelpOutline::findSectionForPrefix(*outline, QString()).data(int(QPdfBookmarkModel::Role::Page)).toInt(), 5);
    }

    // "info.json" may come from a downloaded archive: anything but a small JSON object with an object
    // map gives no map, as a missing file does; entries that are not text are left out.
    void theSectionMapIsReadWithCareRows_data()
    {
        QTest::addColumn<QByteArray>("info"); // "-" for no file
        QTest::addColumn<QString>("expected"); // "none", or the map as sorted "id=prefix;" pairs
        QTest::newRow("valid") << QByteArray(R"({"identifierToSectionPrefixMap":{"A":"1 A","B":"2 B"}})") << u"A=1 A;B=2 B;"_s;
        QTest::newRow("missing file") << QByteArray("-") << u"none"_s;
        QTest::newRow("not JSON") << QByteArray("{identifierToSectionPrefixMap") << u"none"_s;
        // The map is not looked for inside an array, even if an object there has the right key.
        QTest::newRow("an array") << QByteArray(R"([{"identifierToSectionPrefixMap":{}}])") << u"none"_s;
        QTest::newRow("no map") << QByteArray(R"({"other":{}})") << u"none"_s;
        QTest::newRow("map is text") << QByteArray(R"({"identifierToSectionPrefixMap":"A"})") << u"none"_s;
        QTest::newRow("map is an array") << QByteArray(R"({"identifierToSectionPrefixMap":["A"]})") << u"none"_s;
        // The number, the null and the object are dropped one by one; they do not make the whole
        // map invalid, so B remains.
        QTest::newRow("values not text left out")
            << QByteArray(R"({"identifierToSectionPrefixMap":{"A":1,"B":"2 B","C":null,"D":{"x":"y"}}})") << u"B=2 B;"_s;
        // An empty map is still a map: the expected text is empty, which differs from "none".
        QTest::newRow("empty map") << QByteArray(R"({"identifierToSectionPrefixMap":{}})") << QString();
        const QByteArray valid(R"({"identifierToSectionPrefixMap":{"A":"1 A"}})");
        // Blanks after the closing brace are valid JSON, so the padding changes the size and
        // nothing else. The cap itself is still accepted, and one byte more is refused.
        QByteArray atCap = valid + QByteArray(CQHelpFolder::maximumInfoFileSize - valid.size(), ' ');
        QTest::newRow("exactly at the size cap") << atCap << u"A=1 A;"_s;
        QTest::newRow("one byte over the cap") << (atCap + ' ') << u"none"_s;
    }

    void theSectionMapIsReadWithCareRows()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        if (info != "-")
            writeHelpInfo(folder.path(), info);
        const std::optional<QHash<QString, QString>> map = CQHelpFolder::sectionPrefixMap(folder.path());
        if (expected == u"none"_s) {
            QVERIFY(!map);
            return;
        }
        QVERIFY(map);
        QStringList keys = map->keys();
        // QHash has no fixed order, so the keys are sorted to give the same text on every run.
        keys.sort();
        QString pairs;
        for (const QString &key : keys)
            pairs += key + u'=' + map->value(key) + u';';
        QCOMPARE(pairs, expected);
    }

    // The destination of a section: no info.json, an identifier the map lacks or no matching title give
    // none; a found title gives its page and place.
    void destinationsOfSections_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<int>("page");
        // Each identifier leads to a title prefix, and the prefix to an item: "AnalyzeCast" gives
        // "Cast", found on page 3. "Gone" gives "Props", which no title begins with.
        const QByteArray map(R"({"identifierToSectionPrefixMap":{"AnalyzeCast":"Cast","Gone":"Props","Write":"1 Write"}})");
        QTest::newRow("found") << map << u"AnalyzeCast"_s << 3;
        QTest::newRow("a chapter") << map << u"Write"_s << 1;
        QTest::newRow("unknown identifier") << map << u"OrganizeProps"_s << -1;
        QTest::newRow("no matching title") << map << u"Gone"_s << -1;
        QTest::newRow("no info.json") << QByteArray("-") << u"AnalyzeCast"_s << -1;
        // The same pairs under another key are not taken for the section map.
        QTest::newRow("no map") << QByteArray(R"({"sections":{"AnalyzeCast":"Cast"}})") << u"AnalyzeCast"_s << -1;
    }

    void destinationsOfSections()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, identifier);
        QFETCH(int, page);
        QTemporaryDir folder;
        if (info != "-")
            writeHelpInfo(folder.path(), info);
        const auto outline = outlineFromLines(sectionOutline);
        const std::optional<CQHelpOutline::Destination> destination =
            CQHelpOutline::findDestinationForSection(*outline, folder.path(), identifier);
        if (page < 0) {
            QVERIFY(!destination);
            return;
        }
        QVERIFY(destination);
        QCOMPARE(destination->page, page);
        // Follows the rule in outlineFromLines: page 3 must come with (0, 30), so a page from one
        // item and a place from another would fail.
        QCOMPARE(destination->location, QPointF(0, page * 10));
    }
};

STORVANE_QTEST(HelpOutlineTest)

#include "HelpOutlineTest.moc"
