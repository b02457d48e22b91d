/*
 * Drives the newsletter sheet, the note in the start window and the switch in Preferences with
 * real widgets and simulated clicks, then checks what is shown, stored and sent. The sheet tests
 * build a SheetTestWorld, which points the stored base address at a local server and records
 * alerts and opened links in lists. The controller tests use a ControllerWorld and run the two
 * launch steps in order before they look for the note. Stored defaults link the parts: showing the
 * note writes a date, the switch writes "0" or "1", and MakerConsent combines both into one
 * answer. Replies arrive through the event loop, so tests that need one wait with a timeout.
 */
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/PreferencesController.h"
#include "Shell/MakerServices/MakerConsent.h"
#include "Shell/MakerServices/MakerEndpoints.h"
#include "Shell/MakerServices/MakerNote.h"
#include "Shell/MakerServices/MakerStrings.h"
#include "Shell/MakerServices/NewsletterSheet.h"

#include "Foundation/UserDefaults.h"

#include "../Document/DocumentControllerTestSupport.h"
#include "../../Kit/ScreenGrab.h"
#include "support/LocalHttpServer.h"
#include "support/QtTestRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Supplies a fixed card, so the prefilled names and address don't depend on the account that runs
// the tests.
class SheetTestMeCard final : public MeCardSource
{
public:
    Card card() const override { return {u"Jo"_s, u"Writer"_s, u"jo@example.org"_s}; }
};

// A sheet on a parent window, talking to a local server, with its alerts recorded.
struct SheetTestWorld
{
    // The order of the steps matters. The server has to listen before its address can be read, and
    // the address must be in the defaults before the sheet opens, because the options carry no
    // server address of their own. The default locale is pinned to en_US, so the expected English
    // texts hold on a machine set to another language.
    SheetTestWorld(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates), QUrl link = {})
        : defaults(folder.filePath(u"defaults.plist"_s))
    {
        server.listen();
        defaults.setString(MakerEndpoints::baseURLKey, server.url(u"/"_s).toString());
        parent.resize(600, 640);
        parent.show();
        NewsletterSheet::Options options;
        options.defaults = &defaults;
        options.network = &network;
        options.meCard = &meCard;
        options.locale = locale;
        options.source = u"InAppNewsletter-Storvane_1.5"_s;
        options.linkURL = std::move(link);
        // Both callbacks only append to lists, so no browser opens and no alert box blocks the
        // test while it waits for a click.
        options.openLink = [this](const QUrl &url) { opened.append(url); };
        options.presentAlert = [this](const QString &title, const QString &message) {
            alerts.append({title, message});
        };
        sheet = NewsletterSheet::openAsSheet(&parent, std::move(options));
    }

    // The folder is declared first because the constructor builds the path of the defaults from
    // it, and members are initialised in order of declaration. It is also destroyed last, after
    // the defaults that use a file path inside it.
    QTemporaryDir folder;
    LocalHttpServer server;
    UserDefaults defaults;
    QNetworkAccessManager network;
    SheetTestMeCard meCard;
    QWidget parent;
    // A QPointer turns null by itself when the sheet is destroyed, which is how a test can tell
    // that the sheet has closed for good.
    QPointer<NewsletterSheet> sheet;
    QList<QPair<QString, QString>> alerts;
    QList<QUrl> opened;
};

} // namespace

// Each private slot runs as one test, and a slot ending in _data fills the rows for the slot of
// the same name. The class is defined in a source file, so its moc output has to be included at
// the end of that file.
class MakerServicesSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The frames of the form, laid out from the bottom up, on a window-modal sheet prefilled from the card.
    void theSheetHasTheFormsFrames()
    {
        SheetTestWorld world;
        NewsletterSheet &sheet = *world.sheet;
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.size(), QSize(500, 260));
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        // Qt measures y from the top, so the buttons at 220 with a height of 24 end at 244,
        // leaving 16 of the 260 pixels below them.
        QCOMPARE(sheet.subscribeButton()->geometry(), QRect(330, 220, 150, 24));
        // Cancel starts at 210 and is 120 wide, so it ends exactly where Subscribe begins at 330.
        // Touching edges don't count as an intersection in the pair check below.
        QCOMPARE(sheet.cancelButton()->geometry(), QRect(210, 220, 120, 24));
        QCOMPARE(sheet.languagePopUp()->geometry(), QRect(207, 168, 272, 22));
        QCOMPARE(sheet.emailField()->geometry(), QRect(210, 138, 266, 22));
        QCOMPARE(sheet.lastNameField()->geometry(), QRect(210, 108, 266, 22));
        QCOMPARE(sheet.firstNameField()->geometry(), QRect(210, 78, 266, 22));
        // Without a link address in the options there is no button at all, not merely a hidden
        // one.
        QVERIFY(!sheet.linkButton());
        QVERIFY(sheet.spinner()->isHidden());
        QCOMPARE(sheet.firstNameField()->text(), u"Jo"_s);
        QCOMPARE(sheet.lastNameField()->text(), u"Writer"_s);
        QCOMPARE(sheet.emailField()->text(), u"jo@example.org"_s);
        // Index 0 is English and index 1 is German, as the locale rows of the next test show.
        QCOMPARE(sheet.languagePopUp()->currentIndex(), 0);
        QCOMPARE(sheet.subscribeButton()->text(), u"Subscribe"_s);
        // Every control lies inside the sheet and none overlaps another.
        const QList<QWidget *> controls{sheet.subscribeButton(), sheet.cancelButton(), sheet.languagePopUp(),
                                        sheet.emailField(), sheet.lastNameField(), sheet.firstNameField()};
        // The inner loop starts one past the outer index, so a control is never compared with
        // itself and each pair is checked once: six controls give 15 pairs.
        for (qsizetype a = 0; a < controls.size(); ++a) {
            QVERIFY(sheet.rect().contains(controls[a]->geometry()));
            for (qsizetype b = a + 1; b < controls.size(); ++b)
                QVERIFY(!controls[a]->geometry().intersects(controls[b]->geometry()));
        }
        QVERIFY(!saveScreen(sheet, u"maker-newsletter-sheet"_s).isEmpty());
    }

    // German texts and German preselected for de_DE; a German locale elsewhere keeps English preselected.
    void germanFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("subscribe");
        QTest::addColumn<int>("language");
        QTest::newRow("de_DE") << u"de_DE"_s << u"Abonnieren"_s << 1;
        // Texts and preselection follow different rules. Any of these German locales gives German
        // texts, but only de_DE moves the pop-up to index 1, so de_AT shows "Abonnieren" with
        // index 0.
        QTest::newRow("de_AT") << u"de_AT"_s << u"Abonnieren"_s << 0;
        QTest::newRow("en_GB") << u"en_GB"_s << u"Subscribe"_s << 0;
    }
    void germanFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, subscribe);
        QFETCH(int, language);
        // The braces are needed: with round brackets this would declare a function named world
        // that takes a QLocale called locale.
        SheetTestWorld world{QLocale(locale)};
        QCOMPARE(world.sheet->subscribeButton()->text(), subscribe);
        QCOMPARE(world.sheet->languagePopUp()->currentIndex(), language);
    }

    // Both languages hold every text of each table.
    void theTablesAreComplete()
    {
        // The fixed count catches a key dropped from both languages at once, which the comparison
        // of the two lists would let through.
        QCOMPARE(MakerStrings::keys(u"CQNewsletter"_s, u"en"_s).size(), 16);
        QCOMPARE(MakerStrings::keys(u"CQNewsletter"_s, u"de"_s), MakerStrings::keys(u"CQNewsletter"_s, u"en"_s));
        QCOMPARE(MakerStrings::keys(u"MakerStrings"_s, u"de"_s), MakerStrings::keys(u"MakerStrings"_s, u"en"_s));
        // Two empty lists would compare equal, so the table must also be shown to hold something.
        QVERIFY(!MakerStrings::keys(u"MakerStrings"_s, u"en"_s).isEmpty());
        QCOMPARE(MakerStrings::keys(u"CQAds"_s, u"en"_s),
                 (QStringList{u"_CQAds_NoThanksButtonTitle"_s, u"_CQAds_OpenButtonTitle"_s,
                              u"_CQAds_ShowNoMoreAdsCheckBox"_s}));
        QCOMPARE(MakerStrings::keys(u"CQAds"_s, u"de"_s), MakerStrings::keys(u"CQAds"_s, u"en"_s));
    }

    // An address the check refuses shows the alert and sends nothing; the form stays as it was.
    void anInvalidAddressIsRefusedWithoutSending()
    {
        SheetTestWorld world;
        // This address has an at sign and a full stop but only four characters, so its length
        // alone gets it refused.
        world.sheet->emailField()->setText(u"a@b."_s);
        QTest::mouseClick(world.sheet->subscribeButton(), Qt::LeftButton);
        // No wait is needed here, since the check runs inside the click and raises its alert
        // before the click returns.
        QCOMPARE(world.alerts.size(), 1);
        QCOMPARE(world.alerts.first().first, u"The e-mail address is not valid."_s);
        QVERIFY(world.sheet->subscribeButton()->isEnabled());
        QVERIFY(world.sheet->isVisible());
        // Gives pending events one turn, so a request started by the click has a chance to show up
        // before the server's list is read.
        QTest::qWait(0);
        QVERIFY(world.server.requests().isEmpty());
    }

    // A refused or dropped request shows the failure and gives the form back; a 200 closes the sheet.
    void aFailureGivesTheFormBackAndSuccessCloses()
    {
        SheetTestWorld world;
        NewsletterSheet &sheet = *world.sheet;
        const QByteArray path = MakerEndpoints::newsletterPath.toLatin1();
        // The route must be in place before the click, because the server may answer as soon as
        // the event loop runs.
        world.server.route("POST", path, LocalHttpServer::status(404, "Not Found"));
        QTest::mouseClick(sheet.subscribeButton(), Qt::LeftButton);
        // The form is locked within the click itself. With both buttons disabled, the user can
        // neither send the form twice nor cancel while a request is on its way.
        QVERIFY(!sheet.subscribeButton()->isEnabled());
        QVERIFY(!sheet.cancelButton()->isEnabled());
        QVERIFY(sheet.spinner()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(world.alerts.size(), 1, 10000);
        QCOMPARE(world.alerts.first().first, u"The subscription did not go through."_s);
        QVERIFY(sheet.subscribeButton()->isEnabled());
        QVERIFY(sheet.cancelButton()->isEnabled());
        QVERIFY(sheet.spinner()->isHidden());
        QCOMPARE(sheet.emailField()->text(), u"jo@example.org"_s);
        // A failed attempt must not set the flag, or the user would count as subscribed without
        // being so.
        QVERIFY(!NewsletterSubscription::hasAlreadySubscribed(world.defaults));

        // Setting the same path again replaces the 404, so the second click on the unchanged form
        // meets a success.
        world.server.route("POST", path, LocalHttpServer::ok("thanks", "text/plain"));
        QTest::mouseClick(sheet.subscribeButton(), Qt::LeftButton);
        // Once this holds the sheet is destroyed and the local reference named sheet dangles, so
        // the lines below go through world only.
        QTRY_VERIFY_WITH_TIMEOUT(!world.sheet, 10000);
        QVERIFY(NewsletterSubscription::hasAlreadySubscribed(world.defaults));
        // The count is still the one from the failure, so success raises no alert.
        QCOMPARE(world.alerts.size(), 1);
        QCOMPARE(world.server.requestCount(path), 2);
    }

    // The link button exists only with an address, and opens it through the opener.
    void theLinkButtonOpensItsAddress()
    {
        const QUrl link(u"https://maker.example.org/community"_s);
        SheetTestWorld world{QLocale(QLocale::English), link};
        QPushButton *button = world.sheet->linkButton();
        // QVERIFY leaves the test function on failure, so the pointer is not used below if the
        // button is missing.
        QVERIFY(button);
        // The button spans 20 to 210 and so ends where Cancel begins.
        QCOMPARE(button->geometry(), QRect(20, 220, 190, 24));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(world.opened, QList<QUrl>{link});
    }

    // The rows fix how an account's GECOS text is split: only the part before the first comma
    // counts, its last word is the family name and the words before it are the given name. "Jo Ann
    // Writer,Room 4,555," gives "Jo Ann" and "Writer", while a single word becomes the given name
    // alone. Surrounding and repeated blanks are dropped.
    void theAccountNameFillsTheCard_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::newRow("full name and rooms") << u"Jo Ann Writer,Room 4,555,"_s << u"Jo Ann"_s << u"Writer"_s;
        QTest::newRow("one word") << u"writer"_s << u"writer"_s << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("blanks") << u"  Zoë   Ström  "_s << u"Zoë"_s << u"Ström"_s;
    }
    void theAccountNameFillsTheCard()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, given);
        QFETCH(QString, family);
        const MeCardSource::Card card = GecosMeCardSource::fromGecos(gecos);
        QCOMPARE(card.givenName, given);
        QCOMPARE(card.familyName, family);
        // The text yields names only, so the address stays empty even when rooms and numbers
        // follow the name.
        QVERIFY(card.email.isEmpty());
    }

    // The start window carries the note while the switch is on, and showing it opens the way for the
    // next launch; with the switch off there is no note.
    void theStartWindowShowsTheNote()
    {
        ControllerWorld world;
        // Checked before the launch, so the date found afterwards must come from showing the note.
        QVERIFY(!world.defaults->date(MakerConsent::noteShownDateKey));
        world.controller->applicationWillFinishLaunching();
        world.controller->applicationDidFinishLaunching();
        ChooserMainView *window = world.controller->chooserWindow();
        QVERIFY(window);
        QVERIFY(world.controller->isChooserVisible());
        // The cast gives null both when there is no note and when the object is of another type,
        // and the next check covers either case.
        auto *note = qobject_cast<MakerNote *>(world.controller->makerNote());
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(u"href"_s));
        QVERIFY(note->text().contains(u"Preferences…</a>"_s));
        QVERIFY(world.defaults->date(MakerConsent::noteShownDateKey));
        // Consent holds as soon as the date is stored, because the switch counts as on when
        // nothing has been saved for it.
        QVERIFY(MakerConsent::mayContactMaker(*world.defaults));
        // Inside the title band, clear of the title's centre line and of the grids below.
        QVERIFY(window->chooserTitle()->geometry().contains(note->geometry()));
        QVERIFY(!note->geometry().intersects(window->recentDocumentsPageChooser()->geometry()));
        // A label narrower than its size hint would cut off its text, and the message reports both
        // widths if that happens.
        QVERIFY2(note->sizeHint().width() <= note->width(),
                 qPrintable(u"the note needs %1 px of %2"_s.arg(note->sizeHint().width()).arg(note->width())));
        QVERIFY(!saveScreen(*window, u"maker-start-window-note"_s).isEmpty());
    }

    // The note's link opens Preferences, where the switch stands, showing and storing the very setting
    // the launch reads.
    void theNotesLinkShowsTheSwitch()
    {
        ControllerWorld world;
        world.controller->applicationWillFinishLaunching();
        world.controller->applicationDidFinishLaunching();
        auto *note = qobject_cast<MakerNote *>(world.controller->makerNote());
        QVERIFY(note);
        PreferencesController *preferences = world.controller->preferencesController();
        QVERIFY(preferences);
        // The window already exists but is hidden, so its being visible afterwards is the work of
        // the link.
        QVERIFY(!preferences->window()->isVisible());
        note->activateLink();
        QVERIFY(preferences->window()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(preferences->window()));
        MakerSwitch *toggle = preferences->makerSwitch();
        QVERIFY(toggle);
        QCOMPARE(toggle->window(), preferences->window());
        QVERIFY(toggle->isVisible());
        QVERIFY(toggle->isChecked());
        // The corner is in the switch's own coordinates and has to be mapped to the window's
        // before the two can be compared.
        QVERIFY(preferences->window()->rect().contains(toggle->mapTo(preferences->window(), toggle->rect().bottomRight())));
        QVERIFY(MakerConsent::mayContactMaker(*world.defaults));
        QVERIFY(!saveScreen(*preferences->window(), u"maker-preferences-window"_s).isEmpty());

        // A click without a position would land in the centre of the widget. Eight pixels from the
        // left at half height aims at the box instead, however wide the switch is laid out.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        QVERIFY(!toggle->isChecked());
        QCOMPARE(world.defaults->string(MakerConsent::allowedKey), u"0"_s);
        QVERIFY(!MakerConsent::mayContactMaker(*world.defaults));

        // Shown again, the window reads the stored choice, whoever changed it.
        preferences->window()->close();
        // Changes the stored value without touching the switch, so a checked box after show()
        // proves that the window reads the defaults again.
        MakerConsent::setAllowed(*world.defaults, true);
        preferences->show();
        QVERIFY(toggle->isChecked());
    }

    // The start window still opens with the switch off, but no note is shown and so no date is
    // written. Switching contact back on is then not enough by itself: the note has to be shown
    // first.
    void noNoteWhileTheSwitchIsOff()
    {
        ControllerWorld world;
        // This must come before the launch steps, which decide whether the note is made.
        MakerConsent::setAllowed(*world.defaults, false);
        world.controller->applicationWillFinishLaunching();
        world.controller->applicationDidFinishLaunching();
        QVERIFY(world.controller->chooserWindow());
        QVERIFY(!world.controller->makerNote());
        QVERIFY(!world.defaults->date(MakerConsent::noteShownDateKey));
    }

    // The switch shows the stored choice and stores a change at once.
    void theSwitchStoresTheChoice()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.plist"_s));
        MakerSwitch toggle(defaults, QLocale(QLocale::English));
        // Nothing is stored yet, and a missing value counts as allowed.
        QVERIFY(toggle.isChecked());
        QCOMPARE(toggle.text(), u"Contact the maker"_s);
        // The switch has no parent or layout here to size it, and the click position below depends
        // on its height.
        toggle.resize(toggle.sizeHint());
        toggle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toggle));
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(8, toggle.height() / 2));
        QVERIFY(!toggle.isChecked());
        QCOMPARE(defaults.string(MakerConsent::allowedKey), u"0"_s);
        QVERIFY(!MakerConsent::isAllowed(defaults));
        // A change made in code is stored just like a click, so storing depends on the state of
        // the switch and not on the mouse.
        toggle.setChecked(true);
        QCOMPARE(defaults.string(MakerConsent::allowedKey), u"1"_s);
        QVERIFY(!saveScreen(toggle, u"maker-preferences-switch"_s).isEmpty());
        // The text follows the locale passed in, so two switches on the same defaults can show
        // different languages.
        MakerSwitch german(defaults, QLocale(u"de_DE"_s));
        QCOMPARE(german.text(), u"Hersteller kontaktieren"_s);
    }
};

STORVANE_QTEST(MakerServicesSheetTest)

#include "MakerServicesSheetTest.moc"
