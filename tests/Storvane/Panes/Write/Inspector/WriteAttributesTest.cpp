/*
 * Drives the inspector's attributes pane inside a WriteWorld and checks its list order, its mood
 * filter, the sheet that manages moods and the grid that offers emojis. Every test builds its own
 * world, so no notes or moods carry over from one test to the next. Notes refer to moods by index,
 * and that is why the deletion test looks at the notes as well as at the moods. The sheet's table,
 * name field and buttons are used after manageAttributes() has opened it, and managerClose() ends
 * that use. The last test saves pictures for both appearances.
 */
#include "InspectorTestSupport.h"

#include "support/QtTestRegistry.h"
#include "../../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ListView.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Panes/Write/Inspector/EmojiButton.h"
#include "Panes/Write/Inspector/WriteAttributesController.h"
#include "Panes/Write/Inspector/WriteAttributesDelegate.h"
#include "Panes/Write/Inspector/WriteAttributesHelperView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

using namespace InspectorTestSupport;

namespace {

// Collects in tree order the editable items that name a template item, so an index counts from the
// top of the script. Callers index with at(), which throws when the script has too few paragraphs
// instead of reading past the end.
std::vector<BaseItem *> paragraphs(EditorController &controller)
{
    std::vector<BaseItem *> found;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.isEditable() && !item.templateItem().isEmpty())
            found.push_back(&item);
    });
    return found;
}

// Notes and moods are created in and read from this one context, the one of the writer's pane
// description, so that the pane and the test see the same objects.
ObjectContext &contextOf(WriteWorld &world)
{
    return *world.writer()->paneDescription()->context();
}

// Makes an attribute note on the item in the shown revision. The creation time is fixed so that
// sorting by age does not depend on the clock: createdSecond 3 gives 12:00:03 UTC. Keep it within
// 0 to 59, since 60 makes no valid QTime.
Note *attribute(WriteWorld &world, BaseItem &item, const QString &title, qint64 mood, int createdSecond)
{
    Note *note = Note::create(contextOf(world), &item, &world.controller->revision(), NoteType::attribute);
    note->setTitle(title);
    note->setMood(mood);
    note->setCreatedAt(QDateTime(QDate(2026, 1, 1), QTime(12, 0, createdSecond), QTimeZone::utc()));
    return note;
}

// Clears first, so that a row picked by an earlier step cannot stay selected beside the new one.
void selectRow(QTableWidget &table, int row)
{
    table.clearSelection();
    table.selectRow(row);
}

QStringList noteTitles(const std::vector<Note *> &notes)
{
    QStringList list;
    for (Note *note : notes)
        list << (note->title().isEmpty() ? QStringLiteral("(untitled)") : note->title());
    return list;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed QVERIFY or QCOMPARE returns from its slot at once, so the
// statements after it do not run.
class WriteAttributesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new document brings 20 moods, and the reserved count is 20 too, so index 20 is the first
    // one a user's mood can take. Position and index must agree in the pop-up, which entry 3
    // samples.
    void theDocumentHasTheBuiltInMoods()
    {
        WriteWorld world;
        QCOMPARE(int(Mood::emojis(contextOf(world)).size()), 20);
        QCOMPARE(Mood::rreserved(contextOf(world)), 20);
        auto &pane = show<WriteAttributesController>(world, 5);
        QCOMPARE(pane.changeMood()->count(), 20);
        QCOMPARE(pane.changeMood()->itemText(3), Mood::emojis(contextOf(world))[3]->select());
    }

    // The filter text is matched against the name of the note's mood, and the notes' own titles
    // are kept to one letter. An empty filter lets an attribute through, yet a note of another
    // type stays out even then.
    void theFilterMatchesAFragmentOfTheMoodsNameInAnyCase()
    {
        WriteWorld world;
        BaseItem &item = *paragraphs(*world.controller).at(1);
        const std::vector<Mood *> moods = Mood::emojis(contextOf(world));
        Note *first = attribute(world, item, QStringLiteral("a"), 0, 1);
        Note *second = attribute(world, item, QStringLiteral("b"), 1, 2);
        Note *script = Note::create(contextOf(world), &item, &world.controller->revision(), NoteType::scriptNote);
        auto &pane = show<WriteAttributesController>(world, 5);
        WriteAttributesDelegate &delegate = *pane.attributesDelegate();
        const QString name = moods[1]->text();
        // The fragment is made of the second and third character, so a shorter name would leave no
        // character at fragment[1]. A name like "Happy" would give "ap", then "AP", then "Ap", a
        // spelling the name itself does not contain.
        QVERIFY(name.size() >= 3);
        QString fragment = name.mid(1, 2).toUpper();
        fragment[1] = fragment[1].toLower();
        // A condition on the data: if the first mood's name held the fragment too, the first note
        // would rightly be shown and the next check would fail for the wrong reason.
        QVERIFY(!moods[0]->text().toUpper().contains(fragment.toUpper()));
        QVERIFY(!delegate.shouldBeShown(first, fragment));
        QVERIFY(delegate.shouldBeShown(second, fragment));
        QVERIFY(delegate.shouldBeShown(first, QString()));
        QVERIFY(!delegate.shouldBeShown(script, QString()));
    }

    // The notes are created in another order than the expected one. The untitled note is the
    // newest of the early paragraph, with second 4, and is still expected behind the later
    // paragraph's note, so a missing title outweighs both age and place.
    void attributesOfAParagraphComeNewestFirstAndParagraphsInScriptOrder()
    {
        WriteWorld world;
        const std::vector<BaseItem *> items = paragraphs(*world.controller);
        BaseItem &early = *items.at(1);
        BaseItem &late = *items.at(5);
        attribute(world, late, QStringLiteral("late"), 0, 1);
        attribute(world, early, QStringLiteral("early old"), 0, 2);
        attribute(world, early, QStringLiteral("early new"), 0, 3);
        attribute(world, early, QString(), 0, 4);
        auto &pane = show<WriteAttributesController>(world, 5);
        pane.listView()->reload();
        QCOMPARE(noteTitles(pane.listView()->rows()),
                 QStringList({QStringLiteral("early new"), QStringLiteral("early old"), QStringLiteral("late"),
                              QStringLiteral("(untitled)")}));
        // A total order: no note is before itself, and of two notes exactly one comes first.
        const std::vector<Note *> rows = pane.listView()->rows();
        // The four rows give 16 pairs: 4 of a note with itself and 12 of two different notes.
        // Standard sorting algorithms may misbehave when a comparison puts an element before
        // itself or two elements before each other.
        for (Note *a : rows) {
            QVERIFY(!pane.attributesDelegate()->isSmaller(a, a));
            for (Note *b : rows) {
                if (a != b)
                    QVERIFY(pane.attributesDelegate()->isSmaller(a, b) != pane.attributesDelegate()->isSmaller(b, a));
            }
        }
    }

    // Shows the pane twice, first with no attribute in the document and then with one. The note
    // has mood 2, so the pop-up must stand at index 2 once the note is selected.
    void openingThePaneSelectsTheFirstAttributeOrHidesTheDetails()
    {
        WriteWorld world;
        {
            // The inner scope ends this reference before the pane is shown a second time, so later
            // lines cannot use it by mistake.
            auto &pane = show<WriteAttributesController>(world, 5);
            QVERIFY(!pane.selectedAttribute());
            QVERIFY(pane.changeMood()->isHidden());
        }
        Note *note = attribute(world, *paragraphs(*world.controller).at(2), QStringLiteral("a"), 2, 1);
        world.settle();
        auto &pane = show<WriteAttributesController>(world, 5);
        QCOMPARE(pane.selectedAttribute(), note);
        QVERIFY(!pane.changeMood()->isHidden());
        QCOMPARE(pane.changeMood()->currentIndex(), 2);
        // Go to: the caret moves to the start of the attribute's paragraph.
        world.controller->selecting().select(*paragraphs(*world.controller).at(0), 0, true);
        pane.x();
        // The caret was just put into paragraph 0 while the note belongs to paragraph 2, so these
        // values can match only if the call moved the caret.
        QCOMPARE(world.controller->selection().startItem(), note->item());
        QCOMPARE(world.controller->selection().startOffset(), qsizetype(0));
    }

    // Add needs a chosen emoji and a name that is more than white space, and Delete stays off for
    // a built-in row. A freshly opened sheet has neither, so both buttons start disabled. "?" on
    // the emoji button means that none is chosen.
    void theSheetEnablesItsButtonsByTheRules()
    {
        WriteWorld world;
        auto &pane = show<WriteAttributesController>(world, 5);
        pane.manageAttributes();
        QVERIFY(pane.attsWindow);
        QVERIFY(pane.attsWindow->isVisible());
        // Window modality blocks the sheet's parent window and leaves windows outside that
        // hierarchy usable.
        QCOMPARE(pane.attsWindow->windowModality(), Qt::WindowModal);
        QCOMPARE(pane.table->rowCount(), 20);
        QCOMPARE(pane.table->horizontalHeaderItem(0)->text(), QStringLiteral("A"));
        QVERIFY(!pane.buttonAdd->isEnabled());
        QVERIFY(!pane.buttonDelete->isEnabled());
        QCOMPARE(pane.char_->text(), QStringLiteral("?"));

        // One state of the sheet with the buttons it should give. A row of -1 stands for no
        // selection, and the name is what QVERIFY2 prints when the case fails.
        struct Case
        {
            const char *name;
            int row;
            QString emoji;
            QString moodName;
            bool add;
            bool remove;
        };
        const QString smile = QStringLiteral("\U0001F642");
        // Row 19 is the last of the 20 built-in moods and so the upper edge of what may not be
        // deleted. A Delete button that is enabled is covered by the next test, which first adds
        // moods of its own.
        const std::vector<Case> cases = {
            {"a built-in row", 19, QStringLiteral("?"), QString(), false, false},
            {"no emoji chosen", -1, QStringLiteral("?"), QStringLiteral("Joy"), false, false},
            {"an empty emoji", -1, QString(), QStringLiteral("Joy"), false, false},
            {"blanks only", -1, smile, QStringLiteral(" \t "), false, false},
            {"emoji and name", -1, smile, QStringLiteral("Joy"), true, false},
        };
        for (const Case &c : cases) {
            if (c.row >= 0)
                selectRow(*pane.table, c.row);
            else
                pane.table->clearSelection();
            pane.char_->setText(c.emoji);
            pane.name->setText(c.moodName);
            // Recomputes both buttons from the row, the emoji and the name set above, so the
            // checks do not depend on which of these changes the pane notices by itself.
            pane.update();
            QVERIFY2(pane.buttonAdd->isEnabled() == c.add, c.name);
            QVERIFY2(pane.buttonDelete->isEnabled() == c.remove, c.name);
        }
        // An emoji typed through the input method reaches the button and enables Add.
        pane.char_->setText(QStringLiteral("?"));
        pane.name->setText(QStringLiteral("Calm"));
        // The last case left Add enabled and update() is not called here, so changing the fields
        // must have disabled the button.
        QVERIFY(!pane.buttonAdd->isEnabled());
        QInputMethodEvent typed;
        typed.setCommitString(smile);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the result can be read on the next line. The emoji lies outside the basic
        // plane and arrives as two UTF-16 units in one commit string.
        QApplication::sendEvent(pane.char_.data(), &typed);
        QCOMPARE(pane.char_->text(), smile);
        QVERIFY(pane.buttonAdd->isEnabled());
        pane.managerClose();
    }

    // Adds moods 20, 21 and 22, puts notes on 22 and 20 and then deletes 21, the unused one
    // between them. Mood 22 becomes 21 and its note must follow, or it would point past the last
    // mood. The refusals are tried first, while all 23 moods are there.
    void addingAndDeletingMoodsKeepsIndexesDenseAndNotesOnTheirMoods()
    {
        WriteWorld world;
        ObjectContext &context = contextOf(world);
        auto &pane = show<WriteAttributesController>(world, 5);
        pane.manageAttributes();
        const QStringList faces = {QStringLiteral("\U0001F680"), QStringLiteral("\U0001F681"),
                                   QStringLiteral("\U0001F682")};
        for (int i = 0; i < faces.size(); ++i) {
            pane.char_->setText(faces[i]);
            pane.name->setText(QStringLiteral("Mood %1").arg(20 + i));
            pane.managerAdd();
            // A successful Add resets both fields, which in turn disables the button, so each
            // round of the loop has to fill them again.
            QCOMPARE(pane.name->text(), QString());
            QCOMPARE(pane.char_->text(), QStringLiteral("?"));
            QVERIFY(!pane.buttonAdd->isEnabled());
        }
        QCOMPARE(pane.table->rowCount(), 23);
        QCOMPARE(Mood::emojis(context).back()->index(), qint64(22));
        Note *onLast = attribute(world, *paragraphs(*world.controller).at(1), QStringLiteral("x"), 22, 1);
        // Read before the deletion, because the note's index will change while its face and word
        // must not.
        const QString face = onLast->emojiFace();
        const QString word = onLast->emojiAsString();
        Note *onUsed = attribute(world, *paragraphs(*world.controller).at(1), QStringLiteral("y"), 20, 2);
        // The note matters only by existing: it keeps mood 20 in use, which the refusal below
        // depends on.
        Q_UNUSED(onUsed);

        // A mood in use is refused with a notice.
        selectRow(*pane.table, 20);
        pane.update();
        // The button is enabled even for a mood in use; that refusal comes from managerDelete()
        // with a notice.
        QVERIFY(pane.buttonDelete->isEnabled());
        pane.managerDelete();
        QCOMPARE(int(Mood::emojis(context).size()), 23);
        QMessageBox *notice = pane.window() ? pane.window()->findChild<QMessageBox *>() : nullptr;
        QVERIFY(notice);
        QCOMPARE(notice->text(), loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TITLE_USED));
        // Deleted at once, because findChild would otherwise be able to return this notice when
        // the next one is looked for.
        delete notice;
        // A built-in mood is refused.
        selectRow(*pane.table, 4);
        // Called directly, although the button is off for a built-in row, to show that the method
        // refuses by itself.
        pane.managerDelete();
        QCOMPARE(int(Mood::emojis(context).size()), 23);
        QMessageBox *reserved = pane.window() ? pane.window()->findChild<QMessageBox *>() : nullptr;
        QVERIFY(reserved);
        QCOMPARE(reserved->text(), loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TITLE_RESERVED));
        delete reserved;
        // Without a row nothing happens.
        pane.table->clearSelection();
        pane.managerDelete();
        QCOMPARE(int(Mood::emojis(context).size()), 23);
        // An unused mood goes; the moods after it and their notes move down by one.
        selectRow(*pane.table, 21);
        pane.managerDelete();
        const std::vector<Mood *> moods = Mood::emojis(context);
        QCOMPARE(int(moods.size()), 22);
        for (int i = 0; i < int(moods.size()); ++i)
            QCOMPARE(moods[std::size_t(i)]->index(), qint64(i));
        // The note had mood 22 and one mood before it was removed, so 21 is the same mood under
        // its new index.
        QCOMPARE(onLast->mood(), qint64(21));
        QCOMPARE(onLast->emojiFace(), face);
        QCOMPARE(onLast->emojiAsString(), word);
        QCOMPARE(pane.table->rowCount(), 22);
        pane.managerClose();
    }

    // The 132 candidates fill 16 rows of 8 and 4 cells of a seventeenth, hence a view 365 wide and
    // 17 * 35 + 5 = 600 high. The visible part is 355 high, which is 10 * 35 + 5, so ten rows show
    // at a time.
    void theGridLeavesOutTheEmojisInUse()
    {
        WriteWorld world;
        auto &pane = show<WriteAttributesController>(world, 5);
        WriteAttributesHelperView builtIn(pane.usedEmojiValues());
        QCOMPARE(int(builtIn.ranges().size()), 132);
        QCOMPARE(builtIn.viewSize(), QSize(8 * 45 + 5, 17 * 35 + 5));
        QCOMPARE(WriteAttributesHelperView::visibleSize(), QSize(365, 355));
        for (char32_t used : pane.usedEmojiValues())
            QVERIFY(!builtIn.ranges().contains(used));
        // Valid positions run from 0 to 131. The first one past the end and a negative one both
        // answer with the sign for no emoji.
        QCOMPARE(builtIn.emoji(132), QStringLiteral("?"));
        QCOMPARE(builtIn.emoji(-1), QStringLiteral("?"));
        // A mood without emoji counts as "_", which takes no candidate.
        newMood(contextOf(world), 20, QString(), QStringLiteral("Blank"));
        QCOMPARE(pane.usedEmojiValues().back(), char32_t('_'));
        WriteAttributesHelperView withBlank(pane.usedEmojiValues());
        QCOMPARE(int(withBlank.ranges().size()), 132);
    }

    // Positions count along rows of 8, so 9 is the second cell of the second row, 131 = 16 * 8 + 3
    // is the last candidate and 133 is an empty cell of the same row. The offset (42, 32) lies in
    // the gap, still within the 45 by 35 step from one cell to the next.
    void aClickInTheGridChoosesItsCell_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("offset"); // from the cell's top-left corner
        QTest::newRow("first cell") << 0 << QPoint(20, 15);
        QTest::newRow("last of the first row") << 7 << QPoint(1, 1);
        QTest::newRow("gap after a cell counts for it") << 9 << QPoint(42, 32);
        QTest::newRow("last candidate, in the partly filled row") << 131 << QPoint(39, 29);
        QTest::newRow("past the last candidate") << 133 << QPoint(20, 15);
    }
    void aClickInTheGridChoosesItsCell()
    {
        QFETCH(int, position);
        QFETCH(QPoint, offset);
        WriteWorld world;
        auto &pane = show<WriteAttributesController>(world, 5);
        pane.manageAttributes();
        // With the name already filled in, the emoji alone decides whether Add is enabled after
        // the click.
        pane.name->setText(QStringLiteral("Joy"));
        pane.showLittlePopoverWithMessage(pane.char_, QString());
        QVERIFY(pane.popover());
        QVERIFY(pane.popover()->isVisible());
        WriteAttributesHelperView &grid = *pane.grid();
        // Read before the click, because the pick closes the popover that shows the grid. For
        // position 133 this is "?", so that click must leave Add disabled.
        const QString expected = grid.emoji(position);
        // The event goes straight to the grid widget in its own coordinates, so a row below the
        // visible part needs no scrolling first.
        QTest::mouseClick(&grid, Qt::LeftButton, {}, WriteAttributesHelperView::cellRect(position).topLeft().toPoint() + offset);
        QCOMPARE(pane.char_->text(), expected);
        QCOMPARE(pane.buttonAdd->isEnabled(), expected != QStringLiteral("?"));
        // Both outcomes count as closed: the popover may be gone or merely hidden.
        QVERIFY(!pane.popover() || !pane.popover()->isVisible());
        pane.managerClose();
    }

    // Saves the inspector in both appearances, and the sheet and the grid in the light one only.
    // The notes use moods 0, 4 and 9 so that the list shows different faces.
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before the world is built, so its widgets are created under this appearance, and
            // destroyed after the world at the end of each round.
            ApplicationAppearance look(appearance);
            WriteWorld world;
            const std::vector<BaseItem *> items = paragraphs(*world.controller);
            attribute(world, *items.at(1), QStringLiteral("a"), 0, 1);
            attribute(world, *items.at(3), QStringLiteral("b"), 4, 2);
            attribute(world, *items.at(6), QStringLiteral("c"), 9, 3);
            world.settle();
            auto &pane = show<WriteAttributesController>(world, 5);
            world.settle();
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(!saveScreen(*world.writer()->inspectorParentView(), QStringLiteral("inspector-attributes-") + suffix).isEmpty());
            if (appearance == Appearance::Light) {
                pane.manageAttributes();
                QVERIFY(!saveScreen(*pane.attsWindow, QStringLiteral("inspector-attributes-mood-sheet")).isEmpty());
                pane.showLittlePopoverWithMessage(pane.char_, QString());
                QVERIFY(!saveScreen(*pane.popover(), QStringLiteral("inspector-attributes-emoji-grid")).isEmpty());
                // Closed in the reverse order of opening: the popover belongs to a button of the
                // sheet.
                pane.popover()->close();
                pane.managerClose();
            }
        }
    }
};

// Registers the class with the test runner. As the class is declared in this source file, the moc
// output is included below it, where the full declaration is known.
STORVANE_QTEST(WriteAttributesTest)

#include "WriteAttributesTest.moc"
