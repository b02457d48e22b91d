/*
 * Checks the helpers that save and restore which rows of a tree view are open, and the ready-made
 * row view with its icons, label and badge. The expansion cases run on a small tree whose rows
 * carry their name as item, and compare the saved items as lists of names. The row view cases
 * build a view from a description and measure its parts in pixels or render it to an image. Label
 * colours depend on the application's appearance and on the shared DarkMode mask, which has to be
 * lifted again before a case ends.
 */
#include "Services/DarkMode.h"
#include "Kit/DarkModeAccentedRelatedTextField.h"
#include "Kit/DefaultOutlineItemView.h"
#include "Kit/OutlineViewUtilities.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

// A tree of named items:  a (a1 (a1x), a2), b (b1), c. Each row's item is its name.
std::unique_ptr<QStandardItemModel> namedTree()
{
    // The top-level rows are a, b, the row without an item, and c, in that order, so the one
    // without an item is row 2. Each appendRow passes the ownership of the new item to its parent,
    // and the model owns the top level.
    auto model = std::make_unique<QStandardItemModel>();
    auto item = [](const char *name) {
        auto *it = new QStandardItem(QString::fromLatin1(name));
        // The name is stored twice: as the displayed text and under the role that the helpers
        // read.
        it->setData(QString::fromLatin1(name), outlineItemRole);
        return it;
    };
    QStandardItem *a = item("a");
    QStandardItem *a1 = item("a1");
    a1->appendRow(item("a1x"));
    a->appendRow(a1);
    a->appendRow(item("a2"));
    QStandardItem *b = item("b");
    b->appendRow(item("b1"));
    // Has a text but nothing under outlineItemRole, while its child has an item.
    auto *anonymous = new QStandardItem(QStringLiteral("no item"));
    anonymous->appendRow(item("under anonymous"));
    model->appendRow(a);
    model->appendRow(b);
    model->appendRow(anonymous);
    model->appendRow(item("c"));
    return model;
}

// Searches from the first row down through all levels and stops at the first hit. An unknown name
// gives an invalid index.
QModelIndex find(const QStandardItemModel &model, const QString &name)
{
    const auto found = model.match(model.index(0, 0), outlineItemRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// A variant that holds no string turns into an empty one, so it would still show up in a
// comparison.
QStringList names(const QVariantList &items)
{
    QStringList list;
    for (const QVariant &item : items)
        list << item.toString();
    return list;
}

// Opaque black, so that a pixel of another colour proves that the icon was tinted.
QImage icon(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

class OutlineViewUtilitiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expansionIsSavedInRowOrderAndRestored()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        // Opened in the order b, a, a1, so the saved order a, a1, b can only come from the rows'
        // places in the tree.
        outline.expand(find(*model, QStringLiteral("b")));
        outline.expand(find(*model, QStringLiteral("a")));
        outline.expand(find(*model, QStringLiteral("a1")));
        outline.expand(model->index(2, 0)); // a row without an item
        const QVariantList saved = expansionSerialization(outline);
        QCOMPARE(names(saved), (QStringList{"a", "a1", "b"}));

        // Expansion belongs to the view and not to the model, so a second view on the same model
        // starts with all rows closed.
        QTreeView other;
        other.setModel(model.get());
        expansionDeserialisation(other, saved);
        QCOMPARE(names(expansionSerialization(other)), (QStringList{"a", "a1", "b"}));
        QVERIFY(!other.isExpanded(find(*model, QStringLiteral("a2"))));
    }

    void collapsedParentHidesItsExpandedChildren()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        outline.expand(find(*model, QStringLiteral("a")));
        outline.expand(find(*model, QStringLiteral("a1")));
        // QTreeView remembers that a1 was open under the closed a, but the saved list holds
        // neither.
        outline.collapse(find(*model, QStringLiteral("a")));
        QCOMPARE(names(expansionSerialization(outline)), QStringList());
    }

    void emptySerialisationChangesNothing()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        outline.expand(find(*model, QStringLiteral("b")));
        // An empty list is not a request to close rows: b stays open.
        expansionDeserialisation(outline, {});
        QCOMPARE(names(expansionSerialization(outline)), QStringList{"b"});
        // An item found in no row and an empty variant are passed over, and b remains the one
        // saved row.
        expansionDeserialisation(outline, {QStringLiteral("gone"), QVariant()});
        QCOMPARE(names(expansionSerialization(outline)), QStringList{"b"});
    }

    void expansionSurvivesAReloadOfTheModel()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        outline.expand(find(*model, QStringLiteral("a")));
        const QVariantList saved = expansionSerialization(outline);
        // A second tree with equal names but new items and indexes, so the saved state can be
        // matched by item value only.
        auto reloaded = namedTree();
        outline.setModel(reloaded.get());
        // Setting the model has closed all rows, which shows that the restore below does the work.
        QCOMPARE(names(expansionSerialization(outline)), QStringList());
        expansionDeserialisation(outline, saved);
        QCOMPARE(names(expansionSerialization(outline)), QStringList{"a"});
    }

    void rowWithOneIconAndNoBadge()
    {
        QTreeView outline;
        // The fields used here are the text, whether the first icon is a template, and the icons;
        // further on come the label's colour, its item, and as the last one the badge text.
        auto view = defaultRowView(outline, {QStringLiteral("Kitchen"), false, {icon(16, 16)}, {}, {}, false, {}});
        QVERIFY(view->iv);
        QCOMPARE(view->iv->size(), QSize(16, 16));
        QVERIFY(!view->iv2);
        QVERIFY(!view->secLabel);
        QVERIFY(!view->withDot);
        QCOMPARE(view->label->text(), QStringLiteral("Kitchen"));
        QCOMPARE(view->label->geometry().left(), 24);
        // The label starts at 24, behind the icon, and ends 30 before 245: it is 191 wide and
        // stops at 215.
        QCOMPARE(view->label->geometry().width(), 245 - 24 - 30);
        QCOMPARE(view->width(), 250);

        view->resize(250, 26);
        QImage drawn(view->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        view->label->hide();
        view->iv->hide();
        // Empty render flags leave out the window background and the children, so a pixel that is
        // not transparent can only come from the view's own painting.
        view->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        bool anyPixel = false;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                anyPixel = anyPixel || qAlpha(drawn.pixel(x, y)) != 0;
        QVERIFY2(!anyPixel, "a row without a badge draws nothing itself");
    }

    void iconsBeyondTheSecondAreNotShown()
    {
        QTreeView outline;
        // With three icons the first is shown, the second gets no view either, and the label moves
        // from 24 to 5.
        auto view = defaultRowView(outline, {QStringLiteral("x"), false, {icon(10, 10), icon(10, 10), icon(10, 10)}, {}, {}, false, {}});
        QVERIFY(view->iv);
        QVERIFY(!view->iv2);
        QCOMPARE(view->iconsCount, 3);
        QCOMPARE(view->label->geometry().left(), 5);
    }

    void secondIconAloneSitsAt199()
    {
        QTreeView outline;
        // The null image holds the first place free, so the icon behind it still counts as the
        // second.
        auto view = defaultRowView(outline, {QStringLiteral("x"), false, {QImage(), icon(22, 22)}, {}, {}, false, {}});
        QVERIFY(!view->iv);
        QVERIFY(view->iv2);
        QCOMPARE(view->iv2->geometry().left(), 199);
        QCOMPARE(view->label->geometry().left(), 24);
        // The label ends at 160 here and not at 215, which keeps it clear of the icon at 199.
        QCOMPARE(view->label->geometry().left() + view->label->geometry().width(), 160);
    }

    void iconsAreScaledDownToFit22()
    {
        QTreeView outline;
        // The longer side decides the scale: 44 to 22 is one half, so the height of 11 becomes
        // 5.5.
        auto wide = defaultRowView(outline, {QStringLiteral("x"), false, {icon(44, 11)}, {}, {}, false, {}});
        QCOMPARE(wide->iv->size(), QSize(22, 6)); // 5.5 rounds to a whole pixel
        // Here it is the height: 88 to 22 is one quarter, and the width of 10 becomes 2.5.
        auto tall = defaultRowView(outline, {QStringLiteral("x"), false, {icon(10, 88)}, {}, {}, false, {}});
        QCOMPARE(tall->iv->size(), QSize(3, 22)); // 2.5 rounds to a whole pixel
    }

    void templateIconsTakeTheLabelColour()
    {
        QTreeView outline;
        auto view = defaultRowView(outline, {QStringLiteral("x"), true, {icon(8, 8), icon(8, 8)}, QColor(Qt::red), {}, false, {}});
        // The middle of the 8 by 8 icon, black before, has taken the red of the label.
        QCOMPARE(view->iv->pixmap().toImage().pixel(4, 4), qRgb(255, 0, 0));
        QCOMPARE(view->iv2->pixmap().toImage().pixel(4, 4), qRgb(255, 0, 0));
        auto plain = defaultRowView(outline, {QStringLiteral("x"), false, {icon(8, 8), icon(8, 8)}, QColor(Qt::red), {}, false, {}});
        // Without the template flag the first icon keeps its own black.
        QCOMPARE(plain->iv->pixmap().toImage().pixel(4, 4), qRgb(0, 0, 0));
        QCOMPARE(plain->iv2->pixmap().toImage().pixel(4, 4), qRgb(255, 0, 0)); // the second icon is always a template
    }

    void badgeDrawsADarkRedDotAtTheRightEnd()
    {
        QTreeView outline;
        auto view = defaultRowView(outline, {QStringLiteral("Scenes"), false, {}, {}, {}, false, QStringLiteral("3")});
        QVERIFY(view->secLabel);
        QVERIFY(view->withDot);
        QCOMPARE(view->secLabel->text(), QStringLiteral("3"));
        QCOMPARE(view->secLabel->textColor(), QColor(Qt::white));
        view->resize(250, 26);
        const QRectF dot = view->dotRect();
        // The dot starts at 250 - 26 - 10 = 214 and is 16 wide, and its y of 5 centres it in the
        // height of 26.
        QCOMPARE(dot, QRectF(250 - 26 - 10, 5, 16, 16));
        view->secLabel->hide();
        view->label->hide();
        QImage drawn(view->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        view->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        // The centre is at 222, 13, well inside the dot, where a softened edge cannot change the
        // colour.
        QCOMPARE(drawn.pixel(dot.center().toPoint()), DefaultOutlineItemView::dotColor().rgb());
        // A pixel at the same height near the left end stays transparent, so the badge paints no
        // background across the row.
        QCOMPARE(qAlpha(drawn.pixel(5, 13)), 0);
    }

    void labelColourFollowsTheAppearance()
    {
        QTreeView outline;
        auto light = defaultRowView(outline, {QStringLiteral("x"), false, {}, {}, {}, false, {}});
        QCOMPARE(light->label->textColor(), QColor(Qt::black));
        ApplicationAppearance dark(Appearance::Dark);
        auto darkRow = defaultRowView(outline, {QStringLiteral("x"), false, {}, {}, {}, false, {}});
        QCOMPARE(darkRow->label->textColor(), QColor(Qt::white));
        // Under the mask a new row takes the light colours although the appearance is still dark.
        DarkMode::shared().mask();
        auto masked = defaultRowView(outline, {QStringLiteral("x"), false, {}, {}, {}, false, {}});
        // Lifted before the comparison, because a failing QCOMPARE returns at once and would leave
        // the shared mask on for later cases.
        DarkMode::shared().unmask();
        QCOMPARE(masked->label->textColor(), QColor(Qt::black));
    }

    void weaklyAccentedLabelIsWhiteInDarkAndBlackWhenSelected()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        DarkModeAccentedRelatedTextField weak(QStringLiteral("b"), true);
        // The field finds its row through the outline and the item, so the item has to equal the
        // one stored in the tree for the selection below to count.
        weak.ov = &outline;
        weak.item = QStringLiteral("b");
        weak.setTextColor(Qt::blue);
        DarkModeAccentedRelatedTextField plain(QStringLiteral("b"), false);
        plain.ov = &outline;
        plain.item = QStringLiteral("b");
        plain.setTextColor(Qt::blue);

        // Called directly, since the colour is chosen just before drawing and the field is not
        // shown here.
        weak.viewWillDraw();
        QCOMPARE(weak.textColor(), QColor(Qt::blue)); // light appearance: the owner's colour stays

        ApplicationAppearance dark(Appearance::Dark);
        weak.viewWillDraw();
        plain.viewWillDraw();
        QCOMPARE(weak.textColor(), QColor(Qt::white));
        // The field made without the flag keeps its owner's blue in the dark as well.
        QCOMPARE(plain.textColor(), QColor(Qt::blue));

        // On a selected row the weakly accented label turns from white to black.
        outline.selectionModel()->select(find(*model, QStringLiteral("b")), QItemSelectionModel::ClearAndSelect);
        weak.viewWillDraw();
        QCOMPARE(weak.textColor(), QColor(Qt::black));

        DarkMode::shared().mask();
        // In the dark an unselected row would turn the label white again, so the black that
        // remains shows that the masked call left the colour alone.
        outline.selectionModel()->clearSelection();
        weak.viewWillDraw();
        DarkMode::shared().unmask();
        QCOMPARE(weak.textColor(), QColor(Qt::black)); // masked: nothing changes
    }

    void rowViewInsideAnOutlineTakesTheRowHeight()
    {
        auto model = namedTree();
        QTreeView outline;
        outline.setModel(model.get());
        outline.resize(400, 300);
        outline.show();
        // The row's height is read from the view's layout, which must be there first.
        QVERIFY(QTest::qWaitForWindowExposed(&outline));
        const QModelIndex row = find(*model, QStringLiteral("c"));
        auto view = defaultRowView(outline, {QStringLiteral("c"), false, {}, {}, QStringLiteral("c"), true, {}});
        // The outline takes over the released view, so a plain pointer is kept to look at it
        // afterwards.
        DefaultOutlineItemView *shown = view.get();
        outline.setIndexWidget(row, view.release());
        // Retried while events are handled, since the row view may get its height only after the
        // outline has laid out its widgets.
        QTRY_COMPARE(shown->height(), outline.visualRect(row).height());
        QCOMPARE(shown->rowHeight(), qreal(shown->height()));
        QCOMPARE(shown->label->geometry().height(), shown->height());
        QCOMPARE(shown->label->geometry().top(), 6);
    }
};

STORVANE_QTEST(OutlineViewUtilitiesTest)

#include "OutlineViewUtilitiesTest.moc"
