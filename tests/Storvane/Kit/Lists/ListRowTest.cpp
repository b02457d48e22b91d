/*
 * Checks how a default list row lays out, colours, edits and rebinds itself. A bench owns a
 * document and a list, and makes extra rows of a fixed size from the list's delegate, so that
 * frames and colours can be read straight from the row's fields. The tests shape that delegate
 * with callbacks and flags before the list takes it over. Label editing and the saved pictures
 * need a list that is shown.
 */
#include "ListTestSupport.h"

#include "../ScreenGrab.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/SVTableView.h"

#include "Services/Constants.h"
#include "Services/NamedColors.h"
#include "Text/Font.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QPainter>
#include <QTest>

namespace {

using CharacterRow = DefaultListViewRow<Charakter>;

QImage picture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// A character list whose rows the test makes itself.
struct RowBench
{
    // The delegate is configured while it is still held here, because makeList takes ownership of
    // it. Later access goes through delegate(). An empty function leaves the test delegate at its
    // defaults.
    explicit RowBench(const std::function<void(TestCharacterDelegate &)> &configure = {})
    {
        auto made = std::make_unique<TestCharacterDelegate>(document);
        if (configure)
            configure(*made);
        list = makeList(std::move(made));
    }
    TestCharacterDelegate &delegate() const { return testDelegate(*list); }
    // The row is built apart from the list's own rows and sized by hand, 300 by 28 unless a test
    // asks otherwise; the frames in geometry_data count on both numbers. It should not outlive the
    // bench, whose delegate and element it was made from.
    std::shared_ptr<CharacterRow> row(int index, qreal width = 300)
    {
        auto made = std::make_shared<CharacterRow>(delegate(), list->elementAt(index), false);
        made->setSize(QSizeF(width, 28));
        return made;
    }

    // Declared ahead of the list so that it is built first and destroyed last: the delegate inside
    // the list was made from this document.
    ListDocument document;
    std::unique_ptr<ListView<Charakter>> list;
};

} // namespace

// A slot ending in _data fills the table for the slot named before it, which then runs once for
// each row. Q_OBJECT in a source file is why the .moc file is included at the end.
class ListRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns for absent parts hold an empty rectangle that geometry() does not compare. The
    // leading frame serves the circle or the icon, and the trailing one the plus or the secondary
    // icon, so a case should not set both parts of a pair.
    void geometry_data()
    {
        QTest::addColumn<bool>("checkboxed");
        QTest::addColumn<bool>("circle");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<bool>("secondaryIcon");
        QTest::addColumn<QRectF>("check");
        QTest::addColumn<QRectF>("leading");
        QTest::addColumn<QRectF>("label");
        QTest::addColumn<QRectF>("secondaryLabel");
        QTest::addColumn<QRectF>("trailing");
        // From the left, the box covers 16 to 34, the circle 36 to 52, and both lines run from 60
        // to 265, which leaves 5 before the plus. The plus ends at 284, 16 short of the row's
        // width of 300.
        QTest::newRow("check box, circle, second line and plus")
            << true << true << false << true << true << false << QRectF(16, 6, 18, 18) << QRectF(36, 9, 16, 16)
            << QRectF(60, 3, 205, 16) << QRectF(60, 18, 205, 16) << QRectF(270, 6.5, 14, 14);
        // With nothing at the trailing end the label runs to the edge: 40 + 260 = 300. The icon is
        // centred in height, as (28 - 22) / 2 = 3.
        QTest::newRow("icon only") << false << false << true << false << false << false << QRectF() << QRectF(16, 3, 22, 22)
                                   << QRectF(40, 6, 260, 16) << QRectF() << QRectF();
        // Beside a single line the circle stands at y 6, against 9 with two lines. The label
        // starts at 40 as it does after an icon, though the circle is narrower.
        QTest::newRow("circle without second line") << false << true << false << false << false << false << QRectF()
                                                    << QRectF(16, 6, 16, 16) << QRectF(40, 6, 260, 16) << QRectF() << QRectF();
        // The label stops where the secondary icon begins: 16 + 249 = 265. The icon's frame is 22
        // square although the picture given is only 16.
        QTest::newRow("label and secondary icon") << false << false << false << false << false << true << QRectF() << QRectF()
                                                  << QRectF(16, 6, 249, 16) << QRectF() << QRectF(265, 3, 22, 22);
    }

    void geometry()
    {
        QFETCH(bool, checkboxed);
        QFETCH(bool, circle);
        QFETCH(bool, icon);
        QFETCH(bool, secondary);
        QFETCH(bool, plus);
        QFETCH(bool, secondaryIcon);
        QFETCH(QRectF, check);
        QFETCH(QRectF, leading);
        QFETCH(QRectF, label);
        QFETCH(QRectF, secondaryLabel);
        QFETCH(QRectF, trailing);
        RowBench bench([&](TestCharacterDelegate &d) {
            if (checkboxed)
                d.attributes = {ListViewDelegateAttribute::checkboxed};
            if (circle)
                d.circle = [](Charakter *) { return QColor(Qt::red); };
            if (icon)
                d.iconOf = [](Charakter *) { return picture(22); };
            if (secondary)
                d.secondary = [](Charakter *) { return QStringLiteral("second line"); };
            if (secondaryIcon)
                d.secondaryIconOf = [](Charakter *) { return picture(16); };
            d.withPlus = plus;
        });
        const std::shared_ptr<CharacterRow> row = bench.row(0);
        QCOMPARE(row->check.shown, checkboxed);
        if (checkboxed)
            QCOMPARE(row->check.frame, check);
        if (circle)
            QCOMPARE(row->circle->frame, leading);
        if (icon)
            QCOMPARE(row->icon->frame, leading);
        QCOMPARE(row->label.frame, label);
        // A failed QCOMPARE leaves the test, so the optional is known to hold a value before it is
        // dereferenced. The plus is guarded in the same way.
        QCOMPARE(row->secondaryLabel.has_value(), secondary);
        if (secondary)
            QCOMPARE(row->secondaryLabel->frame, secondaryLabel);
        QCOMPARE(row->plus.has_value(), plus);
        if (plus)
            QCOMPARE(row->plus->frame, trailing);
        if (secondaryIcon)
            QCOMPARE(row->secondaryIcon->frame, trailing);
    }

    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("weakly");
        QTest::newRow("light, weak accent") << false << true;
        QTest::newRow("light, strong accent") << false << false;
        QTest::newRow("dark, weak accent") << true << true;
        QTest::newRow("dark, strong accent") << true << false;
    }

    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, weakly);
        // Declared ahead of the bench so that the list and the row are made and destroyed while
        // this appearance holds.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        RowBench bench([&](TestCharacterDelegate &d) {
            d.weaklyAccented = weakly;
            d.height = 38;
            d.secondary = [](Charakter *) { return QStringLiteral("second line"); };
        });
        const std::shared_ptr<CharacterRow> row = bench.row(0);
        const DefaultListViewRowBase::Colors colors = row->colors();
        QCOMPARE(colors.normal.lightness() > 128, dark);
        // In the dark appearance selected text is black whatever the accent. In the light one the
        // weak accent brings a text colour of its own, while a strong accent leaves both lines in
        // their unselected colours.
        if (dark) {
            QCOMPARE(colors.selected, QColor(Qt::black));
            QCOMPARE(colors.secondarySelected, QColor(Qt::black));
        } else if (weakly) {
            QCOMPARE(colors.selected, namedColorWeaklyAccentedSelectedText().light());
        } else {
            QCOMPARE(colors.selected, colors.normal);
            QCOMPARE(colors.secondarySelected, colors.secondary);
        }
        QCOMPARE(colors.font, outlineFont());
        QCOMPARE(colors.secondaryFont, outlineFont());
        // The shown colour must follow the selection at once, with no painting in between.
        row->setSelected(true);
        QCOMPARE(row->label.shownColor, colors.selected);
        QCOMPARE(row->secondaryLabel->shownColor, colors.secondarySelected);
        row->setSelected(false);
        QCOMPARE(row->label.shownColor, colors.normal);

        // The selection background: a rounded rectangle ten points in from both sides.
        row->setSelected(true);
        // The image has the row's size and starts transparent, so a pixel still at alpha 0 shows
        // that nothing was painted there.
        QImage painted(300, 28, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            row->paint(painter, true);
        }
        QCOMPARE(qAlpha(painted.pixel(5, 14)), 0);
        // This pixel lies inside the background, above the text. A QColor made from a QRgb ignores
        // its alpha and rgb() reports full opacity, so only red, green and blue are compared.
        QCOMPARE(QColor(painted.pixel(150, 1)).rgb(), (weakly ? weakAccent(true) : strongAccent(true)).rgb());

        // A shown list in this appearance, for a person to look at.
        bench.list->resize(280, 200);
        bench.list->show();
        bench.list->select(bench.list->elementAt(1));
        bench.document.packages.advance(1);
        // The name carries both data values, as in list-rows-dark-weak, so the four runs do not
        // overwrite each other's picture.
        QVERIFY(!saveScreen(*bench.list, QStringLiteral("list-rows-%1-%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                                             weakly ? QStringLiteral("weak") : QStringLiteral("strong"))).isEmpty());
    }

    void emphasisAndSmallSecondLines()
    {
        RowBench bench([](TestCharacterDelegate &) {});
        // The list keeps its plain delegate and supplies only the element. The row is made from
        // this one, so its fonts must come from the delegate it was given.
        struct Emphasized : TestCharacterDelegate
        {
            using TestCharacterDelegate::TestCharacterDelegate;
            bool emphasize(Charakter *) override { return true; }
            bool smallSecondary(Charakter *) override { return true; }
        };
        Emphasized delegate(bench.document);
        const CharacterRow row(delegate, bench.list->elementAt(0), false);
        const DefaultListViewRowBase::Colors colors = row.colors();
        QCOMPARE(colors.font, outlineFontBold());
        QCOMPARE(colors.secondaryFont.pointSizeF(), 10.0);
        QCOMPARE(colors.secondaryFont.weight(), QFont::DemiBold);
    }

    void labelEditing()
    {
        RowBench bench([](TestCharacterDelegate &d) { d.editable = true; });
        ListView<Charakter> &list = *bench.list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        Charakter *first = list.elementAt(0);
        const QString before = first->name();
        list.select(first);
        SVTableView *table = list.tableView;
        const QModelIndex index = table->model()->index(0, 0);

        // Opens the editor on the first row and returns it, or null if there is none, so callers
        // check the result first. A closed editor may still wait in the event queue for its
        // deletion; flushing that first keeps the old one from being found again.
        auto editor = [&]() -> SVEditableLabel * {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor closed before
            table->edit(index);
            return qobject_cast<SVEditableLabel *>(table->indexWidget(index));
        };

        // Letters typed are shown in capitals; blanks only put the old text back.
        SVEditableLabel *field = editor();
        QVERIFY(field != nullptr);
        auto *row = static_cast<DefaultListViewRowBase *>(list.realizedRow(0));
        // The label's frame is relative to its row, so it is shifted by the row's corner to match
        // the editor's place in the viewport.
        QCOMPARE(field->geometry(), row->label.frame.translated(table->visualRect(index).topLeft()).toRect());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("   "));
        // Altering the label behind the editor proves that Return writes the old name back. If the
        // text were merely left alone, this string would remain.
        row->label.string = QStringLiteral("changed meanwhile");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(bench.delegate().edits.empty());
        QCOMPARE(row->label.string, before);

        bench.document.packages.advance(1);
        field = editor();
        QVERIFY(field != nullptr);
        field->selectAll();
        // Outer blanks are kept: ten characters go in, and the same ten come out in capitals, both
        // in the field and in the recorded edit.
        QTest::keyClicks(field, QStringLiteral(" new name "));
        QCOMPARE(field->text(), QStringLiteral(" NEW NAME "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bench.delegate().edits.size(), size_t(1));
        QCOMPARE(bench.delegate().edits.front().first, first);
        QCOMPARE(bench.delegate().edits.front().second, QStringLiteral(" NEW NAME "));

        // Escape drops the edit.
        bench.document.packages.advance(1);
        field = editor();
        QVERIFY(field != nullptr);
        QTest::keyClicks(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Escape);
        bench.document.packages.advance(1);
        QCOMPARE(bench.delegate().edits.size(), size_t(1));
    }

    void plusAndToolTip()
    {
        RowBench bench([](TestCharacterDelegate &d) {
            d.withPlus = true;
            d.secondaryIconOf = [](Charakter *) { return picture(16); };
        });
        const std::shared_ptr<CharacterRow> row = bench.row(2);
        // The result tells whether the row used the press: true on the plus, which also reports
        // the element, and false on the label.
        QVERIFY(row->press(row->plus->frame.center()));
        QCOMPARE(bench.delegate().plusElements, (std::vector<Charakter *>{bench.list->elementAt(2)}));
        QVERIFY(!row->press(row->label.frame.center()));
        QCOMPARE(row->toolTip(row->secondaryIcon->frame.center()), std::optional<QString>(QStringLiteral("about ") + bench.list->elementAt(2)->name()));
        QCOMPARE(row->toolTip(row->label.frame.center()), std::nullopt);
        // A row made directly has no identifier, while the one the list hands out for the same
        // element does.
        QCOMPARE(row->identifier, QString());
        QCOMPARE(bench.list->rowViewForRow(2)->identifier, QStringLiteral("Pic"));
    }

    void reuseRebindsTheRow()
    {
        RowBench bench([](TestCharacterDelegate &d) {
            d.secondary = [](Charakter *c) { return c->name().toLower(); };
            d.circle = [](Charakter *) { return QColor(Qt::green); };
        });
        const std::shared_ptr<CharacterRow> row = bench.row(0);
        Charakter *other = bench.list->elementAt(3);
        // The second line comes from a callback, so rebinding has to ask it again with the new
        // element.
        bench.delegate().reuse(*row, other, 3);
        QCOMPARE(row->element(), other);
        QCOMPARE(row->label.string, other->name());
        QCOMPARE(row->secondaryLabel->string, other->name().toLower());
        // Shown at once, in the row's selection state: a table that draws the row again does not tell
        // it a selection that has not changed.
        QCOMPARE(row->label.shownText, other->name());
        QCOMPARE(row->secondaryLabel->shownText, other->name().toLower());
        row->setSelected(false);
        QCOMPARE(row->label.shownText, other->name());
        // The same element renamed, in a selected row: the new name, in the selected colour.
        row->setSelected(true);
        // The element is the same object as before, so reuse must not skip its work on finding an
        // equal pointer: it has to read the name again.
        other->setName(QStringLiteral("RENAMED"));
        bench.delegate().reuse(*row, other, 3);
        QCOMPARE(row->label.shownText, QStringLiteral("RENAMED"));
        QCOMPARE(row->label.shownColor, row->label.selectedColor);
    }

    void checkBoxRowScreen()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->attributes = {ListViewDelegateAttribute::checkboxed};
        // The minimum comes first, then the maximum: no tick is required and three are allowed, so
        // both clicks below are accepted.
        delegate->limits = {0, 3};
        delegate->weaklyAccented = false;
        delegate->secondary = [](Charakter *) { return QStringLiteral("revision"); };
        delegate->height = 38;
        auto list = makeList(std::move(delegate), false, QSizeF(260, 260));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QVERIFY(list->clicked(list->elementAt(0), true));
        QVERIFY(list->clicked(list->elementAt(2), true));
        // The ticks have to survive a reload. Row 1 lies between the two ticked rows and must stay
        // clear.
        list->reload();
        document.packages.advance(1);
        QVERIFY(static_cast<DefaultListViewRowBase *>(list->rowViewForRow(0).get())->check.on);
        QVERIFY(!static_cast<DefaultListViewRowBase *>(list->rowViewForRow(1).get())->check.on);
        QVERIFY(!saveScreen(*list, QStringLiteral("list-check-boxes")).isEmpty());
    }
};

STORVANE_QTEST(ListRowTest)

#include "ListRowTest.moc"
