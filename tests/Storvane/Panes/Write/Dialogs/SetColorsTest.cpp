/*
 * Tests the colour sheet: its ten swatches, its two wells with their pickers, and the button that
 * removes both colours. A click on a swatch or an accepted picker has to reach several places at
 * once: the metadata under "textColor" or "bgColor", the controller's appearance, the well of that
 * side and one notification, after which the Write pane follows the paper colour. The tests count
 * the notification and read these places back, the last one through a second controller of the
 * same document.
 */
#include "PageSheetsTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Panes/PaneDescription.h"
#include "Panes/Write/Dialogs/ColorWell.h"
#include "Panes/Write/Dialogs/SetColors.h"
#include "Panes/Write/Dialogs/SetColorsButton.h"
#include "Panes/Write/WriteBackgroundView.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorAppearance.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"

#include <QColorDialog>
#include <QPushButton>
#include <QTest>

using namespace PageSheetsTestSupport;
using namespace Qt::StringLiterals;

namespace {

SetColors &openSetColors(WriteWorld &world)
{
    world.writer()->setColors();
    SetColors *sheet = world.writer()->colors();
    // Ends the run when there is no sheet, since the reference returned below would have nothing
    // to refer to.
    if (!sheet || !sheet->window)
        qFatal("The colours sheet did not open");
    return *sheet;
}

// The colour text stored under the key; none when there is none.
std::optional<QString> storedColor(EditorController &controller, const QString &key)
{
    const std::optional<ArchiveValue> value = controller.metadata(key);
    return value ? value->toString() : std::nullopt;
}

// QColor compares its stored channels exactly, so the expected colours are built in one way
// throughout: from float channels, with full alpha.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1);
}

} // namespace

class SetColorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSheetSetsUpItsTenSwatches()
    {
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        checkSheet(*sheet.window, *world.window, u"SetColors"_s);
        const QColor expected[] = {rgb(0.35, 0.43, 0.46), rgb(0.40, 0.48, 0.51), rgb(0.51, 0.58, 0.59),
                                   rgb(0.58, 0.63, 0.63), rgb(0.01, 0.17, 0.21), rgb(0.04, 0.21, 0.25),
                                   rgb(0.93, 0.91, 0.84), rgb(0.99, 0.96, 0.89), rgb(0, 0, 0), rgb(1, 1, 1)};
        // False marks a text colour and true a paper colour. Swatches 0 to 3 and 8 are for text, 4
        // to 7 and 9 for paper, so the last two break the pattern of blocks of four.
        const bool back[] = {false, false, false, false, true, true, true, true, false, true};
        for (std::size_t index = 0; index < sheet.buttons.size(); ++index) {
            const SetColorsButton &swatch = *sheet.buttons[index];
            // Object names count from one while the array counts from zero: index 0 is button1 and
            // index 9 is button10.
            QCOMPARE(swatch.objectName(), u"button%1"_s.arg(index + 1));
            QCOMPARE(swatch.color, std::optional<QColor>(expected[index]));
            QCOMPARE(swatch.back, std::optional<bool>(back[index]));
            QCOMPARE(swatch.master.data(), &sheet);
            QVERIFY(swatch.isVisible());
        }
        saveSheet(*sheet.window, u"SetColors"_s);
    }

    // The swatch shows its colour inside a one-point border of the colour darkened twice.
    void aSwatchDrawsItsColourInsideADarkerBorder()
    {
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        SetColorsButton &swatch = *sheet.buttons[6];
        const QImage picture = swatch.grab().toImage();
        const QColor colour = *swatch.color;
        // The corner pixel lies in the border and the middle pixel in the filling. Both sides go
        // through rgb() because a QColor holds finer channels than the eight bits of a picture.
        // The middle is taken from the picture's own size, which is in device pixels and can be
        // larger than the widget's.
        QCOMPARE(picture.pixelColor(0, 0).rgb(), darker(darker(colour)).rgb());
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), colour.rgb());
    }

    void aClickOnASwatchSetsStoresAndAnnouncesTheColour_data()
    {
        // Two rows set the text colour (0 and 8) and two the paper colour (4 and 9), which takes
        // both branches of the test.
        QTest::addColumn<int>("index");
        QTest::newRow("a text colour") << 0;
        QTest::newRow("black text") << 8;
        QTest::newRow("a dark paper") << 4;
        QTest::newRow("white paper") << 9;
    }

    void aClickOnASwatchSetsStoresAndAnnouncesTheColour()
    {
        QFETCH(int, index);
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        SetColorsButton &swatch = *sheet.buttons[std::size_t(index)];
        const QColor colour = *swatch.color;
        const bool paper = *swatch.back;
        // Registered once the sheet is open, so that what opening may announce is not counted and
        // the click has to account for exactly one.
        NotificationCount announced(darkModeRelatedNotification);
        QTest::mouseClick(&swatch, Qt::LeftButton);
        QCOMPARE(announced.count, 1);
        const QString key = paper ? u"bgColor"_s : u"textColor"_s;
        const QString other = paper ? u"textColor"_s : u"bgColor"_s;
        QCOMPARE(storedColor(*world.controller, key), std::optional<QString>(stringFromColor(colour)));
        // The colour of the other side must still be missing, not stored with some default.
        QCOMPARE(storedColor(*world.controller, other), std::optional<QString>());
        const std::optional<QColor> set = paper ? world.controller->appearance().backgroundColor() : world.controller->appearance().textColor();
        QCOMPARE(set, std::optional<QColor>(colour));
        // The well of the same side has to show the colour of the clicked swatch too.
        QCOMPARE((paper ? sheet.bgColor : sheet.textColor)->color(), colour);
        // The Write pane takes the paper colour on the announcement.
        QCOMPARE(world.writer()->backgroundView()->specialColor, world.controller->appearance().backgroundColor());
    }

    // A well opens a colour picker on its colour; the colour picked is set like a swatch's.
    void aWellPicksAColourInAPicker()
    {
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        // Three different channels, so that a mix-up between red, green and blue would show.
        const QColor chosen(128, 64, 191);
        struct Case
        {
            // Nothing is stored when a row starts, so the text well opens on black and the paper
            // well on white.
            ColorWell *well;
            QColor opensWith;
            QString key;
        } cases[] = {{sheet.textColor, Qt::black, u"textColor"_s}, {sheet.bgColor, Qt::white, u"bgColor"_s}};
        for (const Case &row : cases) {
            QTest::mouseClick(row.well, Qt::LeftButton);
            QColorDialog *picker = row.well->picker();
            QVERIFY(picker);
            QCOMPARE(picker->windowModality(), Qt::WindowModal);
            QCOMPARE(picker->currentColor(), row.opensWith);
            // Made anew for each row, so the second row starts from zero again. Within a row it
            // spans both pickers: 0 after the rejected one, 1 after the accepted one.
            NotificationCount announced(darkModeRelatedNotification);
            picker->reject();
            QCOMPARE(announced.count, 0);
            QCOMPARE(storedColor(*world.controller, row.key), std::optional<QString>());

            QTest::mouseClick(row.well, Qt::LeftButton);
            // The picker is asked for again after the second click, as the pointer from the
            // rejected one need not be the dialog now open.
            picker = row.well->picker();
            QVERIFY(picker);
            picker->setCurrentColor(chosen);
            picker->accept();
            QCOMPARE(announced.count, 1);
            QCOMPARE(row.well->color(), chosen);
            QCOMPARE(storedColor(*world.controller, row.key), std::optional<QString>(stringFromColor(chosen)));
        }
        // The text colour from the first row must have survived the second, which set the paper.
        QCOMPARE(world.controller->appearance().textColor(), std::optional<QColor>(chosen));
        QCOMPARE(world.controller->appearance().backgroundColor(), std::optional<QColor>(chosen));
    }

    void defaultsRemoveBothColoursAndShowBlackOnWhite()
    {
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        // Swatch 0 sets the text and swatch 4 the paper, so there are two colours to remove.
        QTest::mouseClick(sheet.buttons[0], Qt::LeftButton);
        QTest::mouseClick(sheet.buttons[4], Qt::LeftButton);
        QVERIFY(storedColor(*world.controller, u"bgColor"_s));
        // Starts after the two swatch clicks, whose own announcements would otherwise be counted.
        NotificationCount announced(darkModeRelatedNotification);
        sheet.window->findChild<QPushButton *>(u"defaults"_s)->click();
        // Two colours are removed but the change is announced once.
        QCOMPARE(announced.count, 1);
        // The keys are removed and the appearance answers with no colour; black and white are
        // merely what the wells show for that state. Storing the two colours instead would pass
        // the well checks but fail these.
        QVERIFY(!world.controller->metadata(u"bgColor"_s));
        QVERIFY(!world.controller->metadata(u"textColor"_s));
        QCOMPARE(world.controller->appearance().textColor(), std::optional<QColor>());
        QCOMPARE(world.controller->appearance().backgroundColor(), std::optional<QColor>());
        QCOMPARE(sheet.textColor->color(), QColor(Qt::black));
        QCOMPARE(sheet.bgColor->color(), QColor(Qt::white));
        QCOMPARE(world.writer()->backgroundView()->specialColor, std::optional<QColor>());
        sheet.close->click();
        QVERIFY(!sheet.window->isVisible());
    }

    // The sheet opens on the colours the controller has.
    void theWellsShowTheColoursTheSheetOpensWith()
    {
        WriteWorld world;
        // Set on the appearance before the sheet opens, and for the text alone, so the paper well
        // has to fall back to white.
        world.controller->appearance().setTextColor(rgb(0.2, 0.3, 0.4));
        SetColors &sheet = openSetColors(world);
        QCOMPARE(sheet.textColor->color(), rgb(0.2, 0.3, 0.4));
        QCOMPARE(sheet.bgColor->color(), QColor(Qt::white));
    }

    void aSecondControllerOfTheDocumentReadsTheColoursBack()
    {
        WriteWorld world;
        SetColors &sheet = openSetColors(world);
        // Swatch 1 is a text colour and swatch 6 a paper colour, so both keys are written before
        // the second window is opened.
        QTest::mouseClick(sheet.buttons[1], Qt::LeftButton);
        QTest::mouseClick(sheet.buttons[6], Qt::LeftButton);
        sheet.close->click();
        world.document->secondaryWindow();
        world.settle();
        const std::vector<SVWindow *> further = world.document->secondaryWindows();
        QCOMPARE(further.size(), std::size_t(1));
        EditorController &second = world.document->secondaryDescription(*further.front())->editorController();
        // Without this the test could read back the very appearance that the clicks changed, and
        // would say nothing about the document.
        QVERIFY(&second != world.controller);
        // The swatches are still read after the sheet was closed, so closing must not delete the
        // sheet.
        QCOMPARE(second.appearance().textColor(), std::optional<QColor>(*sheet.buttons[1]->color));
        QCOMPARE(second.appearance().backgroundColor(), std::optional<QColor>(*sheet.buttons[6]->color));
    }
};

STORVANE_QTEST(SetColorsTest)
#include "SetColorsTest.moc"
