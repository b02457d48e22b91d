/*
 * Tests the campaign path from raw reply bytes to the callback that shows a campaign. Property
 * lists, as XML text or assembled by hand in binary form, go through PropertyList::parse, and the
 * resulting map goes to AdsCampaign::fromDictionary. The later tests run Ads itself against a
 * local HTTP server, with user defaults in a temporary folder and a clock that is moved by hand.
 * There the order matters: the stored flags and the server's route must be set before check() is
 * called, and the signal spy must exist before it too.
 */
#include "Shell/MakerServices/Ads.h"
#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/PropertyList.h"

#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"

#include "support/LocalHttpServer.h"
#include "support/QtTestRegistry.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A binary property list written by hand: objects in order, each given as its encoded bytes, references
// one byte wide; the top object is the last.
class CampaignBplist
{
public:
    // Returns the object's index, which is what arrays, dictionaries and the trailer use to refer
    // to it. An object must therefore be added before its index can be used, except where a test
    // passes a raw number to build a cycle.
    int add(const QByteArray &encoded)
    {
        m_objects.append(encoded);
        return int(m_objects.size() - 1);
    }
    int string(const QByteArray &ascii)
    {
        return add(marker(0x50, ascii.size()) + ascii);
    }
    // The characters are written high byte first, and the count in the marker is in UTF-16 units,
    // not bytes. The letter ü, U+00FC, becomes 00 FC and counts as one.
    int utf16(const QString &text)
    {
        QByteArray bytes;
        for (const QChar c : text)
            bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xFF);
        return add(marker(0x60, text.size()) + bytes);
    }
    // Marker 0x10 announces an integer of one byte. The format reads it as unsigned, so 200 is
    // stored as C8 and must come back as 200, not -56.
    int integer(quint8 value) { return add(QByteArray(1, char(0x10)) + char(value)); }
    int boolean(bool value) { return add(QByteArray(1, char(value ? 0x09 : 0x08))); }
    // A reference is cut to one byte here, so a list built with this class must stay within 256
    // objects.
    int array(const QList<int> &refs)
    {
        QByteArray bytes = marker(0xA0, refs.size());
        for (int ref : refs)
            bytes += char(ref);
        return add(bytes);
    }
    // The format wants all key references first and then all value references, so the entries are
    // walked twice. The pairs {1,2},{3,4} give D2 01 03 02 04.
    int dictionary(const QList<QPair<int, int>> &entries)
    {
        QByteArray bytes = marker(0xD0, entries.size());
        for (const auto &entry : entries)
            bytes += char(entry.first);
        for (const auto &entry : entries)
            bytes += char(entry.second);
        return add(bytes);
    }
    // Lays out the header, the objects, the offset table and the 32-byte trailer, in that order.
    // For a single string "abc" the object starts at 8 and takes 4 bytes, the table starts at 12
    // and takes 4, and the trailer fills bytes 16 to 47.
    QByteArray bytes(int top) const
    {
        QByteArray out = "bplist00";
        QList<qsizetype> offsets;
        for (const QByteArray &object : m_objects) {
            offsets.append(out.size());
            out += object;
        }
        const qsizetype table = out.size();
        // Each offset is four bytes, high byte first; the conversion to char keeps only the low
        // eight bits of each shift. The width must agree with trailer byte 6.
        for (qsizetype offset : offsets)
            out += char(offset >> 24), out += char(offset >> 16), out += char(offset >> 8), out += char(offset);
        QByteArray trailer(32, '\0');
        // Byte 6 gives the width of a table offset and byte 7 the width of an object reference,
        // matching the four bytes written above and the one byte used by array() and dictionary().
        trailer[6] = 4;
        trailer[7] = 1;
        // Writes an eight-byte number high byte first by filling it from its last byte backwards,
        // taking the low byte of value each time.
        const auto put = [&trailer](int at, quint64 value) {
            for (int i = 7; i >= 0; --i, value >>= 8)
                trailer[at + i] = char(value & 0xFF);
        };
        // The three numbers are the object count, the index of the top object and the position of
        // the offset table. A parser starts from these, so the damaged inputs below need only
        // change a byte here or there.
        put(8, quint64(m_objects.size()));
        put(16, quint64(top));
        put(24, quint64(table));
        return out + trailer;
    }

private:
    // A count below 15 fits in the low half of the marker. From 15 on that half is 0x0F and the
    // count follows as a two-byte integer, announced by 0x11: a string of 20 characters starts 5F
    // 11 00 14. Counts above 65535 do not fit.
    static QByteArray marker(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char(kind | int(count)));
        return QByteArray(1, char(kind | 0x0F)) + char(0x11) + char(count >> 8) + char(count & 0xFF);
    }
    QList<QByteArray> m_objects;
};

// The entries go in as they are, so the caller must write them as XML with the escaping done. An
// empty string gives a valid, empty dictionary.
QByteArray campaignXml(const QString &entries)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"_s + entries
            + u"</dict></plist>"_s)
        .toUtf8();
}

// The rows of the validity test replace exact pieces of this text. If an address or key changes
// here, the replacement strings must change with it, or replace() finds nothing and the row tests
// the complete campaign instead.
const QString campaignComplete = u"<key>campaignID</key><string>spring</string>"
                                 "<key>campaignTitle</key><string>Spring Sale</string>"
                                 "<key>displayURL</key><string>https://maker.example.org/spring</string>"
                                 "<key>promotedURL</key><string>https://maker.example.org/buy</string>"_s;

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds. Rows share
// nothing: each run builds its own lists, folder and server.
class MakerCampaignsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theXmlFormReads()
    {
        const PropertyList::Result result = PropertyList::parse(
            campaignXml(u"<key>n</key><integer>-42</integer><key>r</key><real>2.5</real>"
                        "<key>t</key><true/><key>f</key><false/><key>s</key><string>Zoë &amp; co</string>"
                        "<key>a</key><array><string>x</string><integer>1</integer></array>"
                        "<key>d</key><data>AAEC</data><key>when</key><date>2026-01-02T03:04:05Z</date>"_s));
        // A failed check leaves the test function with the parser's reason as the message, so the
        // dereference below is reached only with a value present.
        QVERIFY2(result.value, qPrintable(result.error));
        const QVariantMap map = result.value->toMap();
        QCOMPARE(map.value(u"n"_s), QVariant(qint64(-42)));
        QCOMPARE(map.value(u"r"_s).toDouble(), 2.5);
        QCOMPARE(map.value(u"t"_s), QVariant(true));
        QCOMPARE(map.value(u"f"_s), QVariant(false));
        QCOMPARE(map.value(u"s"_s).toString(), u"Zoë & co"_s);
        QCOMPARE(map.value(u"a"_s).toList(), (QVariantList{u"x"_s, qint64(1)}));
        // The length is given because the expected bytes begin with zero; without it the literal
        // would end at once and the expected array would be empty. AAEC is the base64 form of 00
        // 01 02.
        QCOMPARE(map.value(u"d"_s).toByteArray(), QByteArray("\x00\x01\x02", 3));
        QCOMPARE(map.value(u"when"_s).toDateTime().toUTC(),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    }

    void theBinaryFormReads()
    {
        CampaignBplist plist;
        const int keyID = plist.string("campaignID");
        const int id = plist.string("spring");
        const int keyTitle = plist.string("campaignTitle");
        const int title = plist.utf16(u"Frühling – Angebot"_s);
        const int keyList = plist.string("list");
        // The 20-character string needs the long count form of marker(), and 200 is above 127,
        // where a signed byte would turn negative.
        const int list = plist.array({plist.integer(200), plist.boolean(true), plist.string(QByteArray(20, 'z'))});
        const int top = plist.dictionary({{keyID, id}, {keyTitle, title}, {keyList, list}});
        const PropertyList::Result result = PropertyList::parse(plist.bytes(top));
        QVERIFY2(result.value, qPrintable(result.error));
        const QVariantMap map = result.value->toMap();
        QCOMPARE(map.value(u"campaignID"_s).toString(), u"spring"_s);
        QCOMPARE(map.value(u"campaignTitle"_s).toString(), u"Frühling – Angebot"_s);
        QCOMPARE(map.value(u"list"_s).toList(), (QVariantList{qint64(200), true, QString(20, u'z')}));
    }

    // Dictionaries that share their key objects each get their own values; a key given twice keeps its
    // last value; the shared keys still count against the value cap each time they are used.
    void sharedKeysReadIntoEveryDictionary()
    {
        CampaignBplist plist;
        const int keyID = plist.string("campaignID");
        const int keyTitle = plist.utf16(u"Titel – ü"_s);
        QList<int> dictionaries;
        for (const QByteArray &id : {QByteArray("a"), QByteArray("b"), QByteArray("c")})
            dictionaries.append(plist.dictionary({{keyID, plist.string(id)}, {keyTitle, plist.string(id + id)}}));
        // Both entries refer to the same key object, so the second value has to replace the first.
        dictionaries.append(plist.dictionary({{keyID, plist.string("first")}, {keyID, plist.string("last")}}));
        const PropertyList::Result result = PropertyList::parse(plist.bytes(plist.array(dictionaries)));
        QVERIFY2(result.value, qPrintable(result.error));
        const QVariantList list = result.value->toList();
        QCOMPARE(list.size(), 4);
        const QStringList ids{u"a"_s, u"b"_s, u"c"_s};
        for (int i = 0; i < 3; ++i) {
            const QVariantMap map = list.at(i).toMap();
            // QVariantMap keeps its keys sorted, and the capital T comes before the small c,
            // whatever the order in the list.
            QCOMPARE(map.keys(), (QStringList{u"Titel – ü"_s, u"campaignID"_s}));
            QCOMPARE(map.value(u"campaignID"_s).toString(), ids.at(i));
            QCOMPARE(map.value(u"Titel – ü"_s).toString(), ids.at(i) + ids.at(i));
        }
        QCOMPARE(list.at(3).toMap(), (QVariantMap{{u"campaignID"_s, u"last"_s}}));

        // Each dictionary holds the one before under a shared key twice: few bytes, two to the 30th keys.
        CampaignBplist expanding;
        const int key = expanding.string("k");
        const int other = expanding.string("l");
        int previous = expanding.integer(1);
        // The whole list is only 33 objects, two keys, one integer and 30 dictionaries, so the
        // references still fit in a byte. A reader that followed each reference without a cap
        // would double its work at each level.
        for (int i = 0; i < 30; ++i)
            previous = expanding.dictionary({{key, previous}, {other, previous}});
        const PropertyList::Result refused = PropertyList::parse(expanding.bytes(previous));
        QVERIFY(!refused.value);
        // The exact text is compared to make sure that the value cap refuses the list, and not
        // some other limit or a damaged byte.
        QCOMPARE(refused.error, u"too many values"_s);
    }

    // Damaged, hostile and oversized input is refused with a reason, never read past its end.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xff", 11);
        QTest::newRow("html") << QByteArray("<html><body>Not found</body></html>");
        QTest::newRow("unclosed xml") << QByteArray("<plist><dict><key>a</key><string>b</string>");
        QTest::newRow("key without value") << campaignXml(u"<key>a</key>"_s);
        QTest::newRow("bad integer") << campaignXml(u"<key>a</key><integer>twelve</integer>"_s);
        // The document itself is well formed and spaces may follow it, so its size is what is
        // wrong: it exceeds maximumBytes by the length of the empty list's text.
        QTest::newRow("oversized") << (campaignXml(QString()) + QByteArray(PropertyList::maximumBytes, ' '));
        QString deep;
        for (int i = 0; i < PropertyList::maximumDepth + 2; ++i)
            deep += u"<array>"_s;
        QTest::newRow("xml nested too deeply") << (u"<plist>"_s + deep).toUtf8();
        QTest::newRow("binary header only") << QByteArray("bplist00");
        {
            CampaignBplist plist;
            const int top = plist.string("abc");
            QByteArray cut = plist.bytes(top);
            // The last byte of the trailer is the low byte of the table position. It was 12, and
            // becomes 127 in a file of 48 bytes.
            cut[cut.size() - 1] = char(0x7F); // the offset table past the end
            QTest::newRow("binary table outside") << cut;
        }
        {
            CampaignBplist plist;
            // 0x5E announces 14 characters, but only two follow before the offset table begins.
            const int top = plist.add(QByteArray(1, char(0x5E)) + "ab"); // a string longer than the file
            QTest::newRow("binary string past the end") << plist.bytes(top);
        }
        {
            CampaignBplist plist;
            // The first object added gets index 0, so the reference 0 points back to the array it
            // stands in.
            const int top = plist.array({0}); // an array that holds itself
            QTest::newRow("binary cycle") << plist.bytes(top);
        }
        {
            // Each array holds the one before twice: few bytes, two to the 30th values.
            CampaignBplist plist;
            int previous = plist.integer(1);
            for (int i = 0; i < 30; ++i)
                previous = plist.array({previous, previous});
            QTest::newRow("binary expansion") << plist.bytes(previous);
        }
        {
            CampaignBplist plist;
            const int key = plist.integer(1);
            const int top = plist.dictionary({{key, key}});
            QTest::newRow("binary key not a string") << plist.bytes(top);
        }
    }
    void badInputIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const PropertyList::Result result = PropertyList::parse(bytes);
        QVERIFY(!result.value);
        QVERIFY(!result.error.isEmpty());
    }

    void aCampaignNeedsItsFourStringsAndWebAddresses_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << campaignComplete << true;
        QTest::newRow("empty promotedURL")
            << QString(campaignComplete).replace(u"https://maker.example.org/buy"_s, QString()) << false;
        // Renaming the key leaves the title's value in the list under a key that is not looked
        // for, so the campaign has three of its four strings.
        QTest::newRow("no title") << QString(campaignComplete).replace(u"campaignTitle"_s, u"other"_s) << false;
        QTest::newRow("file displayURL")
            << QString(campaignComplete).replace(u"https://maker.example.org/spring"_s, u"file:///etc/passwd"_s)
            << false;
        QTest::newRow("javascript promotedURL")
            << QString(campaignComplete).replace(u"https://maker.example.org/buy"_s, u"javascript:alert(1)"_s)
            << false;
        QTest::newRow("http allowed")
            << QString(campaignComplete).replace(u"https://maker.example.org/buy"_s, u"http://maker.example.org/b"_s)
            << true;
    }
    void aCampaignNeedsItsFourStringsAndWebAddresses()
    {
        QFETCH(QString, entries);
        QFETCH(bool, valid);
        const PropertyList::Result list = PropertyList::parse(campaignXml(entries));
        // All rows are well-formed lists, so a refusal must come from fromDictionary and not from
        // the parser.
        QVERIFY(list.value);
        const std::optional<AdsCampaign> campaign = AdsCampaign::fromDictionary(list.value->toMap());
        QCOMPARE(campaign.has_value(), valid);
        if (valid) {
            QCOMPARE(campaign->campaignID, u"spring"_s);
            QCOMPARE(campaign->campaignTitle, u"Spring Sale"_s);
            QCOMPARE(campaign->displayURL, QUrl(u"https://maker.example.org/spring"_s));
            // The entries do not contain this key, and its absence has to read as false.
            QVERIFY(!campaign->neverShowOverridden);
            QCOMPARE(campaign->discardedKey(), u"CQAdsCampaign_spring_Discarded"_s);
        }
    }

    void theQueryEscapesAndDropsMissingValues_data()
    {
        QTest::addColumn<bool>("hasVersion");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("all") << true
                             << QByteArray("version=2.0%20beta&appIdentifier=Storvane&language=de-DE&systemVersion=6.1.0");
        QTest::newRow("no version") << false << QByteArray("appIdentifier=Storvane&language=de-DE&systemVersion=6.1.0");
    }
    void theQueryEscapesAndDropsMissingValues()
    {
        QFETCH(bool, hasVersion);
        QFETCH(QByteArray, query);
        AdsQuery::Parameters parameters;
        // Without a version the field stays untouched, and the parameter must vanish from the
        // query together with its name instead of appearing empty.
        if (hasVersion)
            parameters.version = u"2.0 beta"_s;
        parameters.appIdentifier = u"Storvane"_s;
        parameters.language = u"de-DE"_s;
        parameters.systemVersion = u"6.1.0"_s;
        // The encoded form is compared because it keeps the escapes: the space in "2.0 beta" must
        // travel as %20.
        QCOMPARE(AdsQuery::url(QUrl(u"https://maker.example.org"_s), parameters).toEncoded(),
                 "https://maker.example.org/currentcampaign.php?" + query);
    }

    // The whole way: the quiet days, the query, the reply's rules, the 5 s delay, the flags.
    void theCampaignIsAskedForAndShownByTheRules_data()
    {
        // The column asked is the expected result of check(). The column shown is expected twice,
        // as the argument of queryFinished and as the number of calls to the callback.
        QTest::addColumn<int>("daysSinceFirstLaunch");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("optedOut");
        QTest::addColumn<bool>("discarded");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("two days: nothing asked") << 2 << QString() << false << false << false << false << false;
        QTest::newRow("four days: shown") << 4 << QString() << false << false << false << true << true;
        QTest::newRow("binary reply: shown") << 4 << QString() << false << false << true << true << true;
        QTest::newRow("opted out: not shown") << 4 << QString() << true << false << false << true << false;
        // The key's presence is what beats the opt-out, so even the value false lets the campaign
        // through. The discarded flag in the next row is not beaten by it.
        QTest::newRow("override false still overrides")
            << 4 << u"<key>neverShowOverridden</key><false/>"_s << true << false << false << true << true;
        QTest::newRow("discarded: never again, override or not")
            << 4 << u"<key>neverShowOverridden</key><true/>"_s << false << true << false << true << false;
    }
    void theCampaignIsAskedForAndShownByTheRules()
    {
        QFETCH(int, daysSinceFirstLaunch);
        QFETCH(QString, extra);
        QFETCH(bool, optedOut);
        QFETCH(bool, discarded);
        QFETCH(bool, binary);
        QFETCH(bool, asked);
        QFETCH(bool, shown);
        MainQueueTestDriver time;
        LocalHttpServer server;
        QVERIFY(server.listen());
        QByteArray reply = campaignXml(campaignComplete + extra);
        if (binary) {
            CampaignBplist plist;
            QList<QPair<int, int>> entries;
            // The binary reply carries only the four required strings; the row's extra entries go
            // into the XML form alone, so a binary row with extras would need them added here.
            for (const auto &[key, value] :
                 QList<QPair<QByteArray, QByteArray>>{{"campaignID", "spring"},
                                                      {"campaignTitle", "Spring Sale"},
                                                      {"displayURL", "https://maker.example.org/spring"},
                                                      {"promotedURL", "https://maker.example.org/buy"}})
                entries.append({plist.string(key), plist.string(value)});
            reply = plist.bytes(plist.dictionary(entries));
        }
        AdsQuery::Parameters parameters;
        parameters.appIdentifier = u"Storvane"_s;
        parameters.systemVersion = u"6.1.0"_s;
        // Without scheme and host, the path and query remain, which is what the route is matched
        // by. The same function builds the address that Ads asks for, so the escaping agrees on
        // both sides.
        const QByteArray target = AdsQuery::url(server.url(u"/"_s), parameters).toEncoded(QUrl::RemoveScheme
                                                                                          | QUrl::RemoveAuthority);
        server.route("GET", target, LocalHttpServer::ok(reply, "application/x-plist"));

        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (optedOut)
            AdsCampaign::setGlobalNeverShowAgain(defaults);
        if (discarded)
            defaults.setBoolean(u"CQAdsCampaign_spring_Discarded"_s, true);
        QNetworkAccessManager network;
        QList<AdsCampaign> shownCampaigns;
        {
            // This first object stands for the first launch and stores its date, then goes away.
            // The second one, made with today's date, must find that date and leave it alone, as
            // the comparison below checks.
            Ads firstLaunch(defaults, network, {}, now.addDays(-daysSinceFirstLaunch));
        }
        Ads ads(defaults, network, [&shownCampaigns](const AdsCampaign &c) { shownCampaigns.append(c); }, now);
        QCOMPARE(defaults.date(Ads::firstLaunchKey)->toSecsSinceEpoch(),
                 now.addDays(-daysSinceFirstLaunch).toSecsSinceEpoch());
        QSignalSpy finished(&ads, &Ads::queryFinished);
        QCOMPARE(ads.check(parameters, server.url(u"/"_s), now), asked);
        if (!asked) {
            // Lets pending events run once, so a request sent in spite of the refusal has a chance
            // to reach the server before its list is checked.
            QTest::qWait(0);
            QVERIFY(server.requests().isEmpty());
            return;
        }
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().value(0).toBool(), shown);
        QCOMPARE(server.requestCount(target), 1);
        // One millisecond short of the delay nothing may appear, and the next millisecond brings
        // the campaign. For rows that show nothing, the same two steps prove that the full delay
        // passes without a call.
        time.advance(Ads::showDelayMs - 1);
        QVERIFY(shownCampaigns.isEmpty());
        time.advance(1);
        QCOMPARE(shownCampaigns.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(shownCampaigns.first().campaignTitle, u"Spring Sale"_s);
    }

    // Server errors and garbage end as "no campaign".
    void aBadReplyShowsNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a complete campaign, so only the status can be the reason that it is not
        // shown.
        QTest::newRow("500") << 500 << campaignXml(campaignComplete);
        QTest::newRow("garbage") << 200 << QByteArray("no campaign today");
        // This one parses, but its top value is a list and not a dictionary, so it fails a step
        // later than the garbage.
        QTest::newRow("array at the top") << 200 << QByteArray("<plist><array><string>x</string></array></plist>");
    }
    void aBadReplyShowsNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        MainQueueTestDriver time;
        LocalHttpServer server;
        QVERIFY(server.listen());
        AdsQuery::Parameters parameters;
        parameters.systemVersion = u"6.1.0"_s;
        LocalHttpServer::Response response = LocalHttpServer::status(status, "Status");
        response.body = body;
        server.route("GET", AdsQuery::url(server.url(u"/"_s), parameters).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                     response);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        // The date is stored before Ads is made, ten days back, so the quiet days are over and the
        // query really goes out.
        defaults.setDate(Ads::firstLaunchKey, QDateTime::currentDateTimeUtc().addDays(-10));
        QNetworkAccessManager network;
        int shownCount = 0;
        Ads ads(defaults, network, [&shownCount](const AdsCampaign &) { ++shownCount; }, QDateTime::currentDateTimeUtc());
        QSignalSpy finished(&ads, &Ads::queryFinished);
        QVERIFY(ads.check(parameters, server.url(u"/"_s), QDateTime::currentDateTimeUtc()));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().value(0).toBool(), false);
        // Waits twice the delay, so a campaign wrongly scheduled would have appeared by now.
        time.advance(Ads::showDelayMs * 2);
        QCOMPARE(shownCount, 0);
        // A failed query is not repeated: one request is all the server sees, even after the clock
        // has moved on.
        QCOMPARE(server.requests().size(), 1);
    }
};

// The class has Q_OBJECT and is defined in a source file, so moc's output has to be included below
// it, where the class is complete.
STORVANE_QTEST(MakerCampaignsTest)

#include "MakerCampaignsTest.moc"
