/*
 * Tests the rules behind contact with the maker without opening a window: consent, the first
 * launch notice, the campaign check and the newsletter subscription. Table-driven tests pin the
 * pure functions that build keys, queries, sources and addresses. The others send real requests to
 * a server on this machine and look at its request list and at the stored flags. The launch tests
 * go through LaunchServices, which works on the standard defaults shared by the whole process, so
 * they clear their keys before and after and treat each inner block as one launch. Throughout, the
 * date of the note and the switch decide whether anything may be sent, and only a successful reply
 * sets a delivery flag.
 */
#include "Shell/Document/DocumentController.h"
#include "Shell/MakerServices/Ads.h"
#include "Shell/MakerServices/FirstLaunchNotice.h"
#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/NewsletterSubscription.h"

#include "Foundation/UserDefaults.h"

#include "support/LocalHttpServer.h"
#include "support/QtTestRegistry.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QSysInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// A multipart body read back into its fields, strictly: every part must have the one header the form
// sends, and the body must end with the closing boundary and nothing after it.
std::optional<NewsletterSubscription::Fields> makerParseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    // For the boundary "b-1234" the body must end with "--b-1234--" and a line break. Anything
    // after that makes endsWith fail and the body is refused.
    const QByteArray closing = "--" + boundary + "--\r\n";
    if (!body.endsWith(closing))
        return std::nullopt;
    // What remains still ends with the line break of the last part, which the loop has to take
    // off.
    const QByteArray content = body.left(body.size() - closing.size());
    const QByteArray separator = "--" + boundary + "\r\n";
    NewsletterSubscription::Fields fields;
    qsizetype at = 0;
    // At the top of each round, at stands on the first dash of a separator, or at the end of the
    // content when all parts are read. Empty content skips the loop and gives an empty list, which
    // is not the same as a refusal.
    while (at < content.size()) {
        if (!content.mid(at).startsWith(separator))
            return std::nullopt;
        at += separator.size();
        // Finds the line break in front of the next separator, so a value must not contain that
        // sequence itself. The last part has no successor because the closing boundary was cut
        // off, so next is -1 and the part ends two bytes before the end of the content, leaving
        // out its line break.
        const qsizetype next = content.indexOf("\r\n--" + boundary, at);
        const QByteArray part = content.mid(at, (next < 0 ? content.size() - 2 : next) - at);
        // Skips the two bytes of the line break so that at lands on the dashes of the next
        // separator.
        at = next < 0 ? content.size() : next + 2;
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        const QByteArray header = part.left(headerEnd);
        const QByteArray prefix = "Content-Disposition: form-data; name=\"";
        // A missing blank line, another header or a second header line that doesn't end in a quote
        // all refuse the whole body, not just the one part.
        if (headerEnd < 0 || !header.startsWith(prefix) || !header.endsWith('"'))
            return std::nullopt;
        // The prefix is 38 bytes long and ends with the opening quote. A header for "firstname"
        // has 48 bytes, so 48 - 38 - 1 leaves the nine letters without the closing quote. The
        // value starts four bytes after headerEnd, past the two line breaks.
        fields.append({QString::fromUtf8(header.mid(prefix.size(), header.size() - prefix.size() - 1)),
                       QString::fromUtf8(part.mid(headerEnd + 4))});
    }
    return fields;
}

// Gives the notice tests a fixed set of values, so the expected query doesn't change with the
// machine. The notice version is left at its default, under which the flag is stored as plain
// "NoticeGiven".
FirstLaunchNotice::Settings makerNoticeSettings()
{
    FirstLaunchNotice::Settings settings;
    settings.preferenceKey = u"NoticeGiven"_s;
    settings.identifier = u"storvane"_s;
    settings.applicationName = u"Storvane"_s;
    settings.applicationVersion = u"1.5"_s;
    settings.systemVersion = u"6.1.0"_s;
    settings.language = u"en-GB"_s;
    return settings;
}

// The request target the server sees for a notice with these settings.
QByteArray makerNoticeTarget(const LocalHttpServer &server, const FirstLaunchNotice::Settings &settings)
{
    return FirstLaunchNotice::noticeURL(server.url(u"/"_s), settings).toEncoded(QUrl::RemoveScheme
                                                                                | QUrl::RemoveAuthority);
}

} // namespace

// The slots share no members. Those that build their own defaults file are independent of each
// other, while those using the standard defaults have to leave them as they would want to find
// them.
class MakerServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The consent: on unless switched off, and only once the note has been shown.
    void contactNeedsTheNoteAndTheSwitch()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        // With nothing stored the switch counts as on, yet contact is still barred because the
        // note has no date.
        QVERIFY(MakerConsent::isAllowed(defaults));
        QVERIFY(!MakerConsent::mayContactMaker(defaults));
        // The date lies three days back, so the second one, two days later, is still in the past
        // and clearly different from the first.
        const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-3);
        MakerConsent::recordNoteShown(defaults, first);
        QVERIFY(MakerConsent::mayContactMaker(defaults));
        MakerConsent::recordNoteShown(defaults, first.addDays(2));
        // The first date stands and a later showing does not move it. Whole seconds are compared,
        // so a fraction lost in storing does not matter.
        QCOMPARE(defaults.date(MakerConsent::noteShownDateKey)->toSecsSinceEpoch(), first.toSecsSinceEpoch());
        MakerConsent::setAllowed(defaults, false);
        QCOMPARE(defaults.string(MakerConsent::allowedKey), u"0"_s);
        QVERIFY(!MakerConsent::mayContactMaker(defaults));
        MakerConsent::setAllowed(defaults, true);
        // Switching off did not erase the date of the note, so switching on again restores contact
        // without showing it anew.
        QVERIFY(MakerConsent::mayContactMaker(defaults));
    }

    // The version is appended to the key as plain digits, and 0 adds nothing. A raised version
    // therefore gets a key of its own, for which no flag has been stored yet.
    void theNoticeKeyCarriesTheVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("key");
        QTest::newRow("no version") << 0 << u"Flag"_s;
        QTest::newRow("version 2") << 2 << u"Flag2"_s;
        QTest::newRow("version 13") << 13 << u"Flag13"_s;
    }
    void theNoticeKeyCarriesTheVersion()
    {
        QFETCH(int, version);
        QFETCH(QString, key);
        QCOMPARE(FirstLaunchNotice::completeKey(u"Flag"_s, version), key);
    }

    // The result always has three numbers: missing ones are filled with zero, a fourth is dropped
    // and text after the numbers is ignored. So "5.15-rc1" gives "5.15.0", and an empty string
    // gives "0.0.0".
    void theSystemVersionIsTheKernelsNumbers_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<QString>("system");
        QTest::newRow("distribution kernel") << u"6.1.0-18-amd64"_s << u"6.1.0"_s;
        QTest::newRow("two numbers") << u"5.15-rc1"_s << u"5.15.0"_s;
        QTest::newRow("four numbers") << u"4.19.128.7"_s << u"4.19.128"_s;
        QTest::newRow("nothing") << QString() << u"0.0.0"_s;
    }
    void theSystemVersionIsTheKernelsNumbers()
    {
        QFETCH(QString, kernel);
        QFETCH(QString, system);
        QCOMPARE(FirstLaunchNotice::systemVersion(kernel), system);
    }

    // The query: four values in order, blanks and reserved characters encoded, unknowns named.
    void theNoticeQueryHoldsTheFourValues_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("all set") << u"storvane"_s << u"Storvane"_s << u"1.5"_s << u"de-DE"_s
                                 << QByteArray("product=storvane&version=1.5&system=6.1.0&locale=de-DE");
        // A blank becomes %20 and not a plus sign, and the expected bytes would tell the two
        // apart.
        QTest::newRow("blank encoded") << u"My App"_s << u"Storvane"_s << u"2.0 beta"_s << u"en"_s
                                       << QByteArray("product=My%20App&version=2.0%20beta&system=6.1.0&locale=en");
        // The letter ö is sent as its two UTF-8 bytes, C3 and B6. An unencoded # would begin the
        // fragment, and everything after it would be lost from the query.
        QTest::newRow("hash and non-ASCII encoded")
            << u"Stör#vane"_s << QString() << u"1"_s << u"en"_s
            << QByteArray("product=St%C3%B6r%23vane&version=1&system=6.1.0&locale=en");
        // The application's name takes the place of an empty identifier. In the row above the name
        // is empty instead, which changes nothing because the identifier is set.
        QTest::newRow("name when no identifier") << QString() << u"Storvane"_s << u"1.5"_s << u"en"_s
                                                 << QByteArray("product=Storvane&version=1.5&system=6.1.0&locale=en");
        // Each empty value is sent as UNKOWN, so all four names are present whatever is known. The
        // system version is not empty here because it comes from the fixed settings.
        QTest::newRow("nothing known") << QString() << QString() << QString() << QString()
                                       << QByteArray("product=UNKOWN&version=UNKOWN&system=6.1.0&locale=UNKOWN");
    }
    void theNoticeQueryHoldsTheFourValues()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, language);
        QFETCH(QByteArray, query);
        // Starts from the fixed settings and replaces four of them, which is why every row expects
        // 6.1.0 as the system.
        FirstLaunchNotice::Settings settings = makerNoticeSettings();
        settings.identifier = identifier;
        settings.applicationName = name;
        settings.applicationVersion = version;
        settings.language = language;
        const QUrl url = FirstLaunchNotice::noticeURL(QUrl(u"https://maker.example.org/base"_s), settings);
        // The base has no slash at its end, so this also shows that one is put in before the
        // script name and that "base" is kept.
        QCOMPARE(url.toEncoded(), "https://maker.example.org/base/firstlaunch.php?" + query);
    }

    // Sent once as a POST; a 2xx sets the flag and a later check sends nothing; a server error or a
    // dropped connection leaves it for the next try.
    void theNoticeIsDeliveredOnceAndRetriedAfterAFailure()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        QNetworkAccessManager network;
        FirstLaunchNotice notice(defaults, network);
        // The spy must be connected before the first check, or it could miss the signal.
        QSignalSpy finished(&notice, &FirstLaunchNotice::finished);
        const FirstLaunchNotice::Settings settings = makerNoticeSettings();
        const QByteArray target = makerNoticeTarget(server, settings);
        const QUrl base = server.url(u"/"_s);

        server.route("POST", target, LocalHttpServer::status(500, "Internal Server Error"));
        // A true result means that a request was started, not that it was delivered. The outcome
        // comes later with finished.
        QVERIFY(notice.check(settings, base));
        QVERIFY(!notice.check(settings, base)); // one on its way
        QVERIFY(finished.wait(10000));
        // takeFirst also empties the spy, so the next round reads its own result and not this one.
        QCOMPARE(finished.takeFirst().value(0).toBool(), false);
        // boolean() returns an optional, so this checks that no value has been stored at all, not
        // that a false was stored.
        QVERIFY(!defaults.boolean(u"NoticeGiven"_s));

        // The reply begins as a success but the connection is cut after 2 bytes of "accepted". A
        // good status with a broken body must still count as a failure.
        LocalHttpServer::Response cut = LocalHttpServer::ok("accepted");
        cut.framing = LocalHttpServer::Framing::CutOff;
        cut.cutAfter = 2;
        server.route("POST", target, cut);
        QVERIFY(notice.check(settings, base));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.takeFirst().value(0).toBool(), false);
        QVERIFY(!notice.wasDelivered(settings));

        server.route("POST", target, LocalHttpServer::ok("accepted"));
        QVERIFY(notice.check(settings, base));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.takeFirst().value(0).toBool(), true);
        QCOMPARE(defaults.boolean(u"NoticeGiven"_s), true);
        // Three requests for three started checks: the 500, the cut reply and the success. The
        // check refused while one was under way added none.
        QCOMPARE(server.requestCount(target), 3);
        for (const LocalHttpServer::Request &request : server.requests())
            QCOMPARE(request.method, QByteArray("POST"));

        QVERIFY(!notice.check(settings, base));
        FirstLaunchNotice::Settings next = settings;
        // Version 2 has its own key, "NoticeGiven2", so the delivery stored under "NoticeGiven"
        // doesn't count for it. Asking with wasDelivered sends nothing, as the unchanged count
        // shows.
        next.version = 2;
        QVERIFY(!notice.wasDelivered(next));
        QCOMPARE(server.requests().size(), 3);
    }

    // The launch's own path: nothing before the note was shown, nothing with the switch off, the
    // notice at the launch after the note, and nothing once it was delivered.
    void theLaunchSendsTheNoticeOnlyAfterTheNote()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        // LaunchServices is not handed any defaults, so the test has to prepare the standard ones
        // that it reads.
        UserDefaults &defaults = UserDefaults::standard();
        const QString key = u"MakerTestNotice"_s;
        defaults.setString(MakerEndpoints::baseURLKey, server.url(u"/"_s).toString());
        // A date or flag left from earlier would let the first launch send, or keep the later one
        // from sending.
        defaults.remove(MakerConsent::noteShownDateKey);
        defaults.remove(key);
        QSignalSpy received(&server, &LocalHttpServer::requestReceived);
        // What this program reports, as the launch gathers it.
        FirstLaunchNotice::Settings settings;
        // These values must match what the launch gathers by itself, since the route contains the
        // whole query. A difference in any of them would leave the request unanswered by this
        // route, and the wait for the flag would run out.
        settings.preferenceKey = key;
        settings.identifier = u"storvane"_s;
        settings.applicationName = QCoreApplication::applicationName();
        settings.applicationVersion = QCoreApplication::applicationVersion();
        settings.systemVersion = FirstLaunchNotice::systemVersion(QSysInfo::kernelVersion());
        settings.language = QLocale::system().uiLanguages().value(0);
        server.route("POST", makerNoticeTarget(server, settings), LocalHttpServer::ok("accepted"));

        {
            // The note is recorded after the check, as in a real first launch. The check has
            // already made its decision by then, so the new date must not lead to a request in the
            // same launch, even after the events have had a turn.
            LaunchServices firstLaunch;
            firstLaunch.checkFirstLaunch(key, u"storvane"_s);
            MakerConsent::recordNoteShown(defaults, QDateTime::currentDateTimeUtc());
            QTest::qWait(0);
        }
        // The note now has its date, so the switch is the only thing left that holds the second
        // launch back.
        MakerConsent::setAllowed(defaults, false);
        {
            LaunchServices switchedOff;
            switchedOff.checkFirstLaunch(key, u"storvane"_s);
        }
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(received.size(), 0);

        MakerConsent::setAllowed(defaults, true);
        {
            LaunchServices nextLaunch;
            nextLaunch.checkFirstLaunch(key, u"storvane"_s);
            // The flag is stored only when the reply has come in, so the wait runs inside the
            // block, while nextLaunch still exists. value_or covers the time before anything is
            // stored.
            QTRY_VERIFY_WITH_TIMEOUT(defaults.boolean(key).value_or(false), 10000);
        }
        QCOMPARE(server.requests().size(), 1);
        // The recorded path includes the query, so it is parsed as a URL to take the two apart.
        const QUrlQuery query(QUrl(QString::fromLatin1(server.requests().first().path)));
        QCOMPARE(QUrl(QString::fromLatin1(server.requests().first().path)).path(), MakerEndpoints::firstLaunchPath);
        QCOMPARE(query.queryItemValue(u"product"_s), u"storvane"_s);
        QVERIFY(!query.queryItemValue(u"system"_s).isEmpty());
        {
            LaunchServices laterLaunch;
            // The flag set by the launch before keeps this one silent, although the note and the
            // switch would both allow a request.
            laterLaunch.checkFirstLaunch(key, u"storvane"_s);
        }
        QCOMPARE(server.requests().size(), 1);

        // The base address has to go too, or later users of the standard defaults would be sent to
        // a server that no longer exists.
        defaults.remove(MakerEndpoints::baseURLKey);
        defaults.remove(MakerConsent::noteShownDateKey);
        defaults.remove(MakerConsent::allowedKey);
        defaults.remove(key);
    }

    // The launch's campaign check: the first launch is remembered, but nothing is asked before the note
    // was shown or while the switch is off, however long ago the first launch was; the launch after the
    // note asks once, with this program's values.
    void theLaunchAsksForACampaignOnlyAfterTheNote()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(MakerEndpoints::baseURLKey, server.url(u"/"_s).toString());
        defaults.remove(MakerConsent::noteShownDateKey);
        defaults.remove(MakerConsent::allowedKey);
        // Four days are enough to be past the quiet days, as the last launch below does ask. So in
        // the two launches before it only the missing note and then the switch can be what stops
        // the request.
        const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-4);
        defaults.setDate(Ads::firstLaunchKey, longAgo);
        const AdsQuery::Parameters parameters = LaunchServices::adsParameters();
        // The campaign query uses "Storvane" with a capital, while the notice is sent with the
        // identifier "storvane".
        QCOMPARE(parameters.appIdentifier, std::optional<QString>(u"Storvane"_s));
        QCOMPARE(parameters.systemVersion, FirstLaunchNotice::systemVersion(QSysInfo::kernelVersion()));
        // The expected target is built from the same parameters as the launch uses, so the route
        // and the count below match only if the whole query agrees.
        const QByteArray target = AdsQuery::url(server.url(u"/"_s), parameters).toEncoded(QUrl::RemoveScheme
                                                                                          | QUrl::RemoveAuthority);
        // No campaign today: the check ends without a window.
        server.route("GET", target, LocalHttpServer::status(404, "Not Found"));

        {
            LaunchServices firstLaunch;
            firstLaunch.checkAds();
            QTest::qWait(0);
        }
        // An existing date is left alone, otherwise every launch would begin the quiet days anew.
        QCOMPARE(defaults.date(Ads::firstLaunchKey)->toSecsSinceEpoch(), longAgo.toSecsSinceEpoch());
        MakerConsent::recordNoteShown(defaults, QDateTime::currentDateTimeUtc());
        // With the note dated and the quiet days over, this isolates the switch as the reason for
        // the silence.
        MakerConsent::setAllowed(defaults, false);
        {
            LaunchServices switchedOff;
            switchedOff.checkAds();
            QTest::qWait(0);
        }
        QVERIFY(server.requests().isEmpty());

        MakerConsent::setAllowed(defaults, true);
        {
            LaunchServices nextLaunch;
            nextLaunch.checkAds();
            // Waits within the block because the request is sent through the event loop while
            // nextLaunch is alive.
            QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(target), 1, 10000);
        }
        // The total equals the count for the target, so the check caused no other request.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));

        defaults.remove(MakerEndpoints::baseURLKey);
        defaults.remove(MakerConsent::noteShownDateKey);
        defaults.remove(MakerConsent::allowedKey);
        defaults.remove(Ads::firstLaunchKey);
    }

    // A first launch with nothing stored remembers its date for the quiet days.
    void theFirstLaunchIsRemembered()
    {
        UserDefaults &defaults = UserDefaults::standard();
        defaults.remove(Ads::firstLaunchKey);
        // Without the note's date the check records the launch but asks nobody. That matters here,
        // because this test sets up no local server.
        defaults.remove(MakerConsent::noteShownDateKey);
        // A second of slack on both sides allows for a stored date without fractions: a launch at
        // 5.7 seconds kept as 5 would otherwise seem to lie before the start of the test.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        {
            LaunchServices firstLaunch;
            firstLaunch.checkAds();
        }
        const std::optional<QDateTime> recorded = defaults.date(Ads::firstLaunchKey);
        // The optional has to be checked before the next line dereferences it.
        QVERIFY(recorded);
        QVERIFY(*recorded >= before && *recorded <= QDateTime::currentDateTimeUtc().addSecs(1));
        defaults.remove(Ads::firstLaunchKey);
    }

    void theAddressCheck_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("four characters") << u"a@b."_s << false;
        QTest::newRow("five characters") << u"a@b.c"_s << true;
        QTest::newRow("no full stop") << u"someone@example"_s << false;
        QTest::newRow("no at sign") << u"someone.example.org"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ordinary") << u"jo.writer@example.org"_s << true;
    }
    void theAddressCheck()
    {
        QFETCH(QString, email);
        QFETCH(bool, accepted);
        QCOMPARE(NewsletterSubscription::isAcceptableAddress(email), accepted);
    }

    // Blanks become underscores, and the version is joined on with another one. An empty version
    // also drops that underscore, so the source never ends in a stray one.
    void theSourceNamesTheApplication_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("source");
        QTest::newRow("blanks") << u"My App"_s << u"2.0 beta"_s << u"InAppNewsletter-My_App_2.0_beta"_s;
        QTest::newRow("no version") << u"My App"_s << QString() << u"InAppNewsletter-My_App"_s;
        QTest::newRow("plain") << u"Storvane"_s << u"1.5"_s << u"InAppNewsletter-Storvane_1.5"_s;
    }
    void theSourceNamesTheApplication()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, source);
        QCOMPARE(NewsletterSubscription::source(name, version), source);
    }

    // Both language and country must match: "de" without a country and de_AT keep English, so the
    // language alone does not decide.
    void germanIsPreselectedOnlyForGermany_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("german");
        QTest::newRow("de_DE") << u"de_DE"_s << true;
        QTest::newRow("de_AT") << u"de_AT"_s << false;
        QTest::newRow("de") << u"de"_s << false;
        QTest::newRow("en_US") << u"en_US"_s << false;
    }
    void germanIsPreselectedOnlyForGermany()
    {
        QFETCH(QString, locale);
        QFETCH(bool, german);
        QCOMPARE(NewsletterSubscription::preselectedLanguage(locale) == NewsletterSubscription::Language::German,
                 german);
    }

    // The body read back gives the fields in order, empty names as empty fields, UTF-8 intact.
    void theBodyReadsBackIntoTheFields()
    {
        // The names are left unset on purpose, to show that the fields are still sent with empty
        // values instead of being left out.
        NewsletterSubscription::Form form;
        form.email = u"zoë@example.de"_s;
        form.language = NewsletterSubscription::Language::German;
        // A fixed boundary makes the body predictable down to the byte, which the check of its
        // beginning relies on.
        const QByteArray boundary = "b-1234";
        const NewsletterSubscription::Fields fields = NewsletterSubscription::fields(form, u"InAppNewsletter-X"_s);
        const QByteArray body = NewsletterSubscription::multipartBody(fields, boundary);
        const auto parsed = makerParseMultipart(body, boundary);
        QVERIFY(parsed);
        // Lists compare in order, so this fixes the sequence of the fields as well as their
        // values. The language travels as the short code "de".
        const NewsletterSubscription::Fields expected{{u"firstname"_s, QString()},
                                                      {u"lastname"_s, QString()},
                                                      {u"email"_s, u"zoë@example.de"_s},
                                                      {u"lng"_s, u"de"_s},
                                                      {u"source"_s, u"InAppNewsletter-X"_s}};
        QCOMPARE(*parsed, expected);
        // Looks at the raw bytes, independently of the parser above. The three line breaks in a
        // row are the end of the header, the blank line and the end of the empty value.
        QVERIFY(body.startsWith("--b-1234\r\nContent-Disposition: form-data; name=\"firstname\"\r\n\r\n\r\n"));

        form.firstName = u"Jürgen"_s;
        form.lastName = u"O'Neill Smith"_s;
        form.language = NewsletterSubscription::Language::English;
        const auto named = makerParseMultipart(
            NewsletterSubscription::multipartBody(NewsletterSubscription::fields(form, u"s"_s), boundary), boundary);
        QVERIFY(named);
        // value() returns an empty pair when the index is out of range, so a missing field fails
        // the comparison instead of crashing the test.
        QCOMPARE(named->value(0).second, u"Jürgen"_s);
        QCOMPARE(named->value(1).second, u"O'Neill Smith"_s);
        QCOMPARE(named->value(3).second, u"en"_s);
    }

    // 200 and 302 subscribe and set the flag; 404, 500 and a dropped connection fail and leave it unset.
    void theReplyDecidesTheSubscription_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("subscribed");
        QTest::newRow("200") << 200 << false << true;
        QTest::newRow("302") << 302 << false << true;
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("500") << 500 << false << false;
        // A 201 is a failure here although it is a 2xx status: of these codes only 200 and 302
        // subscribe.
        QTest::newRow("201") << 201 << false << false;
        // The status is 200 and only the cut connection makes it fail, so a good status alone is
        // not enough.
        QTest::newRow("dropped") << 200 << true << false;
    }
    void theReplyDecidesTheSubscription()
    {
        QFETCH(int, status);
        QFETCH(bool, dropped);
        QFETCH(bool, subscribed);
        LocalHttpServer server;
        QVERIFY(server.listen());
        LocalHttpServer::Response response = LocalHttpServer::status(status, "Status");
        response.body = "thanks";
        // The target lies on the same server, so a followed redirect would show up in its request
        // count.
        if (status == 302)
            response.headers.append(qMakePair(QByteArray("Location"), server.url(u"/thanks"_s).toEncoded()));
        // One byte of "thanks" arrives before the connection is cut, so the client sees a good
        // status followed by an incomplete body.
        if (dropped) {
            response.framing = LocalHttpServer::Framing::CutOff;
            response.cutAfter = 1;
        }
        server.route("POST", MakerEndpoints::newsletterPath.toLatin1(), response);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        QNetworkAccessManager network;
        NewsletterSubscription subscription(defaults, network);
        // Both spies are connected before submit, so neither outcome can slip by.
        QSignalSpy done(&subscription, &NewsletterSubscription::subscribed);
        QSignalSpy failed(&subscription, &NewsletterSubscription::failed);
        NewsletterSubscription::Form form;
        form.email = u"jo@example.org"_s;
        // The boundary is passed in so that the Content-Type header can be compared exactly. As
        // with the notice, true only means that the request is under way.
        QVERIFY(subscription.submit(form, u"InAppNewsletter-Storvane"_s, server.url(u"/"_s), "bnd"));
        QVERIFY(subscription.isSubmitting());
        // Waiting for the sum ends as soon as either signal comes, so an unexpected outcome fails
        // at the next line instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(done.size() + failed.size() == 1, 10000);
        // Since the two counts add up to one, checking this one settles the other as well.
        QCOMPARE(done.size(), subscribed ? 1 : 0);
        QCOMPARE(NewsletterSubscription::hasAlreadySubscribed(defaults), subscribed);
        if (subscribed)
            QCOMPARE(done.first().value(0).toString(), u"jo@example.org"_s);
        // The object is free again after either outcome, so a failed form can be submitted once
        // more.
        QVERIFY(!subscription.isSubmitting());
        const LocalHttpServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("multipart/form-data; boundary=bnd"));
        // A redirect is never followed.
        QCOMPARE(server.requestCount("/thanks"), 0);
    }
};

STORVANE_QTEST(MakerServicesTest)

#include "MakerServicesTest.moc"
