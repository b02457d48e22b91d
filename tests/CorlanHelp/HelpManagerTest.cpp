/*
 * Runs the help manager against a local HTTP server and checks which manual it picks, downloads,
 * opens or removes, and what it reports on failure. A test builds a HelpManagerFixture, registers
 * routes for the index and perhaps the archive, drives the manager through fetchIndex, check or
 * open, and then compares the recorded errors, opened manuals, request counts and cache folders.
 * Routes and cached folders have to be in place before the call that triggers the check. Every
 * data row gets its own fixture, so cached manuals and request counts do not carry over from one
 * row to the next.
 */
#include "HelpManagerTestSupport.h"

#include "CQMacHelpProgressController.h"

#include "support/QtTestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace HelpManagerTestSupport;

namespace {

// Puts each entry on a line of its own, as in "1.5 3 en 1.5_3_en", so that one comparison covers
// the number of entries, their parsed parts and their order. The folder's name stands in for its
// full path, which differs from run to run because it lies in a temporary folder.
QString helpEntriesText(const QList<CQHelp::CacheEntry> &entries)
{
    QStringList lines;
    for (const CQHelp::CacheEntry &entry : entries)
        lines += u"%1 %2 %3 %4"_s.arg(entry.appVersion).arg(entry.helpVersion).arg(entry.locale,
                                                                                    QFileInfo(entry.url).fileName());
    return lines.join(u'\n');
}

} // namespace

// The index, the language and address of the archive, the cache choice and the cleanup.
class HelpManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected language is the user's own if the index offers it, else English, else the first
    // usable one in the list. The manager reports itself as program version 1.5, and that is the
    // entry the index must contain.
    void theLanguageAndArchiveFollowTheIndex_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("helpVersion");
        QTest::addColumn<QString>("language");
        QTest::newRow("own language offered") << helpIndex(3, {u"de"_s, u"en"_s}) << u"de"_s << 3 << u"de"_s;
        QTest::newRow("not offered, English is") << helpIndex(3, {u"en"_s, u"de"_s}) << u"fr"_s << 3 << u"en"_s;
        // Here the user's own language is English and the index lacks it, so the first one listed,
        // "de", is taken.
        QTest::newRow("not offered, nor English") << helpIndex(4, {u"de"_s, u"fr"_s}) << u"en"_s << 4 << u"de"_s;
        QTest::newRow("no languages") << helpIndex(2, {}) << u"de"_s << 2 << u"en"_s;
        // The index describes 1.4 alone. Without an entry for 1.5 the help version is 0 and the
        // language falls back to "en", but the target is still made for 1.5.
        QTest::newRow("version missing") << helpIndex(7, {u"de"_s}, u"1.4"_s) << u"de"_s << 0 << u"en"_s;
        // The language becomes part of the archive's path and of the cache folder's name, so codes
        // with slashes or dots must not get through. "pt-BR" shows that a region suffix is
        // accepted.
        QTest::newRow("malformed codes skipped")
            << helpIndex(3, {u"../x"_s, u"d/e"_s, u"pt-BR"_s}) << u"fr"_s << 3 << u"pt-BR"_s;
        // A malformed code is passed over even when it equals the user's own language, so the
        // choice moves on to "de".
        QTest::newRow("malformed own code, offered as well")
            << helpIndex(3, {u"x"_s, u"de"_s}) << u"x"_s << 3 << u"de"_s;
    }
    void theLanguageAndArchiveFollowTheIndex()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, user);
        QFETCH(int, helpVersion);
        QFETCH(QString, language);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.help.setLocaleOverride(user);
        fixture.serveIndex(index);
        bool ended = false;
        // fetchIndex answers no error both on success and when the manager never called back, so
        // this result means something only together with `ended`.
        QVERIFY(!fixture.fetchIndex(ended));
        QVERIFY(ended);
        // The target is worked out from the index already in memory; the request count of 1 below
        // proves that no second request is sent.
        const CQHelp::DownloadTarget target = fixture.help.findDownloadURLToZipFileOfMostRecentVersion();
        QCOMPARE(target.helpVersion, helpVersion);
        QCOMPARE(target.appVersion, u"1.5"_s);
        QCOMPARE(target.language, language);
        // The path holds the program version and the language but not the help version, as in
        // "1.5/de.zip" for the first row.
        QCOMPARE(target.archiveURL, fixture.server.url(u"/Manuals/Storvane/1.5/"_s + language + u".zip"_s));
        QCOMPARE(fixture.server.requests().size(), 1);
        QCOMPARE(fixture.server.requests().front().path, QByteArray("/Manuals/Storvane/help.json"));
        // The cache folder's name does carry the help version: "1.5_3_de" for the first row. A new
        // edition therefore lands in a new folder instead of overwriting the old one.
        QCOMPARE(fixture.help.localCacheURLForHelpVersion(target.helpVersion, target.appVersion, target.language),
                 fixture.cacheFolder(u"1.5_%1_%2"_s.arg(helpVersion).arg(language)));
    }

    // The index is read once a run; a failed read is tried again by the next check.
    void theIndexIsFetchedOnceItWasRead()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        fixture.server.route("GET", "/Manuals/Storvane/help.json", LocalHttpServer::status(503, "Service Unavailable"));
        // With a manual for 1.5 in the cache, the check passes in spite of the 503. Without it,
        // the unreadable index would be reported as an error.
        QVERIFY(fixture.placeCachedManual(u"1.5_3_en"_s));
        QVERIFY(!fixture.check());
        QVERIFY(!fixture.help.helpDescriptionForApp());
        // Replaces the 503 answer on the same path, so the second check can read the index.
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        QVERIFY(!fixture.check());
        QVERIFY(fixture.help.helpDescriptionForApp());
        // The third check works from the index kept by the second, so the server has seen two
        // requests: the failed one and the successful one.
        QVERIFY(!fixture.check());
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/help.json"), 2);
        // The cached folder is already edition 3 in English, which is what the index names, so the
        // archive is not requested.
        QCOMPARE(fixture.server.requestCount("/Manuals/Storvane/1.5/en.zip"), 0);
    }

    // A failing index is an error when no manual can be opened instead: bad status, not JSON, too large,
    // cut off.
    void aFailingIndexIsAnError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("framing");
        QTest::addColumn<QString>("reason");
        // The framing travels through the table as an int and is turned back into the enum when
        // the response is built.
        const int length = int(LocalHttpServer::Framing::Length);
        QTest::newRow("500") << 500 << QByteArray("{}") << length << u"HTTP 500"_s;
        QTest::newRow("404") << 404 << QByteArray("{}") << length << u"HTTP 404"_s;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << length << u"not a JSON object"_s;
        QTest::newRow("JSON array") << 200 << QByteArray("[1]") << length << u"not a JSON object"_s;
        // The body is 1,048,586 blanks, ten more than 1 MB. Blanks are not a JSON object either,
        // so this row also shows that the size is reported rather than the content.
        QTest::newRow("over 1 MB") << 200 << QByteArray(1024 * 1024 + 10, ' ')
                                   << int(LocalHttpServer::Framing::Chunked) << u"larger than 1 MB"_s;
        // The index itself is valid and the status is 200, so the broken connection is the one
        // thing that can make this row fail.
        QTest::newRow("cut off") << 200 << helpIndex(3, {u"en"_s}) << int(LocalHttpServer::Framing::CutOff)
                                 << u"closed"_s;
    }
    void aFailingIndexIsAnError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, framing);
        QFETCH(QString, reason);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        LocalHttpServer::Response response = LocalHttpServer::ok(body, "application/json");
        response.status = status;
        response.reason = status == 200 ? "OK" : "Failed";
        response.framing = LocalHttpServer::Framing(framing);
        // Half the body leaves the JSON incomplete at the point where the connection ends.
        response.cutAfter = body.size() / 2;
        fixture.server.route("GET", "/Manuals/Storvane/help.json", response);
        // True from open() means that the check ended, not that a manual was shown; the outcome is
        // in `errors` and `opened`.
        QVERIFY(fixture.open());
        QCOMPARE(fixture.opened.size(), 0);
        QCOMPARE(fixture.errors.size(), 1);
        QCOMPARE(fixture.errors.front().localizedDescription, u"The list of manuals could not be read."_s);
        QVERIFY2(fixture.errors.front().localizedFailureReason.contains(reason, Qt::CaseInsensitive),
                 qPrintable(fixture.errors.front().localizedFailureReason));
        // A failed read must leave no description behind, since a stored one would keep the next
        // check from asking the server again.
        QVERIFY(!fixture.help.helpDescriptionForApp());
        QVERIFY(!fixture.help.isCurrentlyCheckingPrerequisites());
    }

    // A server that never answers ends the request after the timeout.
    void aSilentServerTimesOut()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        LocalHttpServer::Response silent;
        silent.framing = LocalHttpServer::Framing::NeverAnswer;
        fixture.server.route("GET", "/Manuals/Storvane/help.json", silent);
        // 300 milliseconds appear in the message as "0.3 seconds". The value must stay well below
        // the 20 seconds that open() waits, or the test would give up first.
        fixture.help.setTimeoutMs(300);
        QVERIFY(fixture.open());
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.front().localizedFailureReason.contains(u"did not answer within 0.3 seconds"_s),
                 qPrintable(fixture.errors.front().localizedFailureReason));
        QCOMPARE(fixture.opened.size(), 0);
    }

    // The archive's status: anything but 200 is "No Help Available", with the code 404.
    void aFailingArchiveStatusMeansNoHelp_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("404") << 404 << QByteArray("Not Found");
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error");
    }
    void aFailingArchiveStatusMeansNoHelp()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        // The index is good and the cache is empty, so the manager has to ask for the archive, and
        // the failure can come from that request alone.
        fixture.serveIndex(helpIndex(3, {u"en"_s}));
        fixture.serveArchive(u"en"_s, LocalHttpServer::status(status, reason));
        QVERIFY(fixture.open());
        QCOMPARE(fixture.errors.size(), 1);
        QCOMPARE(fixture.errors.front().domain, u"CQHelp"_s);
        // The code stays 404 in the row where the server answers 500; the server's real status is
        // found in the description, as "HTTP 500 Internal Server Error".
        QCOMPARE(fixture.errors.front().code, 404);
        QCOMPARE(fixture.errors.front().localizedDescription,
                 u"No Help Available for Version 1.5: HTTP %1 %2"_s.arg(status).arg(QString::fromUtf8(reason)));
        QCOMPARE(fixture.opened.size(), 0);
        // The progress controller is shared by the whole process, so one left visible here would
        // also be seen by later tests.
        QVERIFY(!CQMacHelpProgressController::shared().isVisible());
        // The listing includes files and hidden entries, so a partial download left in the cache
        // folder would show up here.
        QCOMPARE(fixture.cacheListing(), QStringList());
    }

    // Which cached manual is shown, among those of this program version: the own language's newest edition is
    // current; an older own-language edition comes before any other language, and serves only until the newest
    // arrives; another language's newest edition counts as current only while the server offers none in the own
    // language; another program version's manuals are never chosen.
    void theCacheChoiceFollowsItsTable_data()
    {
        // The program version 1.5, the newest help version 3 and the language "en" are the same
        // for every row; `offered` tells whether the server has edition 3 in English.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("isCurrent");
        QTest::addColumn<bool>("isUsable");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("own language current") << QStringList{u"1.5_2_en"_s, u"1.5_3_en"_s, u"1.5_3_de"_s} << true
                                              << true << false << u"1.5_3_en"_s;
        QTest::newRow("own language current, not offered") << QStringList{u"1.5_3_en"_s} << false << true << false
                                                           << u"1.5_3_en"_s;
        // Edition 2 in English wins over edition 3 in German, because the language is weighed
        // before the edition.
        QTest::newRow("own language older") << QStringList{u"1.5_1_en"_s, u"1.5_2_en"_s, u"1.5_3_de"_s} << true
                                            << false << true << u"1.5_2_en"_s;
        QTest::newRow("other language current, own not offered")
            << QStringList{u"1.5_2_fr"_s, u"1.5_3_de"_s} << false << true << true << u"1.5_3_de"_s;
        // The same German folder stops being current once English is offered, since a download
        // would bring an improvement.
        QTest::newRow("other language current, own offered")
            << QStringList{u"1.5_3_de"_s} << true << false << true << u"1.5_3_de"_s;
        // Among other languages the higher edition wins, so "fr" with 2 is chosen over "de" with
        // 1.
        QTest::newRow("other language older") << QStringList{u"1.5_1_de"_s, u"1.5_2_fr"_s} << false << false << true
                                              << u"1.5_2_fr"_s;
        QTest::newRow("other version only") << QStringList{u"1.4_3_en"_s, u"1.6_3_en"_s} << true << false << false
                                            << QString();
        QTest::newRow("nothing") << QStringList{} << false << false << false << QString();
    }
    void theCacheChoiceFollowsItsTable()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, offered);
        QFETCH(bool, isCurrent);
        QFETCH(bool, isUsable);
        QFETCH(QString, chosen);
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        for (const QString &folder : folders)
            QVERIFY(fixture.placeCachedManual(folder));
        // The choice is first tested as a plain function of its arguments, with no index read, so
        // a wrong rule shows up apart from any fault in the manager.
        const CQHelp::CacheChoice choice = CQHelp::chooseCachedManual(
            fixture.help.allLocalCacheVersionDictionaries(), u"1.5"_s, 3, offered, u"en"_s);
        QCOMPARE(choice.isCurrent, isCurrent);
        QCOMPARE(choice.isUsable, isUsable);
        // An empty `chosen` in the table stands for no URL at all.
        QCOMPARE(choice.helpURL.has_value(), !chosen.isEmpty());
        if (!chosen.isEmpty())
            QCOMPARE(*choice.helpURL, fixture.cacheFolder(chosen));
        // Through the manager, with the index the server gives.
        fixture.serveIndex(helpIndex(3, offered ? QStringList{u"en"_s, u"de"_s} : QStringList{u"de"_s}));
        bool ended = false;
        QVERIFY(!fixture.fetchIndex(ended));
        QVERIFY(ended && fixture.help.helpDescriptionForApp());
        const CQHelp::CacheChoice managed = fixture.help.checkIfCurrentVersionIsAvailableInLocalCache();
        QCOMPARE(managed.isCurrent, isCurrent);
        QCOMPARE(managed.helpURL, choice.helpURL);
    }

    // Only folders named "<app>_<number>_<language>" are manuals.
    void namesOfTwoOrFourPartsAreIgnored()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        // Six of these names must be refused: two parts, four parts, a number that is not one, a
        // digit in the language, an empty program version and an empty number.
        for (const QString &folder : {u"1.5_3"_s, u"1.5_3_en_x"_s, u"1.5_x_en"_s, u"1.5_3_e1"_s, u"1.5_3_en"_s,
                                      u"1.5_2_de"_s, u"_3_en"_s, u"1.5__en"_s})
            QVERIFY(QDir().mkpath(fixture.cacheFolder(folder)));
        // A plain file with a well-formed name must not count as a manual either.
        QVERIFY(QFile(fixture.cacheFolder(u"1.5_4_fr"_s)).open(QIODevice::WriteOnly));
        // "1.5_2_de" comes first although it was created after "1.5_3_en", so the result does not
        // follow the order of creation.
        QCOMPARE(helpEntriesText(fixture.help.allLocalCacheVersionDictionaries()),
                 u"1.5 2 de 1.5_2_de\n1.5 3 en 1.5_3_en"_s);
    }

    // After a download, manuals of older versions and of other application versions go; the other
    // languages of the new version stay.
    void aDownloadCleansUpOldManuals()
    {
        HelpManagerFixture fixture;
        QVERIFY(fixture.listening);
        // "1.5_2_de" is an older edition, "1.4_3_de" and "1.6_1_de" belong to other program
        // versions, and "1.5_3_en" is the new edition in another language, the one that must
        // survive.
        for (const QString &folder : {u"1.5_2_de"_s, u"1.4_3_de"_s, u"1.5_3_en"_s, u"1.6_1_de"_s})
            QVERIFY(fixture.placeCachedManual(folder));
        // Replaces the fixture's "en". With English, the cached "1.5_3_en" would already be
        // current and no download, hence no cleanup, would take place.
        fixture.help.setLocaleOverride(u"de"_s);
        fixture.serveIndex(helpIndex(3, {u"en"_s, u"de"_s}));
        fixture.serveArchive(u"de"_s, LocalHttpServer::ok(fixture.manualArchive()));
        QVERIFY(fixture.open());
        QCOMPARE(fixture.errors.size(), 0);
        QCOMPARE(fixture.cacheListing(), (QStringList{u"1.5_3_de"_s, u"1.5_3_en"_s}));
        QCOMPARE(fixture.opened.size(), 1);
        QCOMPARE(fixture.opened.front().folder, fixture.cacheFolder(u"1.5_3_de"_s));
        // Comparing the bytes shows that the PDF was unpacked whole and under the name that
        // CQHelpFolder looks for.
        QCOMPARE(HelpZipBuilder::read(CQHelpFolder::urlForPDFFileAtHelpURL(fixture.opened.front().folder)), manualPdf());
    }
};

STORVANE_QTEST(HelpManagerTest)

#include "HelpManagerTest.moc"
