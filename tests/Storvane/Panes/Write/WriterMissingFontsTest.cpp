/*
 * Checks the question the Write pane asks when it appears with a document set in plain Courier on
 * a machine that lacks the family. The tests replace the font repair's list of available families,
 * so the outcome doesn't hang on the fonts of the machine running them. They then set one
 * paragraph in Courier, leave the pane and come back, and look for alerts on the window. The order
 * matters, because the question belongs to the pane's appearance and not to the change of font.
 */
#include "WriterTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorController.h"
#include "Editor/EditorFontRepair.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Text/AttributedString.h"
#include "Text/Font.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

namespace {

const QString courier = QStringLiteral("Courier");
const QString courierNew = QStringLiteral("Courier New");

// The first paragraph with some text, set whole in the font.
BaseItem *paragraphSetInFont(EditorController &controller, const Font &font)
{
    BaseItem *found = nullptr;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        // Five characters or more give the font a real run to sit on. The check of text() matters
        // as well, since the changed string is written back through that pointer.
        const std::optional<AttributedString> text = item.attributedString();
        if (!found && item.type() == ItemType::general && item.text() && text && text->length() >= 5)
            found = &item;
    });
    if (!found)
        return nullptr;
    // Works on a copy of the string; the paragraph sees the new font only once the whole string is
    // set again below.
    MutableAttributedString text = *found->attributedString();
    text.setFont(font, text.wholeRange());
    found->text()->setAttributedString(AttributedString(text));
    return found;
}

QStringList fontFamilies(const BaseItem &item)
{
    QStringList families;
    // A run without a font adds an empty name instead of being skipped, so a comparison with a
    // single family also fails when part of the paragraph has no font.
    for (const AttributedString::Run &run : item.attributedString()->runs())
        families << (run.attributes.font ? run.attributes.font->family : QString());
    families.removeDuplicates();
    return families;
}

QAbstractButton *buttonTitled(QMessageBox &box, const QString &title)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Shows another pane and the Write pane again.
bool appearAgain(WriteWorld &world)
{
    const bool shown = world.show(1) && world.show(0);
    // Carries out pending deleteLater calls now, so that a search for alerts afterwards doesn't
    // meet objects that were already given up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

} // namespace

class WriterMissingFontsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions of this class, which would
        // otherwise report misleading results about alerts.
        QVERIFY2(Font::familyExists(courierNew),
                 "the tests need \"Courier New\" (Liberation Mono, fonts-liberation2)");
    }

    void plainCourierOnAMachineWithoutItIsAskedAbout_data()
    {
        QTest::addColumn<bool>("machineHasCourier");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("asked");
        QTest::newRow("missing, plain face") << false << false << true;
        // The family is missing in this row too, but the bold face alone doesn't raise the
        // question.
        QTest::newRow("missing, bold face only") << false << true << false;
        QTest::newRow("installed") << true << false << false;
    }
    // Sets the paragraph while the pane is already showing, confirms that this alone asks nothing,
    // then makes the pane appear again and counts the alerts. Only the rows that expect a question
    // go on to check its wording, icon, modality and buttons.
    void plainCourierOnAMachineWithoutItIsAskedAbout()
    {
        QFETCH(bool, machineHasCourier);
        QFETCH(bool, bold);
        QFETCH(bool, asked);
        WriteWorld world;
        EditorController &controller = *world.controller;
        // Has to be replaced before the pane appears again, as that is when the question is
        // decided. The lambda captures the flag by value and so doesn't depend on this scope.
        controller.fontRepair().availableFontFamilies = [machineHasCourier] {
            QStringList families{courierNew, QStringLiteral("DejaVu Sans")};
            if (machineHasCourier)
                families << courier;
            return families;
        };
        QVERIFY(paragraphSetInFont(controller, Font{courier, 12, bold, false}));
        // The first appearance found the generated script in "Courier New" only.
        QVERIFY(shownAlerts(*world.window).isEmpty());

        QVERIFY(appearAgain(world));
        const QList<QMessageBox *> alerts = shownAlerts(*world.window);
        QCOMPARE(alerts.size(), asked ? 1 : 0);
        if (!asked)
            return;
        QMessageBox &box = *alerts.front();
        QCOMPARE(box.text(), loc(LocalizedString::MISSING_COURIER_MESSAGE_TITLE));
        QCOMPARE(box.informativeText(), loc(LocalizedString::MISSING_COURIER_INFORMATIVE_TEXT));
        QCOMPARE(box.icon(), QMessageBox::Question);
        QCOMPARE(box.windowModality(), Qt::WindowModal);
        QVERIFY(buttonTitled(box, loc(LocalizedString::MISSING_COURIER_YES)));
        QVERIFY(buttonTitled(box, loc(LocalizedString::MISSING_COURIER_NO)));
        box.close();
    }

    void theAnswerReplacesCourierOrAsksAgainNextTime_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }
    // Answers the question through its real button, checks the paragraph's font, then lets the
    // pane appear once more. Yes leaves the paragraph in Courier New, and No leaves it in Courier.
    void theAnswerReplacesCourierOrAsksAgainNextTime()
    {
        QFETCH(bool, replace);
        WriteWorld world;
        EditorController &controller = *world.controller;
        controller.fontRepair().availableFontFamilies = [] { return QStringList{courierNew, QStringLiteral("DejaVu Sans")}; };
        BaseItem *paragraph = paragraphSetInFont(controller, Font{courier, 12, false, false});
        QVERIFY(paragraph);

        QVERIFY(appearAgain(world));
        QList<QMessageBox *> alerts = shownAlerts(*world.window);
        QCOMPARE(alerts.size(), 1);
        const QString answer = loc(replace ? LocalizedString::MISSING_COURIER_YES : LocalizedString::MISSING_COURIER_NO);
        QAbstractButton *button = buttonTitled(*alerts.front(), answer);
        QVERIFY(button);
        button->click();
        world.settle();
        // The answered box may still be waiting for deletion after the click; flushing that first
        // keeps it out of the searches that follow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shownAlerts(*world.window).isEmpty());
        QCOMPARE(fontFamilies(*paragraph), QStringList{replace ? courierNew : courier});

        // Once per appearance: asked again only while the document still has plain Courier.
        QVERIFY(appearAgain(world));
        alerts = shownAlerts(*world.window);
        // After a replacement there is no plain Courier left to ask about, hence 0. After a
        // refusal the paragraph is unchanged, so the same question is back, hence 1.
        QCOMPARE(alerts.size(), replace ? 0 : 1);
        for (QMessageBox *box : alerts)
            box->close();
    }
};

STORVANE_QTEST(WriterMissingFontsTest)

#include "WriterMissingFontsTest.moc"
