/*
 * Exercises the preferences window against a UserDefaults file in a temporary folder: first values
 * by locale, the keys each control writes, the notifications that follow, and closing and layout
 * of the window. A change is stored at once but announced only after notificationDelayMs on the
 * main queue, so the tests that count announcements own a MainQueueTestDriver and advance it.
 * Every test has its own defaults file, which keeps them independent of each other and of the
 * user's settings.
 */
#include "../../Kit/ScreenGrab.h"

#include "Shell/Document/PreferencesController.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"

#include "support/QtTestRegistry.h"

#include "Services/Constants.h"
#include "Services/Preferences.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every notification the preferences post, with the "outlineImage" value an observer reads on receipt.
class Heard
{
public:
    // The callbacks capture this object and the defaults by reference, so a Heard must stay where
    // it was made and must not outlive the defaults. What was posted before its construction is
    // not recorded.
    explicit Heard(UserDefaults &defaults)
    {
        for (const QString &name : {inchesNotification, outlineRelatedNotification, darkModeRelatedNotification})
            m_registrations.emplace_back(NotificationCenter::defaultCenter(),
                                         NotificationCenter::defaultCenter().addObserver(
                                             name, nullptr, [this, name, &defaults](const Notification &) {
                                                 QString line = name;
                                                 // The value is read at the moment of receipt, which
                                                 // proves that the new mode is already stored when
                                                 // observers hear of it.
                                                 if (name == outlineRelatedNotification)
                                                     line += u" "_s + QString::number(PreferencesController::shown(defaults));
                                                 lines << line;
                                             }));
    }
    QStringList lines;

private:
    // Declared after lines and therefore destroyed before it, so the list still exists while the
    // registrations go away.
    std::vector<ObserverRegistration> m_registrations;
};

} // namespace

class PreferencesControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstValuesFollowTheLocale_data()
    {
        // The number under "inches" goes against its name: 1 belongs to the metric locale and 0 to
        // the US one. It equals the index of the item in the unit pop-up.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("inches");
        QTest::addColumn<int>("unitItem");
        QTest::newRow("metric") << u"de_DE"_s << qint64(1) << 1;
        QTest::newRow("US") << u"en_US"_s << qint64(0) << 0;
    }
    void firstValuesFollowTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, inches);
        QFETCH(int, unitItem);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        PreferencesController controller(defaults, QLocale(locale));
        // Checked before show(): the constructor alone writes the first values. The unit is stored
        // as an integer, the switches as the strings "1" and "0".
        QCOMPARE(defaults.integer(u"inches"_s), std::optional<qint64>(inches));
        QCOMPARE(defaults.string(u"keyAutoLayout"_s), std::optional<QString>(u"1"_s));
        QCOMPARE(defaults.string(u"keyAutosave"_s), std::optional<QString>(u"0"_s));
        QVERIFY(!controller.window()->isVisible());
        controller.show();
        QCOMPARE(controller.inches()->currentIndex(), unitItem);
        QVERIFY(controller.autolayout()->isChecked());
        QVERIFY(!controller.autosaveEvery5Minutes()->isChecked());
        // Nothing was stored by the test for the remaining controls, which show off, the first
        // item or an empty text.
        QVERIFY(!controller.fastMode()->isChecked());
        QVERIFY(!controller.animatePopup()->isChecked());
        QVERIFY(!controller.darkModePaper()->isChecked());
        QCOMPARE(controller.outlineImages()->currentIndex(), 0);
        QCOMPARE(controller.author()->text(), QString());
    }

    void storedValuesAreNeverOverwritten()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        // Each value is the opposite of what a first start with de_DE would write (1, "1" and
        // "0"), so an overwritten key would show.
        defaults.setInteger(u"inches"_s, 0);
        defaults.setString(u"keyAutoLayout"_s, u"0"_s);
        defaults.setString(u"keyAutosave"_s, u"1"_s);
        defaults.setString(u"author"_s, u"Ada Lovelace"_s);
        PreferencesController controller(defaults, QLocale(u"de_DE"_s));
        QCOMPARE(defaults.integer(u"inches"_s), std::optional<qint64>(0));
        QCOMPARE(defaults.string(u"keyAutoLayout"_s), std::optional<QString>(u"0"_s));
        QCOMPARE(defaults.string(u"keyAutosave"_s), std::optional<QString>(u"1"_s));
        controller.show();
        QCOMPARE(controller.author()->text(), u"Ada Lovelace"_s);
        QVERIFY(!controller.autolayout()->isChecked());
        QVERIFY(controller.autosaveEvery5Minutes()->isChecked());
        QCOMPARE(controller.inches()->currentIndex(), 0);
    }

    void controlsWriteTheirKeysAndAnnounceOnce()
    {
        MainQueueTestDriver queue;
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        PreferencesController controller(defaults, QLocale(u"en_US"_s));
        controller.show();
        // Created after show(), so that only the changes made below are recorded.
        Heard heard(defaults);
        const std::pair<SVCheckbox *, QString> switches[] = {{controller.fastMode(), u"fast"_s},
                                                             {controller.autolayout(), u"keyAutoLayout"_s},
                                                             {controller.autosaveEvery5Minutes(), u"keyAutosave"_s},
                                                             {controller.animatePopup(), u"animatePopup"_s}};
        for (const auto &[box, key] : switches) {
            // The switches do not start alike, so the expected value comes from the state before
            // the click: fast mode goes from off to "1", automatic layout from on to "0".
            const bool wasOn = box->isChecked();
            box->click();
            QCOMPARE(defaults.string(key), std::optional<QString>(wasOn ? u"0"_s : u"1"_s));
        }
        QVERIFY(Preferences(defaults).smartInsert());
        QVERIFY(Preferences(defaults).animatePopup());

        controller.inches()->setCurrentIndex(1);
        // Setting the index from code does not emit activated, the signal of a choice made by the
        // user, so the test emits it itself.
        Q_EMIT controller.inches()->activated(1);
        QCOMPARE(defaults.integer(u"inches"_s), std::optional<qint64>(1));
        controller.outlineImages()->setCurrentIndex(2);
        Q_EMIT controller.outlineImages()->activated(2);
        controller.darkModePaper()->click();
        QCOMPARE(defaults.string(u"darkPaper"_s), std::optional<QString>(u"1"_s));
        // The values are stored by now, but nothing has been announced yet.
        QVERIFY(heard.lines.isEmpty());
        queue.advance(PreferencesController::notificationDelayMs);
        // One line for each of the three settings, in the order they were changed. The four
        // switches clicked before them post none of these notifications.
        QCOMPARE(heard.lines, (QStringList{inchesNotification, outlineRelatedNotification + u" 2"_s,
                                           darkModeRelatedNotification}));
        controller.darkModePaper()->click();
        queue.advance(PreferencesController::notificationDelayMs);
        QCOMPARE(defaults.string(u"darkPaper"_s), std::optional<QString>(u"0"_s));
        // The second click on the dark paper box adds exactly one announcement to the three
        // before.
        QCOMPARE(heard.lines.size(), 4);

        QTest::keyClicks(controller.author(), u"Mary Shelley"_s);
        // Typing alone does not end the edit; Return or the loss of focus normally would, and the
        // emitted signal takes their place.
        Q_EMIT controller.author()->editingFinished();
        QCOMPARE(defaults.string(u"author"_s), std::optional<QString>(u"Mary Shelley"_s));
        controller.author()->selectAll();
        QTest::keyClick(controller.author(), Qt::Key_Backspace);
        Q_EMIT controller.author()->editingFinished();
        QCOMPARE(defaults.string(u"author"_s), std::optional<QString>(QString()));
        // An emptied field is stored as an empty text, not removed, and Preferences then falls
        // back to the user's full name.
        QCOMPARE(Preferences(defaults).author(), fullUserName());
    }

    void setDarkPaperLeavesTheCheckBox()
    {
        MainQueueTestDriver queue;
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        PreferencesController controller(defaults, QLocale(u"en_US"_s));
        controller.show();
        Heard heard(defaults);
        // This call stores the setting and announces it after the usual delay, but does not update
        // the box: the window goes on showing it unchecked while darkPaper() already returns true.
        controller.setDarkPaper();
        QVERIFY(!controller.darkModePaper()->isChecked());
        queue.advance(PreferencesController::notificationDelayMs);
        QCOMPARE(heard.lines, QStringList{darkModeRelatedNotification});
        QCOMPARE(Preferences(defaults).darkPaper(), std::optional<bool>(true));
    }

    void aStoredModeOfAnotherKindReadsAsNone()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        // The mode is expected as an integer. The text "2" is not converted, so shown() returns 0,
        // the first item, instead of 2.
        defaults.setString(u"outlineImage"_s, u"2"_s);
        QCOMPARE(PreferencesController::shown(defaults), 0);
    }

    // The window closes by its Close button and by Escape, also while a control has the focus; the text
    // typed into the author field is kept.
    void theCloseButtonAndEscapeCloseTheWindow()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        PreferencesController controller(defaults, QLocale(u"en_US"_s));
        QWidget &window = *controller.window();
        QPushButton *close = controller.closeButton();
        QVERIFY(close);
        // The label may contain an ampersand that marks its shortcut key, which is not part of the
        // visible word.
        QCOMPARE(close->text().remove(u'&'), u"Close"_s);

        controller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(close->isVisible());
        // The button's corner is mapped into window coordinates first, as its own position is
        // relative to its parent.
        QVERIFY(window.rect().contains(QRect(close->mapTo(&window, QPoint(0, 0)), close->size())));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!window.isVisible());

        controller.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window, so this wait has to come
        // before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&window));
        controller.author()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(controller.author(), u"Ada"_s);
        // The key goes to the focused field and still has to close the window. The test emits no
        // editingFinished here, so the typed "Ada" must be stored on the way out.
        QTest::keyClick(controller.author(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(defaults.string(u"author"_s), std::optional<QString>(u"Ada"_s));

        controller.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // This time the key is sent to the window itself, not to a control.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void screen()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
        PreferencesController controller(defaults, QLocale(u"en_US"_s));
        controller.show();
        QVERIFY(!saveScreen(*controller.window(), u"Preferences"_s).isEmpty());
        // Resized, the form keeps its rows at the top and the Close button at the foot, right.
        QWidget &window = *controller.window();
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            window.resize(size);
            // The layout is redone through events; without this the button's position could still
            // be that of the former size.
            QApplication::processEvents();
            QCOMPARE(window.size(), size);
            const QRect close(controller.closeButton()->mapTo(&window, QPoint(0, 0)), controller.closeButton()->size());
            QVERIFY(window.rect().contains(close));
            // The right edge has to lie beyond the middle: past 512 at a width of 1024, past 800
            // at 1600.
            QVERIFY(close.right() > size.width() / 2);
            QVERIFY(!saveScreen(window, u"Preferences-%1x%2"_s.arg(size.width()).arg(size.height())).isEmpty());
        }
    }
};

STORVANE_QTEST(PreferencesControllerTest)

#include "PreferencesControllerTest.moc"
