/*
 * Pins down the HTML and CSS text that Reporter produces, mostly by comparing whole strings or by
 * running tables of cases. The row and section tests cover how elements are split into lines, how
 * wide the cells are and what gets escaped. The pluralize tests use FakeDocument merely to say
 * whether the document is a book. For the stylesheet, one test fixes the full text of the plain
 * light sheet, and another filters the sheet down to its font size and palette colours, so that
 * the combinations can be checked without repeating the whole text.
 */
#include "ReportFixture.h"

#include "Services/Localization.h"
#include "Reports/Reporter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Kind = FakeDocument::Kind;

// Makes short distinct cell names: cells(3) gives "e1,e2,e3", which the caller splits again.
QString cells(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(QStringLiteral("e%1").arg(i));
    return result.join(u',');
}

// GoogleTest prints a std::string as readable text when a comparison fails.
std::string text(const QString &string)
{
    return string.toStdString();
}

// The variable declarations of a stylesheet: the font size and every palette colour, one a line, in
// the order of the sheet.
QString variableDeclarations(const QString &css)
{
    // These belong to the ins and del rules and are the same in the light and dark sheets, so they
    // are left out of the result.
    static const QStringList fixedColours = {QStringLiteral("#d4fcbc"), QStringLiteral("#fbb6c2"), QStringLiteral("#555")};
    QStringList result;
    QString selector;
    for (const QString &line : css.split(u'\n')) {
        // A rule's opening line sets the selector for the declarations that follow, so equal
        // declarations in different rules stay apart. "html, table  {" becomes "html, table" once
        // the brace and the spaces are dropped.
        if (line.endsWith(u'{'))
            selector = line.chopped(1).trimmed();
        // Palette colours are recognised by their "#", so a named colour such as blue is not
        // picked up.
        const bool colour = line.contains(u'#')
                            && std::none_of(fixedColours.begin(), fixedColours.end(),
                                            [&](const QString &fixed) { return line.contains(fixed); });
        // Only the base size is given in px; "font-size:1.5rem;" in the h2 rule does not end in
        // "px;" and is skipped.
        if (colour || (line.startsWith(QStringLiteral("font-size:")) && line.endsWith(QStringLiteral("px;"))))
            result.append(selector + QStringLiteral(" ") + line);
    }
    return result.join(u'\n');
}

} // namespace

TEST(Reporter, RowsAlternateByTheCountersParity)
{
    // The class counts from one while the counter starts at zero, so counter 0 is the first, odd
    // row. The -1 case matters because -1 % 2 is -1 in C++: a test for a remainder of 1 would put
    // it in the wrong class.
    const struct
    {
        int odd;
        const char *expected;
    } cases[] = {
        {0, "<div class=odd_row>x</div>"},
        {1, "<div class=even_row>x</div>"},
        {2, "<div class=odd_row>x</div>"},
        {7, "<div class=even_row>x</div>"},
        {-1, "<div class=even_row>x</div>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(row(QStringLiteral("x"), c.odd), QString::fromLatin1(c.expected)) << c.odd;
}

TEST(Reporter, TheBaseReportIsNotImplemented)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    EXPECT_EQ(reporter.report(), QStringLiteral("Not implemented"));
}

TEST(Reporter, GenericSectionLaysOutCellsInRowsOfColumns)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    const QList<int> five = {1, 2, 3, 4, 5};
    const QString section = reporter.genericSection<int>(QStringLiteral("Cast"), 3, five, 2, [](const int &n) {
        return QStringLiteral("<b>%1</b>").arg(n);
    });
    // Each cell takes 100 / 2 = 50.0 percent, including the lone cell of the last line, which is
    // not stretched to fill it.
    const QString cell = QStringLiteral("<div style='flex:0 0 auto;margin:auto 0 auto 0;width:50.0%;'>");
    const auto line = [&](std::initializer_list<int> numbers, const char *title) {
        QString inner = QStringLiteral("<div style='display:flex;'>\n");
        for (int n : numbers)
            inner += cell + QStringLiteral("<b>%1</b></div>\n").arg(n);
        inner += QStringLiteral("</div>\n");
        // Counter 3 is odd, so each line is an even_row; the lines of one section share a class
        // rather than alternate. Lines after the first keep an empty heading, so the cells stay in
        // the second column.
        return QStringLiteral("<div class=even_row><div class=\"column1 section\"><h3>") + QString::fromLatin1(title)
               + QStringLiteral("</h3></div>\n<div class=column2 >") + inner + QStringLiteral("</div></div>");
    };
    EXPECT_EQ(text(section), text(line({1, 2}, "Cast") + line({3, 4}, "") + line({5}, "")));
}

// Checks how many lines and what cell width come out of each element and column count. The lines
// are the quotient rounded up, so 5 elements in 2 columns need 3. The width depends on the columns
// alone: 2 elements in 7 columns still get 100 / 7 = 14.285714 percent each. The digits are those
// of single precision, as 33.333332 for 100 / 3 shows. No elements, or a column count of zero or
// less, gives an empty string.
TEST(Reporter, GenericSectionTable)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    const struct
    {
        int count;
        int cols;
        int rows; // 0: the empty string
        const char *width;
    } cases[] = {
        {5, 2, 3, "50.0"}, {5, 1, 5, "100.0"}, {3, 3, 1, "33.333332"}, {8, 4, 2, "25.0"},
        {2, 7, 1, "14.285714"}, {1, 8, 1, "12.5"}, {0, 2, 0, ""}, {3, 0, 0, ""}, {3, -2, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " elements, " << c.cols << " columns");
        // Splitting an empty string would give a list with one empty element, so the case of zero
        // elements needs a list of its own.
        const QStringList elements = c.count ? cells(c.count).split(u',') : QStringList();
        // Without a callback the strings themselves become the cells.
        const QString section = reporter.genericSection(QStringLiteral("Title"), 0, elements, c.cols);
        if (c.rows == 0) {
            EXPECT_EQ(section, QString());
            continue;
        }
        // Counter 0 makes each line an odd_row, so counting that class counts the lines.
        EXPECT_EQ(section.count(QStringLiteral("<div class=odd_row>")), c.rows);
        EXPECT_EQ(section.count(QStringLiteral("<h3>Title</h3>")), 1);
        // The pattern runs from "width:" to the end of the tag, so a longer number that merely
        // starts with the same digits does not match.
        EXPECT_EQ(section.count(QStringLiteral("width:") + QString::fromLatin1(c.width) + QStringLiteral("%;'>")),
                  c.count);
        for (const QString &element : elements)
            EXPECT_TRUE(section.contains(QStringLiteral("%;'>") + element + QStringLiteral("</div>"))) << text(element);
    }
}

// The title is plain text, so "&" and "<" are replaced while ">" stays. Cells are taken as
// finished HTML, which leaves it to the caller to escape any plain text in them.
TEST(Reporter, GenericSectionEscapesItsTitleButNotItsCells)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    const QString section = reporter.genericSection(QStringLiteral("<script>alert(1)</script> & co"), 0,
                                                    QStringList{QStringLiteral("<i>cell</i>")}, 1);
    EXPECT_TRUE(section.contains(QStringLiteral("<h3>&lt;script>alert(1)&lt;/script> &amp; co</h3>"))) << text(section);
    EXPECT_FALSE(section.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(section.contains(QStringLiteral("<i>cell</i>")));
}

// The word passed in is the localized singular, not a key, and it has to match one of the known
// words. A book turns scenes into sections and also knows chapters; with a screenplay or no
// controller, scenes stay scenes and a chapter gets the fallback text. Only a count of exactly 1
// keeps the singular, so 0 and -1 take the plural. A word that is already plural, such as the one
// for scenes, is not recognised either.
TEST(Reporter, PluralizeTable)
{
    FakeDocument screenplay(false);
    FakeDocument book(true);
    const struct
    {
        const FakeDocument *document; // null: no controller
        LocalizedString word;
        int count;
        std::optional<LocalizedString> expected; // none: the fallback text
    } cases[] = {
        {&screenplay, LocalizedString::ANALYZE_REPORTER_SCENE, 1, LocalizedString::ANALYZE_REPORTER_SCENE},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_SCENE, 0, LocalizedString::ANALYZE_REPORTER_SCENES},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_SCENE, 2, LocalizedString::ANALYZE_REPORTER_SCENES},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_SCENE, -1, LocalizedString::ANALYZE_REPORTER_SCENES},
        {&book, LocalizedString::ANALYZE_REPORTER_SCENE, 1, LocalizedString::ANALYZE_REPORTER_SECTION},
        {&book, LocalizedString::ANALYZE_REPORTER_SCENE, 0, LocalizedString::ANALYZE_REPORTER_SECTIONS},
        {&book, LocalizedString::ANALYZE_REPORTER_CHAPTER, 1, LocalizedString::ANALYZE_REPORTER_CHAPTER},
        {&book, LocalizedString::ANALYZE_REPORTER_CHAPTER, 3, LocalizedString::ANALYZE_REPORTER_CHAPTERS},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_CHAPTER, 1, std::nullopt},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_DIALOG, 1, LocalizedString::ANALYZE_REPORTER_DIALOG},
        {&book, LocalizedString::ANALYZE_REPORTER_DIALOG, 5, LocalizedString::ANALYZE_REPORTER_DIALOGS},
        {&screenplay, LocalizedString::ANALYZE_REPORTER_SOCIOGRAM, 1, LocalizedString::ANALYZE_REPORTER_SOCIOGRAM},
        {&book, LocalizedString::ANALYZE_REPORTER_SOCIOGRAM, 2, LocalizedString::ANALYZE_REPORTER_SOCIOGRAMS},
        {nullptr, LocalizedString::ANALYZE_REPORTER_SCENE, 1, LocalizedString::ANALYZE_REPORTER_SCENE},
        {nullptr, LocalizedString::ANALYZE_REPORTER_CHAPTER, 2, std::nullopt},
        {&book, LocalizedString::ANALYZE_REPORTER_SCENES, 1, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString word = loc(c.word);
        SCOPED_TRACE(testing::Message() << (c.document ? (c.document->isBook() ? "book" : "screenplay") : "none")
                                        << " " << text(word) << " " << c.count);
        Reporter reporter(nullptr, std::nullopt, nullptr, c.document, false);
        // The fallback puts the unknown word into a fixed sentence, so it shows up in the report
        // instead of vanishing.
        const QString expected =
            c.expected ? loc(*c.expected) : QStringLiteral("pluralized called with ") + word + QStringLiteral(".");
        EXPECT_EQ(reporter.pluralize(word, c.count), expected);
    }
    Reporter reporter(nullptr, std::nullopt, nullptr, &screenplay, false);
    EXPECT_EQ(reporter.pluralize(QStringLiteral("Horse"), 2), QStringLiteral("pluralized called with Horse."));
}

TEST(Reporter, StylesheetOfTheLightPage)
{
    Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, false);
    // The comparison is exact, so every space and line break in this raw string counts, down to
    // the two spaces after "html, table" and the newline at the end. The lines must stay
    // unindented, and the text may not contain a closing parenthesis followed by a double quote,
    // which would end the literal. This is also where the named colour of .different is checked,
    // since the palette test looks for "#" only.
    const QString expected = QStringLiteral(R"(html, table  {
font-size:12px;
}
.flex {
display:flex;
}
.flex4 {
display:flex;
}
.bold {
font-weight:bold;
}
.flex4 div {
flex:0 0 auto;
width:25%;
}
.flex18 {
flex:0 0 auto;
width:12.5%;
}
.flex68 {
flex:0 0 auto;
width:75%;
}
.flex78 {
flex:0 0 auto;
width:87.5%;
}
ins {
text-decoration: none;
background-color: #d4fcbc;
}
del {
text-decoration: line-through;
background-color: #fbb6c2;
color: #555;
}
hr {
border: 0 none;
height: 1px;
background-color: #eeeeee;
color: #eeeeee;
}
body {
font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol";
padding:0;
color:#404040;
background-color:#ffffff;
}
/* actor */
h2 {
font-size:1.5rem;
color: #8c8c8c;
font-weight: 300;
}
/* Emphasized text, uppercased */
h3 {
color: #8c8c8c;
margin-top:0;
font-size:1.0rem;
text-transform:uppercase;
font-weight:700;
}
/* Emphasized text, not uppercased */
h4 {
color: #8c8c8c;
margin-top:0;
font-size:1.0rem;
font-weight:700;
}
.diff {
padding:1em;
}
.secsec {
font-weight:bold;
}
.secact {
font-weight:bold;
font-size:1.2em;
}
.box {
width: 100%;
border-radius:50%;
background-size: cover;
background-position: center;
}
.box:before {
content: "";
display: block;
padding-top: 100%;
}
.media {
width: 90%;
border-radius:50%;
background-size: cover;
background-position: center;
}
.media2 {
width: 90%;
background-size: cover;
background-position: center;
}
.media:before {
content: "";
display: block;
padding-top: 100%;
}
.media2:before {
content: "";
display: block;
padding-top: 100%;
}
.sociogram_image {
max-width:100%;
bottom:0;
}
.div_actor {
padding-top:5rem;
height:250px;
}
.char_name {
font-size:3rem;
color:#f5af11;
text-transform:uppercase;
font-weight:700;
}
* {
-webkit-print-color-adjust: exact;
font: system;
}
/* The 'titles' in the left column, 'DESCRIPTION', 'MEDIA', etc */
.section {
text-align:right;
}
.odd_row,.even_row {
display: flex;
padding:0;
margin:0;
break-inside: avoid;
page-break-inside: avoid;
}
.odd_row .column1 {
background-color:#ffffff;
flex: 25%;
padding: 20px;
}
.even_row .column1 {
background-color:#ffffff;
flex: 25%;
padding: 20px;
min-width:0px;
}
.ellipsis {
text-overflow: ellipsis;
white-space: nowrap;
width:100%;
overflow:hidden;
}
.odd_row .column2 {
background-color:#ffffff;
flex: 75%;
padding: 20px;
min-width:0px;
}
.even_row .column2 {
background-color:#ffffff;
flex: 75%;
padding: 20px;
min-width:0px;
}
.different {
color:blue;
padding-top:1em;
}
)");
    EXPECT_EQ(text(reporter.style(0, false)), text(expected));
}

// Expected results are put together from a font-size line, a page part and a row part. Since the
// complete filtered list is compared, a palette colour that is added, dropped or moved in the
// sheet fails the test until the parts here follow.
TEST(Reporter, StylesheetForEveryFontSizeGreyAndDarkCombination)
{
    // The page parts end in a newline and the row parts do not, because the filter joins its lines
    // without a trailing one.
    const QString light = QStringLiteral("hr background-color: #eeeeee;\nhr color: #eeeeee;\nbody color:#404040;\n"
                                         "body background-color:#ffffff;\nh2 color: #8c8c8c;\nh3 color: #8c8c8c;\n"
                                         "h4 color: #8c8c8c;\n.char_name color:#f5af11;\n");
    // On the dark page the text, headings, rules and character names all turn white, so the names
    // lose the accent colour they have on the light page.
    const QString dark = QStringLiteral("hr background-color: #ffffff;\nhr color: #ffffff;\nbody color:#ffffff;\n"
                                        "body background-color:#3f3f3f;\nh2 color: #ffffff;\nh3 color: #ffffff;\n"
                                        "h4 color: #ffffff;\n.char_name color:#ffffff;\n");
    const QString whiteRows = QStringLiteral(".odd_row .column1 background-color:#ffffff;\n"
                                             ".even_row .column1 background-color:#ffffff;\n"
                                             ".odd_row .column2 background-color:#ffffff;\n"
                                             ".even_row .column2 background-color:#ffffff;");
    // With grey rows all four columns differ in the light sheet except that the second column of
    // odd rows stays white.
    const QString greyRows = QStringLiteral(".odd_row .column1 background-color:#fafafa;\n"
                                            ".even_row .column1 background-color:#f6f6f6;\n"
                                            ".odd_row .column2 background-color:#ffffff;\n"
                                            ".even_row .column2 background-color:#fcfcfc;");
    // Dark rows have shades of their own, and these apply whether or not grey is asked for.
    const QString darkRows = QStringLiteral(".odd_row .column1 background-color:#444444;\n"
                                            ".even_row .column1 background-color:#484848;\n"
                                            ".odd_row .column2 background-color:#3f3f3f;\n"
                                            ".even_row .column2 background-color:#424242;");
    // The indexes 0, 1 and 2 stand for 12, 16 and 24 pixels. Outside that range the index is
    // clamped: -1 gives 12 and 3 gives 24.
    const struct
    {
        int fontSize;
        bool grey;
        bool dark;
        int pixels;
    } cases[] = {
        {0, false, false, 12}, {1, false, false, 16}, {2, false, false, 24}, {0, true, false, 12},
        {1, true, false, 16},  {2, true, false, 24},  {0, false, true, 12},  {1, false, true, 16},
        {2, false, true, 24},  {0, true, true, 12},   {1, true, true, 16},   {2, true, true, 24},
        {-1, false, false, 12}, {3, true, true, 24}, // a stored index out of range takes the nearest size
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "font size " << c.fontSize << (c.grey ? ", grey" : "")
                                        << (c.dark ? ", dark" : ""));
        Reporter reporter(nullptr, std::nullopt, nullptr, nullptr, c.dark);
        // Dark is tested before grey, so the case {0, true, true, 12} expects the 12px line, the
        // dark page and the dark rows, with grey having no effect.
        const QString expected = QStringLiteral("html, table font-size:%1px;\n").arg(c.pixels)
                                 + (c.dark ? dark : light)
                                 + (c.dark ? darkRows : c.grey ? greyRows : whiteRows);
        EXPECT_EQ(text(variableDeclarations(reporter.style(c.fontSize, c.grey))), text(expected));
    }
}

// Asks for single colours directly instead of through the stylesheet. The body colour depends on
// the dark setting given to the constructor, while the row colour on a light page also depends on
// the grey argument.
TEST(Reporter, ColourChoice)
{
    Reporter light(nullptr, std::nullopt, nullptr, nullptr, false);
    Reporter dark(nullptr, std::nullopt, nullptr, nullptr, true);
    EXPECT_EQ(light.getCol(Reporter::namedColorBody), QStringLiteral("#ffffff"));
    EXPECT_EQ(dark.getCol(Reporter::namedColorBody), QStringLiteral("#3f3f3f"));
    EXPECT_EQ(light.getCol(Reporter::namedColorEvenRowCol1, false), QStringLiteral("#ffffff"));
    EXPECT_EQ(light.getCol(Reporter::namedColorEvenRowCol1, true), QStringLiteral("#f6f6f6"));
    // The dark shade comes back even with grey off, the same #484848 that the dark stylesheet uses
    // for this column.
    EXPECT_EQ(dark.getCol(Reporter::namedColorEvenRowCol1, false), QStringLiteral("#484848"));
}
