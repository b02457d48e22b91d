/*
 * Tests the quotes sheet from its two pop-ups through the document metadata to the typing code. A
 * test builds its own WriteWorld, with or without stored styles, and opens the sheet through the
 * writer. Results are read from the pop-ups, from the metadata under "double" and "single", or
 * from a paragraph after a quote is typed. The index of a pop-up entry is also the stored value
 * and the style number given to Quotes::quotes.
 */
#include "PageSheetsTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVPopUpButton.h"
#include "Panes/Write/Dialogs/QuotesDialog.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Editor/EditorTyping.h"
#include "Editor/Quotes.h"
#include "Model/BaseItem.h"

#include <QPushButton>
#include <QTest>

using namespace PageSheetsTestSupport;
using namespace Qt::StringLiterals;

namespace {

QuotesDialog &openQuotes(WriteWorld &world)
{
    world.writer()->setQuotes();
    QuotesDialog *sheet = world.writer()->quotesDialog();
    // The function returns a reference, so without a sheet there is nothing to return, and QVERIFY
    // would not compile here because it returns no value. qFatal ends the run instead.
    if (!sheet || !sheet->window)
        qFatal("The quotes sheet did not open");
    return *sheet;
}

// The user chooses the entry of the pop-up.
void chooseQuotes(SVPopUpButton &popUp, int index)
{
    // The index is set before the signal goes out, so a slot that reads the current index already
    // finds the new entry.
    popUp.setCurrentIndex(index);
    Q_EMIT popUp.activated(index);
}

// Empty both when the key is missing and when its value gives no integer.
std::optional<qint64> stored(EditorController &controller, const QString &key)
{
    const std::optional<ArchiveValue> value = controller.metadata(key);
    return value ? value->toInteger() : std::nullopt;
}

} // namespace

class QuotesDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePopUpsListTheStylesAndShowTheStoredOnes()
    {
        WriteWorld::Options options;
        // The two values differ from each other and from 0, so swapped keys or an ignored value
        // would show up in the index checks below.
        options.metadata.insert(u"double"_s, ArchiveValue(qint64(3)));
        options.metadata.insert(u"single"_s, ArchiveValue(qint64(5)));
        WriteWorld world(options);
        QuotesDialog &sheet = openQuotes(world);
        checkSheet(*sheet.window, *world.window, u"Quotes"_s);
        for (const bool isDouble : {true, false}) {
            SVPopUpButton &popUp = *(isDouble ? sheet.double_ : sheet.single);
            QCOMPARE(popUp.count(), 7);
            for (int index = 0; index < popUp.count(); ++index) {
                // True asks for the opening quote and false for the closing one; an entry starts
                // with the one and ends with the other.
                QVERIFY(popUp.itemText(index).startsWith(Quotes::quotes(true, isDouble, index)));
                QVERIFY(popUp.itemText(index).endsWith(Quotes::quotes(false, isDouble, index)));
            }
        }
        QCOMPARE(sheet.double_->currentIndex(), 3);
        QCOMPARE(sheet.single->currentIndex(), 5);
        saveSheet(*sheet.window, u"QuotesDialog"_s);
    }

    // A stored index the styles do not have shows the straight quotes.
    void aStoredIndexOutsideTheStylesShowsTheFirst()
    {
        WriteWorld::Options options;
        // The entries run from 0 to 6, so 12 is out of range. Nothing is stored for "single",
        // which covers the missing value as well.
        options.metadata.insert(u"double"_s, ArchiveValue(qint64(12)));
        WriteWorld world(options);
        QuotesDialog &sheet = openQuotes(world);
        QCOMPARE(sheet.double_->currentIndex(), 0);
        QCOMPARE(sheet.single->currentIndex(), 0);
    }

    void eachChoiceIsStoredAtOnce()
    {
        WriteWorld world;
        QuotesDialog &sheet = openQuotes(world);
        // Both pop-ups run through all seven entries, always three apart: 6 goes with 2, 4 with 0
        // and 0 with 3. As they are never equal, a choice written under the other key would be
        // noticed.
        for (int index = 6; index >= 0; --index) {
            chooseQuotes(*sheet.double_, index);
            QCOMPARE(stored(*world.controller, u"double"_s), std::optional<qint64>(index));
            chooseQuotes(*sheet.single, (index + 3) % 7);
            QCOMPARE(stored(*world.controller, u"single"_s), std::optional<qint64>((index + 3) % 7));
            QCOMPARE(stored(*world.controller, u"double"_s), std::optional<qint64>(index));
        }
        sheet.window->findChild<QPushButton *>(u"close"_s)->click();
        QVERIFY(!sheet.window->isVisible());
        // Entry 0 is stored as a real 0; choosing it does not remove the key.
        QCOMPARE(stored(*world.controller, u"double"_s), std::optional<qint64>(0));
    }

    void theNextTypedQuoteTakesTheChosenStyle_data()
    {
        QTest::addColumn<bool>("isDouble");
        QTest::addColumn<int>("style");
        QTest::newRow("double, curly") << true << 2;
        QTest::newRow("double, low opening") << true << 5;
        QTest::newRow("single, curly") << false << 2;
        QTest::newRow("single, angled") << false << 3;
    }

    void theNextTypedQuoteTakesTheChosenStyle()
    {
        QFETCH(bool, isDouble);
        QFETCH(int, style);
        WriteWorld world;
        EditorController &controller = *world.controller;
        QuotesDialog &sheet = openQuotes(world);
        chooseQuotes(*(isDouble ? sheet.double_ : sheet.single), style);
        sheet.close();

        const std::vector<BaseItem *> paragraphs = items(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
        QVERIFY(!paragraphs.empty());
        BaseItem &paragraph = *paragraphs.front();
        // Read before typing, as the insertion below changes this text.
        const QString before = textOf(paragraph);
        controller.selecting().select(paragraph, 0, false);
        controller.typing().insertTextConsideringQuotes(isDouble ? u"\""_s : u"'"_s);
        world.settle();
        // At the start of a paragraph the straight quote must become the opening one. For the row
        // "single, angled", a typed ' has to give the opening single quote of style 3, followed by
        // the old text.
        QCOMPARE(textOf(paragraph), Quotes::quotes(true, isDouble, style) + before);
    }
};

STORVANE_QTEST(QuotesDialogTest)
#include "QuotesDialogTest.moc"
