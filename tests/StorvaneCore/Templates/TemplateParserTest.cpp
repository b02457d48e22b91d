/*
 * Tests the template language from source text to finished templates. The event tests send text
 * through ParserBridge to a receiver that writes down the grammar events, which pins their order.
 * The other tests run TemplateParser and look at its result, its diagnostics and the fields of the
 * templates it holds. Their helpers build on each other: onlyItem() wraps one item in a template
 * and calls parseValid(), which runs a QuietParser and hands out its templates. A table of faulty
 * texts pairs each text with the line that must be reported.
 */
#include "Templates/ParserBridge.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/TemplateParser.h"

#include "support/ResultMessages.h"

#include <QByteArrayList>
#include <QStringList>

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace {

// Records the events of the grammar as "Rule kind value", "Pop name" and "Error line".
class EventTrace : public TemplateEventReceiver
{
public:
    // Both values go into one arg() call, which fills the two places in a single pass. With
    // chained calls, a kind that held %2 would itself be expanded.
    void rule(const QString &kind, const QString &value) override { events << QStringLiteral("Rule %1 %2").arg(kind, value); }
    void pop(const QString &name) override { events << QStringLiteral("Pop ") + name; }
    void error(const QString &lineNumber) override { events << QStringLiteral("Error ") + lineNumber; }

    QStringList events;
};

// The empty callback drops the diagnostic lines, so the returned list holds grammar events only
// and a message about an unknown character can't upset a comparison.
QStringList trace(const QString &text)
{
    EventTrace receiver;
    ParserBridge::parse(receiver, text, [](const QByteArray &) {});
    return receiver.events;
}

// A parser whose diagnostics are collected instead of printed.
struct QuietParser
{
    // The callback holds the address of this object, so a QuietParser has to stay where it was
    // built; in a copy, lines would still go to the first object's list. The tests therefore keep
    // it as a local variable.
    QuietParser() { parser.setDiagnostics([this](const QByteArray &line) { diagnostics << line; }); }

    TemplateParser parser;
    QByteArrayList diagnostics;
};

// Parses a text that must be valid and answers its templates.
QList<std::shared_ptr<Template>> parseValid(const QString &text)
{
    // The check is an EXPECT because ASSERT can only be used in functions that return void. After
    // a failure the caller still gets the templates that were parsed, possibly none, so it has to
    // check the size before it indexes. The shared pointers keep the templates alive after the
    // local parser is gone.
    QuietParser quiet;
    const Result<void, Failure> parsed = quiet.parser.parse(text);
    EXPECT_TRUE(parsed.ok()) << failureMessage(parsed).toStdString() << " in:\n" << text.toStdString();
    return quiet.parser.templates();
}

// The first defined item (after the two hidden ones) of the only template of the text.
std::shared_ptr<TemplateItem> onlyItem(const QString &itemText)
{
    const auto templates = parseValid(QStringLiteral("template T {\n") + itemText + QStringLiteral("\n}\n"));
    if (templates.size() != 1 || templates.first()->items.size() != 3) {
        ADD_FAILURE() << "expected one template with one defined item: " << itemText.toStdString();
        // A blank item instead of a null pointer lets callers dereference the answer at once; the
        // failure is already recorded, and their own checks may then fail as well.
        return std::make_shared<TemplateItem>();
    }
    return templates.first()->items.at(2);
}

// A literal is passed on with its quotes, while keywords, braces and the colon leave no event of
// their own. A Pop comes after the values it closes over: the name, style and size of the font are
// reported first, then "Pop font", and "Pop item" follows only after the item's last property.
TEST(TemplateParserEvents, ItemWithNameKindAndFontInSourceOrder)
{
    EXPECT_EQ(trace(QStringLiteral("template T { item \"Heading\" : IntExt { font Courier bold 12 } }")),
              QStringList({"Rule word T", "Pop template_name", "Rule literal \"Heading\"", "Pop item_name",
                           "Rule item_type IntExt", "Rule word Courier", "Rule style bold", "Rule number 12",
                           "Pop font", "Pop item", "Pop template"}));
}

// Some event names differ from the keywords: spaceBefore ends in "Pop space", and top in "Pop
// gtop". An item without a colon ends in "Pop short_item" even when it has a block, as Act does
// here, and its word is reported as an item_type, not as a name. Flags such as hidden give a Pop
// with no Rule before it.
TEST(TemplateParserEvents, EveryConstructOfTheLanguage)
{
    const QString text = QStringLiteral(
        "book template \"A B\" 2.5 {\n"
        "  geometry { top 36 left 1.5 right 2 bottom 3 }\n"
        "  item Dialogue\n"
        "  item Act { hidden }\n"
        "  item Scheme : General { spaceAfter 1 spaceBefore 2 margins 1.5 2 font \"X Y\" italic underlined\n"
        "    hidden alignment justified spacing \"1.5\" shortcut s description \"d\" color red uppercase\n"
        "    startsNewPage startsAct noIntExt followedBy Next endsAct }\n"
        "}\n");
    EXPECT_EQ(trace(text),
              QStringList({"Rule literal \"A B\"", "Pop template_name", "Rule float 2.5", "Pop fixture",
                           "Rule number 36", "Pop gtop", "Rule float 1.5", "Pop gleft", "Rule number 2", "Pop gright",
                           "Rule number 3", "Pop gbottom", "Pop geometry",
                           "Rule item_type Dialogue", "Pop short_item",
                           "Rule item_type Act", "Pop hidden", "Pop short_item",
                           "Rule word Scheme", "Pop item_name", "Rule item_type General",
                           "Rule number 1", "Pop spaceAfter", "Rule number 2", "Pop space",
                           "Rule float 1.5", "Rule number 2", "Pop margins",
                           "Rule literal \"X Y\"", "Rule style italic", "Rule style underlined", "Pop font",
                           "Pop hidden", "Rule word justified", "Pop alignment", "Rule literal \"1.5\"", "Pop spacing",
                           "Rule word s", "Pop shortcut", "Rule literal \"d\"", "Pop description",
                           "Rule word red", "Pop color", "Pop uppercase", "Pop startsNewPage", "Pop startsAct",
                           "Pop noIntExt", "Rule word Next", "Pop followedBy", "Pop endsAct", "Pop item",
                           "Pop booktemplate"}));
}

TEST(TemplateParserEvents, ConstructsCompleteBeforeTheErrorOfTheNextToken)
{
    // A font without size and an item without block are complete when the next token cannot extend
    // them; the error follows.
    EXPECT_EQ(trace(QStringLiteral("template T {\n item General { font Courier\n * } }")),
              QStringList({"Rule word T", "Pop template_name", "Rule item_type General", "Rule word Courier",
                           "Pop font", "Error 3"}));
    // The plus sign can't start a block, so the short item is popped first and the error comes
    // next. Nothing follows an error: the open template gets no "Pop template".
    EXPECT_EQ(trace(QStringLiteral("template T { item General +")),
              QStringList({"Rule word T", "Pop template_name", "Rule item_type General", "Pop short_item", "Error 1"}));
}

// One faulty text and the line its error must name; the name becomes part of the test's name.
struct ErrorCase
{
    const char *name;
    const char *text;
    // Counted from 1, at the end of the offending token and not at its start.
    qint64 line;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter;
// otherwise it would print the bytes of the struct.
void PrintTo(const ErrorCase &errorCase, std::ostream *out)
{
    *out << errorCase.name;
}

// Holds no state of its own; it only gives the parameter type to the tests and ties them to the
// table below.
class TemplateParserErrors : public testing::TestWithParam<ErrorCase>
{
};

// The same line has to come out in three ways: in the failure message, from lineNumberWithError()
// and in a diagnostic. The diagnostic has a colon after "line" and ends in a line feed, the
// failure message has neither.
TEST_P(TemplateParserErrors, ReportTheLineOfTheOffendingToken)
{
    QuietParser quiet;
    const Result<void, Failure> parsed = quiet.parser.parse(QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(parsed.ok());
    const QString line = QString::number(GetParam().line);
    EXPECT_EQ(failureMessage(parsed), QStringLiteral("Error at line ") + line);
    EXPECT_EQ(quiet.parser.lineNumberWithError(), GetParam().line);
    // Looks for one whole entry instead of comparing the list, because unknown characters add
    // entries of their own. The case with a number sign after a blank, for example, also yields a
    // message for that sign.
    EXPECT_TRUE(quiet.diagnostics.contains("Error at line: " + line.toUtf8() + '\n'))
        << quiet.diagnostics.join().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateParserErrors,
    testing::Values(
        ErrorCase{"AsteriskAlone", "*", 1},
        ErrorCase{"AsteriskInItem", "template T {\n item General {\n  font X *\n }\n}\n", 3},
        ErrorCase{"MissingClosingBrace", "template T {\n item General\n", 3},
        ErrorCase{"EndOfTextAfterBlankLines", "template T {\n\n\n\n", 5},
        ErrorCase{"EndOfTextOnFirstLine", "template T {", 1},
        ErrorCase{"EndOfTextAfterComment", "template T {\n# not closed\n", 3},
        ErrorCase{"KeywordAsName", "template T {\n item left : General { }\n}", 2},
        ErrorCase{"ItemKindAsName", "template T {\n item Scene : General { }\n}", 2},
        ErrorCase{"WordAsKind", "template T {\n item \"X\" :\n Unknown { }\n}", 3},
        ErrorCase{"NumberAsSpacing", "template T { item General {\n spacing 2 } }", 2},
        ErrorCase{"OffendingLiteralEndsOnLaterLine", "template T {\n\"a\nb\nc\" }", 4},
        ErrorCase{"NumberSignAfterBlank", "template T {\n #comment\n}", 2},
        ErrorCase{"BookWithoutTemplate", "book\n\nitem", 3},
        ErrorCase{"GeometryInsideItem", "template T { item General { geometry { } } }", 1},
        ErrorCase{"ItemPropertyInGeometry", "template T { geometry { hidden } }", 1},
        ErrorCase{"CarriageReturnsAreSkippedButLinesCount", "template T {\r\n item General\r\n *\r\n}", 3},
        ErrorCase{"TemplateWithoutName", "template { }", 1},
        ErrorCase{"StrayAfterCompleteTemplate", "template T { }\n(", 2}),
    [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST(TemplateParser, EmptyTextsAndCommentsGiveNoTemplates)
{
    // Each comment here starts its line and ends in a line feed; without both, its number sign
    // would be an unknown character and its words would reach the grammar.
    for (const char *text : {"", "   \n\t\n", "# one\n# two\n\n#three\n"}) {
        QuietParser quiet;
        const Result<void, Failure> parsed = quiet.parser.parse(QString::fromUtf8(text));
        EXPECT_TRUE(parsed.ok()) << text;
        EXPECT_TRUE(quiet.parser.templates().isEmpty()) << text;
        EXPECT_TRUE(failureMessage(parsed).isEmpty()) << text;
        EXPECT_TRUE(quiet.diagnostics.isEmpty()) << text;
    }
}

TEST(TemplateParser, CarriageReturnLineEndsParseLikeLineFeedsWithOneMessageEach)
{
    // Has four lines, the last one a comment, so the converted text holds four carriage returns.
    const QString lf = QStringLiteral("template T {\n item General { font X 12 }\n}\n# closing words\n");
    QString crlf = lf;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    QuietParser quiet;
    const Result<void, Failure> parsed = quiet.parser.parse(crlf);
    // The streamed part is evaluated only when the check fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(parsed.ok()) << parsed.error().message().toStdString();
    // The "\r\n" in the message is the unknown byte followed by the line feed that ends every
    // message. Three of the four carriage returns stand outside the comment and are reported; the
    // fourth is swallowed with the comment.
    EXPECT_EQ(quiet.diagnostics, QByteArrayList(3, "Unknown character \r\n")) << "a comment holds its carriage return";
    const auto viaCrlf = quiet.parser.templates();
    const auto viaLf = parseValid(lf);
    ASSERT_EQ(viaCrlf.size(), 1);
    ASSERT_EQ(viaLf.size(), 1);
    // The last item is the defined one, General; equal descriptions show that the skipped carriage
    // returns left no mark on it.
    EXPECT_EQ(viaCrlf.first()->items.last()->description(), viaLf.first()->items.last()->description());
}

TEST(TemplateParser, TextEndsAtTheFirstZeroCharacter)
{
    // The asterisks after the zero character would be a syntax error if they were read, so a valid
    // parse proves that reading stopped before them.
    QString text = QStringLiteral("template A { }");
    text += QChar(0);
    text += QStringLiteral(" *** not read");
    const auto templates = parseValid(text);
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first()->name, QStringLiteral("A"));
}

TEST(TemplateParser, TemplatesBeforeAnErrorStay)
{
    QuietParser quiet;
    const Result<void, Failure> parsed = quiet.parser.parse(QStringLiteral("template A { item General }\ntemplate B {\n item *"));
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(failureMessage(parsed), QStringLiteral("Error at line 3"));
    ASSERT_EQ(quiet.parser.templates().size(), 1);
    EXPECT_EQ(quiet.parser.templates().first()->name, QStringLiteral("A"));
}

TEST(TemplateParser, EachParseCountsLinesFromItsOwnStart)
{
    const QString text = QStringLiteral("\n\ntemplate T {\n*");
    for (int run = 0; run < 2; ++run) {
        QuietParser quiet;
        const Result<void, Failure> parsed = quiet.parser.parse(text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(failureMessage(parsed), QStringLiteral("Error at line 4")) << "run " << run;
    }
}

TEST(TemplateParser, TemplatesKeepNameFixtureBookFlagAndOwnGeometryAndItems)
{
    const auto templates = parseValid(QStringLiteral("template \"First One\" 3.9 {\n"
                                                     "  geometry { top 36 left 1.5 }\n"
                                                     "  item General\n"
                                                     "}\n"
                                                     "book template Second {\n"
                                                     "  geometry { }\n"
                                                     "}\n"
                                                     "template Third 7 { }\n"
                                                     "template Fourth { item Dialogue }\n"));
    // An ASSERT, because the lines below index the list and reading past its end is not allowed.
    ASSERT_EQ(templates.size(), 4);
    const auto &first = *templates.at(0);
    EXPECT_EQ(first.name, QStringLiteral("First One"));
    // The fraction is cut off and not rounded: 3.9 becomes 3.
    EXPECT_EQ(first.fixture, 3);
    EXPECT_FALSE(first.isBook);
    // Left comes first and top third. The two sides that the text doesn't set keep their default
    // of 70.
    EXPECT_EQ(first.geometry, (GeometryItem{1.5, 70, 36, 70}));
    ASSERT_EQ(first.items.size(), 3);
    // The two hidden items stand in front of the defined ones in this fixed order, which
    // onlyItem() relies on.
    EXPECT_EQ(first.items.at(0)->name, QStringLiteral("SceneContainer"));
    EXPECT_EQ(first.items.at(1)->name, QStringLiteral("RootContainer"));
    EXPECT_EQ(first.items.at(2)->name, QStringLiteral("General"));

    const auto &second = *templates.at(1);
    EXPECT_EQ(second.name, QStringLiteral("Second"));
    EXPECT_EQ(second.fixture, 0);
    EXPECT_TRUE(second.isBook);
    // An empty geometry block gives the same defaults as no block at all, as the third template
    // shows further down. The 1.5 and 36 of the first template must not carry over.
    EXPECT_EQ(second.geometry, GeometryItem());
    EXPECT_EQ(second.items.size(), 2) << "no items carried over from the first template";

    EXPECT_EQ(templates.at(2)->fixture, 7);
    EXPECT_EQ(templates.at(2)->geometry, GeometryItem());
    EXPECT_EQ(templates.at(3)->fixture, 0) << "the fixture is reset after each template";
    ASSERT_EQ(templates.at(3)->items.size(), 3);
    EXPECT_EQ(templates.at(3)->items.at(2)->name, QStringLiteral("Dialogue"));
}

TEST(TemplateParser, NumbersBeyondTheirRangeAreClamped)
{
    // A single arg() call fills both uses of %1 with the same 400 nines.
    const auto templates = parseValid(QStringLiteral("template Big 99999999999999999999999999999999 { }\n"
                                                     "template Huge %1 { geometry { top %1 } }\n"
                                                     "template Tiny 0.%21 { }\n")
                                          .arg(QString(400, QLatin1Char('9')), QString(60, QLatin1Char('0'))));
    ASSERT_EQ(templates.size(), 3);
    // The digits are far beyond the largest qint64, about 9.2e18, and must end at that limit
    // instead of wrapping round or failing the parse.
    EXPECT_EQ(templates.at(0)->fixture, std::numeric_limits<qint64>::max());
    EXPECT_EQ(templates.at(1)->fixture, std::numeric_limits<qint64>::max());
    // 400 nines exceed even the largest double, about 1.8e308. Geometry stops at the largest float
    // although the value is compared as a double.
    EXPECT_EQ(templates.at(1)->geometry->top, double(FLT_MAX));
    EXPECT_EQ(templates.at(2)->fixture, 0);
}

TEST(TemplateParserItems, ShortItemHasTheKindAsNameAndAllDefaults)
{
    const auto item = onlyItem(QStringLiteral("item Dialogue"));
    // The defaults come from the constructor and are not listed here, so a changed default needs
    // no change in this test.
    TemplateItem expected(QStringLiteral("Dialogue"), QStringLiteral("Dialogue"), false);
    EXPECT_EQ(item->description(), expected.description());
}

// The outer quotes are removed but escapes are not resolved: a\"b keeps its backslash and is four
// characters long. Quotes also allow names that are rejected as bare words, such as Scene and
// left, which the error table covers.
TEST(TemplateParserItems, LiteralNamesKeepBackslashesAndLineFeeds)
{
    EXPECT_EQ(onlyItem(QStringLiteral("item \"a\\\"b\" : General { }"))->name, QStringLiteral("a\\\"b"));
    EXPECT_EQ(onlyItem(QStringLiteral("item \"two\nlines\" : General { }"))->name, QStringLiteral("two\nlines"));
    EXPECT_EQ(onlyItem(QStringLiteral("item \"Scene\" : General { }"))->name, QStringLiteral("Scene"));
    EXPECT_EQ(onlyItem(QStringLiteral("item \"left\" : General { }"))->name, QStringLiteral("left"));
}

TEST(TemplateParserItems, EveryPropertySetsItsField)
{
    const auto item = onlyItem(QStringLiteral(
        "item \"Scene Heading\" : IntExt {\n"
        "  spaceAfter 6 spaceBefore 24.5 margins 1.5 1 font \"Courier New\" bold underlined 12\n"
        "  hidden alignment center spacing \"1.2\" shortcut h description \"ignored\" color blue uppercase\n"
        "  startsNewPage startsAct noIntExt followedBy Action endsAct\n"
        "}"));
    EXPECT_EQ(item->name, QStringLiteral("Scene Heading"));
    EXPECT_EQ(item->extends, QStringLiteral("IntExt"));
    // The numbers of this test have exact binary forms, so comparing floats for equality is
    // reliable.
    EXPECT_EQ(item->spaceAfter, 6.0f);
    EXPECT_EQ(item->spaceBefore, 24.5f);
    EXPECT_EQ(item->left, 1.5f);
    EXPECT_EQ(item->right, 1.0f);
    EXPECT_EQ(item->font, QStringLiteral("Courier New"));
    EXPECT_EQ(item->styles, QStringList({"bold", "underlined"}));
    EXPECT_EQ(item->fontSize, 12.0f);
    EXPECT_TRUE(item->hidden);
    EXPECT_EQ(item->alignment, QStringLiteral("center"));
    // The field holds a code and not the factor itself: "1.2" is stored as 1. SpacingTable lists
    // the others.
    EXPECT_EQ(item->spacing, 1);
    EXPECT_EQ(item->shortcut, QStringLiteral("h"));
    EXPECT_EQ(item->color, QColor::fromRgbF(0, 0, 1));
    EXPECT_TRUE(item->uppercased);
    EXPECT_TRUE(item->startsNewPage);
    EXPECT_TRUE(item->startsAct);
    // The one flag that works the other way round: noIntExt clears the field.
    EXPECT_FALSE(item->hasIntExt);
    EXPECT_EQ(item->followedBy, QStringLiteral("Action"));
    EXPECT_TRUE(item->endsAct);
}

TEST(TemplateParserItems, FontSizeOnlyWhenGivenAndLaterFontsReplaceFontAndStyles)
{
    auto item = onlyItem(QStringLiteral("item General { font Courier bold italic }"));
    EXPECT_EQ(item->font, QStringLiteral("Courier"));
    EXPECT_EQ(item->styles, QStringList({"bold", "italic"}));
    // A missing size stays an empty optional, which a reader of the item can tell from a size that
    // was given.
    EXPECT_FALSE(item->fontSize.has_value());

    item = onlyItem(QStringLiteral("item General { font Courier 10 }"));
    EXPECT_TRUE(item->styles.isEmpty());
    EXPECT_EQ(item->fontSize, 10.0f);

    // The second font drops bold as well as Courier, since styles are replaced as a whole and not
    // added up.
    item = onlyItem(QStringLiteral("item General { font Courier bold 14 font Charter italic }"));
    EXPECT_EQ(item->font, QStringLiteral("Charter"));
    EXPECT_EQ(item->styles, QStringList({"italic"}));
    EXPECT_EQ(item->fontSize, 14.0f) << "a font without size keeps the earlier size";

    // Here the second font has a size but no style, so the style list ends up empty and 14 gives
    // way to 9.
    item = onlyItem(QStringLiteral("item General { font Courier bold 14 font Charter 9 }"));
    EXPECT_TRUE(item->styles.isEmpty());
    EXPECT_EQ(item->fontSize, 9.0f);
}

TEST(TemplateParserItems, LaterPropertiesOverwriteEarlierOnes)
{
    const auto item = onlyItem(QStringLiteral("item General { spaceBefore 3 margins 1 2 spaceBefore 4 margins 5 6 "
                                              "alignment left alignment right color red color nope }"));
    EXPECT_EQ(item->spaceBefore, 4.0f);
    EXPECT_EQ(item->left, 5.0f);
    EXPECT_EQ(item->right, 6.0f);
    EXPECT_EQ(item->alignment, QStringLiteral("right"));
    // An unknown colour name sets black; it does not leave the earlier red in place.
    EXPECT_EQ(item->color, QColor(0, 0, 0));
}

TEST(TemplateParserItems, SpacingTable)
{
    // "1.2" and "1.5" count only in that exact spelling, so "1.50" gives 0. Two is accepted as a
    // whole number, which lets "02" and "+2" through but not "2.0" or a leading blank. Whatever
    // isn't recognised gives 0 without an error. The values are literals or words because the
    // grammar rejects a bare number after spacing.
    const std::pair<const char *, qint64> cases[] = {
        {"\"1.2\"", 1}, {"\"1.5\"", 2}, {"\"2\"", 3},   {"\"02\"", 3},    {"\"+2\"", 3},
        {"\"2.0\"", 0}, {"\"1.50\"", 0}, {"double", 0}, {"\"-2\"", 0},    {"\" 2\"", 0},
        {"\"\"", 0},    {"\"20\"", 0},   {"\"1\"", 0},  {"x1", 0},
    };
    for (const auto &[value, spacing] : cases) {
        EXPECT_EQ(onlyItem(QStringLiteral("item General { spacing %1 }").arg(QLatin1String(value)))->spacing, spacing)
            << value;
    }
}

TEST(TemplateParserItems, ColourNames)
{
    // Names must match exactly, including case: "Red" and "red " with its trailing blank both fall
    // back to black. The blank survives because it stands inside a quoted literal.
    const std::pair<const char *, QColor> cases[] = {
        {"red", QColor::fromRgbF(1, 0, 0)},          {"blue", QColor::fromRgbF(0, 0, 1)},
        {"purple", QColor::fromRgbF(0.5, 0, 0.5)},   {"brown", QColor::fromRgbF(0.6f, 0.4f, 0.2f)},
        {"cyan", QColor::fromRgbF(0, 1, 1)},         {"green", QColor::fromRgbF(0, 1, 0)},
        {"gray", QColor::fromRgbF(0.5, 0.5, 0.5)},   {"yellow", QColor::fromRgbF(1, 1, 0)},
        {"white", QColor::fromRgbF(1, 1, 1)},        {"magenta", QColor::fromRgbF(1, 0, 1)},
        {"orange", QColor::fromRgbF(1, 0.5, 0)},     {"black", QColor(0, 0, 0)},
        {"Red", QColor(0, 0, 0)},                    {"\"red \"", QColor(0, 0, 0)},
    };
    for (const auto &[name, color] : cases) {
        EXPECT_EQ(onlyItem(QStringLiteral("item General { color %1 }").arg(QLatin1String(name)))->color, color) << name;
    }
}

} // namespace
