/*
 * Checks which options the insertor offers at a caret position, which one it preselects and how
 * large its popup becomes. The option tests build a small tree from a line of notation, look up
 * one item in it and pass that item, with a template's items, to Insertor::optionsFor(). The
 * result holds the options, an optional index into them and whether something has to be inserted
 * first. The size tests need no document: they fill options by hand and compare the popup's width
 * and the view's height with sums worked out from font metrics.
 */
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtTestRegistry.h"

#include "EditorView/Popups/InsertorOption.h"
#include "EditorView/Popups/InsertorPopup.h"
#include "EditorView/Popups/InsertorView.h"

#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Text/Font.h"

#include <QFontMetricsF>

namespace {

// The item of the kind whose text is `text` (the first of the kind for an empty text).
BaseItem *itemOfKind(TestDocument &document, ItemType kind, const QString &text)
{
    // The walk visits the whole tree and is not stopped at a hit, so the test for `found` is what
    // keeps the first match from being overwritten. Stays null if nothing matches.
    BaseItem *found = nullptr;
    document.root()->forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && item.type() == kind && (text.isEmpty() || item.editableText() == text))
            found = &item;
    });
    return found;
}

QStringList titles(const std::vector<InsertorOption> &options)
{
    QStringList list;
    for (const InsertorOption &option : options)
        list << option.title;
    return list;
}

// Null if no shipped template has the name. The tests use the result at once, so they may ask only
// for names that exist.
std::shared_ptr<Template> shipped(const QString &name)
{
    for (const std::shared_ptr<Template> &each : TestDocument::shippedTemplates()) {
        if (each->name == name)
            return each;
    }
    return nullptr;
}

// The advance of the text in the system font at the given size, measured against the points paint
// device so that it can be compared with widths in points.
qreal measured(const QString &text, qreal points)
{
    return QFontMetricsF(Font::systemFont(points).toQFont(), pointsPaintDevice()).horizontalAdvance(text);
}

} // namespace

// QtTest stores the columns as QVariant, so addColumn() and QFETCH need both enums known as meta
// types. The macro has to stand outside any namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(ItemType)
Q_DECLARE_METATYPE(CaretPosition)

// The options of the insertor, its preselection and its sizes, over small trees of the shipped templates.
class InsertorOptionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the table for preselection(), which QtTest runs once for each row. An empty text
    // stands for the first item of the kind. The expected option is given by title, so a row does
    // not depend on its place in the template.
    void preselection_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<ItemType>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<CaretPosition>("position");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<bool>("insertFirst");
        const auto before = CaretPosition::before;
        const auto after = CaretPosition::after;
        // Before a figure nothing in particular applies, so the first option of the template is
        // taken, which is IntExt in the Screenplay template. The same fallback shows in the rows
        // for another kind in a statement and for a lone cue.
        QTest::newRow("a figure: none yet, the first option") << "F" << ItemType::figure << "" << before << "IntExt" << true;
        QTest::newRow("a figure after: its follow-up") << "F" << ItemType::figure << "" << after << "General" << true;
        // The "y" is in the second statement of the dual, so there is one before it. In the next
        // two rows the item is in the first statement, and its own kind decides: General before a
        // cue, Character before a dialogue.
        QTest::newRow("dual, with a previous sibling, before")
            << "Dual(St(P:ANN D:x) St(P:BOB D:y))" << ItemType::dialog << "y" << before << "Dialogue" << true;
        QTest::newRow("dual, first, a cue, before")
            << "Dual(St(P:ANN D:x) St(P:BOB D:y))" << ItemType::persona << "ANN" << before << "General" << true;
        QTest::newRow("dual, first, another kind, before")
            << "Dual(St(D:z))" << ItemType::dialog << "z" << before << "Character" << true;
        QTest::newRow("dual, after") << "Dual(St(P:ANN D:x))" << ItemType::persona << "ANN" << after << "Dialogue" << true;
        // After a cue in a dual the result is Dialogue, but after a dialogue it is General, the
        // same as for a dialogue in a plain statement.
        QTest::newRow("dual, after a dialogue: its follow-up wins")
            << "Dual(St(P:ANN D:x))" << ItemType::dialog << "x" << after << "General" << true;
        QTest::newRow("title page") << "TP(T:Name)" << ItemType::title << "Name" << before << "Title" << true;
        QTest::newRow("statement: cue") << "St(P:ANN D:x)" << ItemType::persona << "ANN" << before << "Dialogue" << true;
        QTest::newRow("statement: dialogue") << "St(P:ANN D:x)" << ItemType::dialog << "x" << before << "Character" << true;
        QTest::newRow("statement: dialogue after, its follow-up")
            << "St(P:ANN D:x)" << ItemType::dialog << "x" << after << "General" << true;
        // The parenthetical has no text, so it is looked up by kind alone.
        QTest::newRow("statement: parenthetical")
            << "St(P:ANN Par D:x)" << ItemType::parenthetical << "" << before << "Dialogue" << true;
        QTest::newRow("statement: another kind") << "St(P:ANN G:g)" << ItemType::general << "g" << before << "IntExt" << true;
        QTest::newRow("scene heading") << "S(H:INT._HALL)" << ItemType::intExt << "" << before << "General" << true;
        QTest::newRow("general text") << "S(G:text)" << ItemType::general << "text" << before << "General" << true;
        // The same cue as in the statement row, but without a statement around it: the position
        // before it gives no Dialogue, while the one after it still does.
        QTest::newRow("a lone cue before: nothing") << "P:ANN" << ItemType::persona << "ANN" << before << "IntExt" << true;
        QTest::newRow("a lone cue after: its follow-up") << "P:ANN" << ItemType::persona << "ANN" << after << "Dialogue" << true;
        // The one row that expects false: the empty paragraph can itself become the chosen item,
        // so no new one has to be inserted first.
        QTest::newRow("an empty paragraph: nothing inserted first")
            << "S(G)" << ItemType::general << "" << after << "General" << false;
    }
    void preselection()
    {
        QFETCH(QString, tree);
        QFETCH(ItemType, kind);
        QFETCH(QString, text);
        QFETCH(CaretPosition, position);
        QFETCH(QString, preselected);
        QFETCH(bool, insertFirst);
        TestDocument document;
        TreeNotation::build(document, document.root(), tree);
        BaseItem *item = itemOfKind(document, kind, text);
        // If the lookup fails, the message shows the tree that was really built from the notation.
        QVERIFY2(item, qPrintable(TreeNotation::describeChildren(*document.root())));
        const InsertorOptions found = Insertor::optionsFor(shipped(QStringLiteral("Screenplay"))->items, *item, position);
        // Checked before the next line reads the value, since the index is optional and is empty
        // when there are no options.
        QVERIFY(found.preselected);
        QCOMPARE(found.options[std::size_t(*found.preselected)].title, preselected);
        QCOMPARE(found.insertFirst, insertFirst);
    }

    // Uses a template with acts, so that what is left out can be told from what stays. The titles
    // are compared as a whole list, which also fixes their order as that of the template.
    void theOptionsFollowTheTemplate()
    {
        TestDocument document(QStringLiteral("Screenplay with Acts"));
        TreeNotation::build(document, document.root(), QStringLiteral("S(G:text)"));
        BaseItem *item = itemOfKind(document, ItemType::general, QStringLiteral("text"));
        const InsertorOptions found =
            Insertor::optionsFor(shipped(QStringLiteral("Screenplay with Acts"))->items, *item, CaretPosition::after);
        // The hidden act and the containers are left out; the act line stays.
        QCOMPARE(titles(found.options), QStringList({"ActInfo", "IntExt", "General", "Character", "Parenthetical",
                                                     "Dialogue", "Transition", "Shot", "Dual Dialogue", "Figure",
                                                     "Title"}));
        // Index 3 is safe to read because the comparison above has already shown "Character" in
        // that place.
        const InsertorOption &character = found.options[3];
        QCOMPARE(character.shortcut, std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(character.type, ItemType::persona);
        QCOMPARE(character.templateName, QStringLiteral("Character"));
        QVERIFY(!character.skip);
        QCOMPARE(character.detail, QStringLiteral("Character cue: the name of the one who speaks"));
        QCOMPARE(character.description(), QStringLiteral("Character : persona"));
    }

    // The first three items each fail for a different reason: one is hidden, one is an act and one
    // extends a kind that does not exist. Only "Speech" is left.
    void hiddenItemsActsAndUnknownKindsAreLeftOut()
    {
        TestDocument document;
        TreeNotation::build(document, document.root(), QStringLiteral("S(G:text)"));
        BaseItem *item = itemOfKind(document, ItemType::general, QStringLiteral("text"));
        const QList<std::shared_ptr<TemplateItem>> items{
            std::make_shared<TemplateItem>(QStringLiteral("Hidden"), QStringLiteral("General"), true),
            std::make_shared<TemplateItem>(QStringLiteral("Curtain"), QStringLiteral("Act"), false),
            std::make_shared<TemplateItem>(QStringLiteral("Odd"), QStringLiteral("NoSuchKind"), false),
            std::make_shared<TemplateItem>(QStringLiteral("Speech"), QStringLiteral("Dialogue"), false)};
        const InsertorOptions found = Insertor::optionsFor(items, *item, CaretPosition::after);
        QCOMPARE(titles(found.options), QStringList({"Speech"}));
        // Nothing applies to general text here: the first option is taken.
        QCOMPARE(found.preselected, std::optional<int>(0));
    }

    // With no options there is no first one to fall back on, so the preselection stays empty and
    // does not become 0.
    void anEmptyTemplateOffersNothing()
    {
        TestDocument document;
        TreeNotation::build(document, document.root(), QStringLiteral("S(G:text)"));
        const InsertorOptions found =
            Insertor::optionsFor({}, *itemOfKind(document, ItemType::general, QStringLiteral("text")), CaretPosition::after);
        QVERIFY(found.options.empty());
        QVERIFY(!found.preselected);
    }

    void everyVisibleItemOfTheShippedTemplatesHasItsHelpText()
    {
        TestDocument document;
        TreeNotation::build(document, document.root(), QStringLiteral("S(G:text)"));
        BaseItem *item = itemOfKind(document, ItemType::general, QStringLiteral("text"));
        // Counts the options looked at, so that the test cannot pass merely because the loops
        // found nothing.
        int seen = 0;
        for (const std::shared_ptr<Template> &each : TestDocument::shippedTemplates()) {
            for (const InsertorOption &option : Insertor::optionsFor(each->items, *item, CaretPosition::after).options) {
                ++seen;
                // An empty text and one that begins with "¿" both count as missing help. The
                // message names the template and the item, since the loops cover many.
                QVERIFY2(!option.detail.isEmpty() && !option.detail.startsWith(u'¿'),
                         qPrintable(each->name + QStringLiteral(": ") + option.title + QStringLiteral(" → ")
                                    + option.detail));
            }
        }
        QVERIFY(seen > 0);
        // The key is the name in upper case with the blank turned into an underscore, after the
        // common prefix.
        QCOMPARE(Insertor::helpKey(QStringLiteral("Dual Dialogue")), QStringLiteral("INSERTOR_HELP_DUAL_DIALOGUE"));
    }

    // The width is 60 plus the widest title at 15 points, but at least 167, which also holds for
    // no options and for a short title such as "Shot".
    void theWidthFollowsTheWidestTitle()
    {
        QCOMPARE(InsertorPopup::popOverWidth({}), 167.0);
        InsertorOption shortOne;
        shortOne.title = QStringLiteral("Shot");
        QCOMPARE(InsertorPopup::popOverWidth({shortOne}), 167.0);
        InsertorOption longOne;
        longOne.title = QStringLiteral("An Unusually Long Template Item Name");
        // The localized name is measured and not the raw title, because the width has to fit the
        // text as it is shown.
        const qreal expected = 60 + measured(locDirectlyItemName(longOne.title), 15);
        // Without this the comparison below could pass on the minimum alone.
        QVERIFY(expected > 167);
        QCOMPARE(InsertorPopup::popOverWidth({shortOne, longOne}), expected);
    }

    // The height is 10 above the rows, 23 for each row, the tallest help text and 21 below. For
    // three rows that is 10 + 69 + 21 = 100 plus the help text.
    void theHeightHasARowPerOptionAndTheTallestHelpText()
    {
        std::vector<InsertorOption> options(3);
        options[0].title = QStringLiteral("General");
        options[0].detail = QStringLiteral("Short");
        options[1].title = QStringLiteral("Dialogue");
        options[1].detail = QStringLiteral("A help text long enough to wrap over more than one line at one hundred and "
                                           "fifty points, and then some more words");
        options[2].title = QStringLiteral("Title");
        InsertorView view;
        view.create(options, 1);
        QCOMPARE(view.selectedOption, 1);
        // The expected room for the help text: its height when wrapped to a width of 150, plus 3,
        // and never less than 10. Only the long text of option 1 is measured, as "Short" takes one
        // line and the third option has none.
        const qreal tallest = std::max<qreal>(
            10, QFontMetricsF(Font::systemFont(10).toQFont(), pointsPaintDevice())
                        .boundingRect(QRectF(0, 0, 150, 1000), Qt::AlignHCenter | Qt::TextWordWrap, options[1].detail)
                        .height()
                    + 3);
        // Makes sure the text really wraps, so that the sum tests more than the minimum of 10.
        QVERIFY(tallest > 20);
        QCOMPARE(view.calculateHeight(), 10 + 23 * 3 + tallest + 21);
        QCOMPARE(view.comHeight, tallest);
        // Row 1 starts one row height below the top margin, raised by 5: 10 + 23 - 5 = 28.
        QCOMPARE(view.options[1].rect, QRectF(0, 10 + 23 - 5, 250, 23));
        // A row with room after it takes 17 points more; the help text's room never shrinks.
        options[0].skip = true;
        // Removes the longest help text to show that its room is kept: `tallest` was worked out
        // before this and still appears in the last sum.
        options[1].detail.clear();
        // Created again without a preselection: the row selected before, 1, stays selected.
        view.create(options, std::nullopt);
        QCOMPARE(view.selectedOption, 1);
        // With the 17 for the one row that has skip set, the fixed part grows from 100 to 117.
        QCOMPARE(view.calculateHeight(), 10 + 23 * 3 + 17 + tallest + 21);
    }
};

STORVANE_QTEST(InsertorOptionsTest)

#include "InsertorOptionsTest.moc"
