/*
 * Checks the message boxes that Alerts puts up: their look, the closure that runs on an answer,
 * and the stored "do not ask again" choice. A test shows a box on a window of its own, answers it
 * with a click or closes it, and compares the log of closures that ran. Where a code is given, the
 * same alert is then shown again to see whether it stays away. Those choices live in the user
 * defaults, which outlast a test, so cleanup() has to clear the codes used.
 */
#include "Kit/Alerts/Alerts.h"

#include "support/QtTestRegistry.h"

#include "Foundation/UserDefaults.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Which closure ran, in order.
struct Answers
{
    QStringList log;
    // The closures hold a pointer to this object, so it must not be moved or destroyed while a box
    // can still run them.
    std::function<void()> yes() { return [this] { log << u"yes"_s; }; }
    std::function<void()> no() { return [this] { log << u"no"_s; }; }
};

// Compares the whole title and returns the first match, or null if no push button bears it.
QPushButton *buttonTitled(QMessageBox &box, const QString &title)
{
    for (QAbstractButton *button : box.buttons())
        if (button->text() == title)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

} // namespace

class AlertsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row too. Without it the "yes ticked" row would leave code
    // 45 suppressed, and the "no ticked" row after it would get no box at all.
    void cleanup()
    {
        for (int code : {45, -3, 7, 8})
            UserDefaults::standard().remove(Alerts::suppressionKey(code));
    }

    void suppressionKeysNameTheCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("positive") << 45 << u"XSupressClosingQuestion45"_s;
        // Zero is a code like any other and gets its own key; having no code is expressed by an
        // empty optional.
        QTest::newRow("zero") << 0 << u"XSupressClosingQuestion0"_s;
        QTest::newRow("negative") << -3 << u"XSupressClosingQuestion-3"_s;
    }
    void suppressionKeysNameTheCode()
    {
        QFETCH(int, code);
        QFETCH(QString, key);
        QCOMPARE(Alerts::suppressionKey(code), key);
    }

    // Each row: the code, whether the box is ticked, the button pressed; what ran, and whether the
    // question is suppressed afterwards.
    void aQuestionRemembersOnlyATickedYes_data()
    {
        QTest::addColumn<std::optional<int>>("code");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<bool>("suppressed");
        QTest::newRow("yes, no code") << std::optional<int>() << false << u"Delete"_s << QStringList{u"yes"_s} << false;
        QTest::newRow("no, no code") << std::optional<int>() << false << u"Keep"_s << QStringList{} << false;
        QTest::newRow("yes ticked") << std::optional<int>(45) << true << u"Delete"_s << QStringList{u"yes"_s} << true;
        // A ticked box counts only together with yes. If a ticked no were remembered, the next
        // call would run the yes closure that the user had just declined.
        QTest::newRow("no ticked") << std::optional<int>(45) << true << u"Keep"_s << QStringList{} << false;
        QTest::newRow("yes unticked") << std::optional<int>(45) << false << u"Delete"_s << QStringList{u"yes"_s} << false;
        QTest::newRow("negative code") << std::optional<int>(-3) << true << u"Delete"_s << QStringList{u"yes"_s} << true;
    }
    void aQuestionRemembersOnlyATickedYes()
    {
        QFETCH(std::optional<int>, code);
        QFETCH(bool, tick);
        QFETCH(QString, button);
        QFETCH(QStringList, ran);
        QFETCH(bool, suppressed);
        QMainWindow window;
        window.show();
        Answers answers;
        QMessageBox *box = Alerts::show(&window, u"Delete the cards?"_s, u"They cannot be restored."_s, u"Delete"_s,
                                        u"Keep"_s, code, answers.yes());
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &window);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->text(), u"Delete the cards?"_s);
        QCOMPARE(box->informativeText(), u"They cannot be restored."_s);
        // Without a code there is no key to store the choice under, so no tick box is offered.
        QCOMPARE(box->checkBox() != nullptr, code.has_value());
        QCOMPARE(box->buttons().size(), 2);
        QVERIFY(answers.log.isEmpty()); // the call returns before the answer
        if (tick)
            box->checkBox()->setChecked(true);
        QTest::mouseClick(buttonTitled(*box, button), Qt::LeftButton);
        // Read directly after the click, with no events processed in between: the closure has to
        // run while the click is handled.
        QCOMPARE(answers.log, ran);
        if (code) {
            QCOMPARE(Alerts::isSuppressed(*code), suppressed);
            // Emptied so that the log below holds only what the second call runs.
            answers.log.clear();
            QMessageBox *again = Alerts::show(&window, u"Delete the cards?"_s, QString(), u"Delete"_s, u"Keep"_s, code,
                                              answers.yes());
            // A suppressed question gives no box, so the result of show() has to be tested before
            // it is used. An unsuppressed one gives a new box and runs nothing until it is
            // answered.
            QCOMPARE(again == nullptr, suppressed);
            QCOMPARE(answers.log, suppressed ? QStringList{u"yes"_s} : QStringList{}); // suppressed: yes at once
            if (again)
                again->close();
        } else {
            // A missing code must not be stored under the bare prefix of the keys either.
            QVERIFY(!UserDefaults::standard().contains(u"XSupressClosingQuestion"_s));
        }
    }

    void aQuestionWithoutNoTextHasOneButton()
    {
        QMainWindow window;
        Answers answers;
        // The empty text for no leaves the second button out. The window is not shown here, as the
        // button is only looked at and the box is closed without a click.
        QMessageBox *box = Alerts::show(&window, u"Replace the font?"_s, QString(), u"Replace"_s, QString(),
                                        std::nullopt, answers.yes());
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().front()->text(), u"Replace"_s);
        box->close();
    }

    void aQuestionWithTwoClosuresRunsTheOneAnswered_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("yes") << u"Change"_s << QStringList{u"yes"_s};
        QTest::newRow("no") << u"Leave"_s << QStringList{u"no"_s};
        // The empty title stands for closing the box without either button; the test turns it into
        // done(-1), and neither closure may run.
        QTest::newRow("closed otherwise") << QString() << QStringList{};
    }
    void aQuestionWithTwoClosuresRunsTheOneAnswered()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, ran);
        QMainWindow window;
        window.show();
        Answers answers;
        QMessageBox *box = Alerts::show(&window, u"Change the item?"_s, QString(), u"Change"_s, u"Leave"_s,
                                        answers.yes(), answers.no());
        QCOMPARE(box->icon(), QMessageBox::Question);
        // This form takes a closure for no in place of a code, so there is nothing to suppress and
        // no tick box.
        QVERIFY(!box->checkBox());
        if (button.isEmpty())
            box->done(-1);
        else
            QTest::mouseClick(buttonTitled(*box, button), Qt::LeftButton);
        QCOMPARE(answers.log, ran);
    }

    void aNoticeHasOneButtonAndStaysAwayOnceSuppressed()
    {
        QMainWindow window;
        window.show();
        QMessageBox *notice = Alerts::showNotice(&window, u"The location was deleted"_s, QString(), u"OK"_s, 7);
        QCOMPARE(notice->buttons().size(), 1);
        // Notices mostly tell of a failure.
        QCOMPARE(notice->icon(), QMessageBox::Critical);
        QVERIFY(notice->checkBox());
        QTest::mouseClick(notice->buttons().front(), Qt::LeftButton);
        // Pressing the button alone stores nothing; the notice comes back below and stays away
        // only after the tick.
        QVERIFY(!Alerts::isSuppressed(7));

        notice = Alerts::showNotice(&window, u"The location was deleted"_s, QString(), u"OK"_s, 7);
        notice->checkBox()->setChecked(true);
        QTest::mouseClick(notice->buttons().front(), Qt::LeftButton);
        QVERIFY(Alerts::isSuppressed(7));
        // A suppressed notice returns null, and unlike a question it has no closure to run in its
        // place.
        QCOMPARE(Alerts::showNotice(&window, u"The location was deleted"_s, QString(), u"OK"_s, 7), nullptr);

        // Code 7 is still suppressed at this point, yet a notice without a code is shown, and
        // without a tick box.
        notice = Alerts::showNotice(&window, u"Without a code"_s, QString(), u"OK"_s, std::nullopt);
        QVERIFY(!notice->checkBox());
        notice->close();
    }
};

STORVANE_QTEST(AlertsTest)

#include "AlertsTest.moc"
