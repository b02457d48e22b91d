/*
 * Covers print settings in three respects: writing them to an archive and reading them back, the
 * defaults a locale brings, and the exchange with Qt's page layout. Every attribute is optional,
 * and absence has to survive the archive, while a layout takes what is absent from a base layout.
 * Reading is strict: one unfit value makes the whole archive unreadable. Paper sizes are in
 * points, 72 to the inch, and the same bounds apply in the archive and in both directions of the
 * layout exchange.
 */
#include "Services/PrintInfo.h"

#include "Foundation/KeyedArchive.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fills the attributes with values that tell them apart, such as four different margins, so that
// two swapped keys would show up in a round trip. An attribute added to PrintInfo needs a value
// here to be covered.
PrintInfo everyAttribute()
{
    PrintInfo info;
    info.bottomMargin = 54.5;
    info.copies = 3;
    info.detailedErrorReporting = true;
    info.faxNumber = QStringLiteral("+1 555 0100");
    info.firstPage = 2;
    info.horizontalPagination = PrintPagination::fit;
    info.horizontallyCentered = false;
    info.jobDisposition = QStringLiteral("NSPrintSaveJob");
    info.jobSavingFileNameExtensionHidden = true;
    info.lastPage = 40;
    info.leftMargin = 108;
    info.mustCollate = true;
    info.orientation = PrintOrientation::landscape;
    info.pagesAcross = 1;
    info.pagesDown = 2;
    info.paperName = QStringLiteral("Letter");
    // The paper is given as it lies: for landscape the width is the longer side.
    info.paperSize = QSizeF(792, 612);
    info.allPages = false;
    info.selectionOnly = false;
    // A fixed moment in UTC with whole seconds, so the comparison depends on neither the time zone
    // nor fractions.
    info.time = QDateTime(QDate(2025, 3, 5), QTime(14, 30, 15), Qt::UTC);
    info.printerName = QStringLiteral("Office Laser");
    info.rightMargin = 72;
    info.scalingFactor = 0.85;
    info.topMargin = 60;
    info.verticalPagination = PrintPagination::clip;
    info.verticallyCentered = true;
    return info;
}

// Wraps a single attribute in an otherwise valid archive of the right kind and version. If reading
// fails, the attribute must be the reason.
QByteArray archiveWith(const QString &key, const ArchiveValue &value)
{
    return KeyedArchive::encode(ArchiveMap{{QStringLiteral("kind"), QStringLiteral("PrintInfo")},
                                           {QStringLiteral("version"), 1},
                                           {QStringLiteral("attributes"), ArchiveMap{{key, value}}}});
}

ArchiveValue paperSizeValue(double width, double height)
{
    return ArchiveMap{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
}

} // namespace

TEST(PrintInfo, EveryAttributeSurvivesTheArchive)
{
    const PrintInfo info = everyAttribute();
    const auto back = PrintInfo::unarchived(info.archived());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == info);
}

TEST(PrintInfo, AbsentAttributesStayAbsent)
{
    PrintInfo info;
    info.paperSize = QSizeF(595, 842);
    info.leftMargin = 72;
    info.copies = 1;
    const auto back = PrintInfo::unarchived(info.archived());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == info);
    EXPECT_FALSE(back->printerName.has_value());
    EXPECT_FALSE(back->scalingFactor.has_value());
    // Settings without any attribute make a valid archive too, and reading it must not fill in
    // defaults.
    const auto empty = PrintInfo::unarchived(PrintInfo().archived());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(*empty == PrintInfo());
}

TEST(PrintInfo, ForeignOrDamagedBytesGiveNone)
{
    const QByteArray good = everyAttribute().archived();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first entries spoil the archive around the attributes, the later ones a single attribute
    // inside a sound archive. Kinds are not converted: text is no number of copies and a Boolean
    // no margin. Numbers have ranges as well: at least one copy, margins not negative, a scale
    // above zero, and margins and scale finite.
    const std::pair<const char *, QByteArray> cases[] = {
        {"no bytes", QByteArray()},
        {"not an archive", QByteArray("<?xml version=\"1.0\"?><plist/>")},
        {"cut short", good.left(good.size() / 2)},
        {"a foreign archive", KeyedArchive::encode(ArchiveMap{{QStringLiteral("NSPrintCopies"), 2}})},
        {"another kind", KeyedArchive::encode(ArchiveMap{{QStringLiteral("kind"), QStringLiteral("Card")},
                                                         {QStringLiteral("version"), 1},
                                                         {QStringLiteral("attributes"), ArchiveMap{}}})},
        {"a later version", KeyedArchive::encode(ArchiveMap{{QStringLiteral("kind"), QStringLiteral("PrintInfo")},
                                                            {QStringLiteral("version"), 2},
                                                            {QStringLiteral("attributes"), ArchiveMap{}}})},
        {"attributes that are no map", KeyedArchive::encode(ArchiveMap{{QStringLiteral("kind"), QStringLiteral("PrintInfo")},
                                                                       {QStringLiteral("version"), 1},
                                                                       {QStringLiteral("attributes"), 3}})},
        {"a list among the values", archiveWith(QStringLiteral("NSPrintPrinter"), ArchiveList{QStringLiteral("x")})},
        {"bytes among the values", archiveWith(QStringLiteral("NSPrintJobSavingURL"), QByteArray("file:///"))},
        {"a null among the values", archiveWith(QStringLiteral("NSPrintFaxNumber"), ArchiveValue())},
        {"copies as text", archiveWith(QStringLiteral("NSPrintCopies"), QStringLiteral("2"))},
        {"no copies", archiveWith(QStringLiteral("NSPrintCopies"), 0)},
        {"a margin as a Boolean", archiveWith(QStringLiteral("NSPrintLeftMargin"), true)},
        {"a negative margin", archiveWith(QStringLiteral("NSPrintTopMargin"), -5.0)},
        {"a margin that is no number", archiveWith(QStringLiteral("NSPrintTopMargin"), nan)},
        {"an endless scale", archiveWith(QStringLiteral("NSPrintScalingFactor"), std::numeric_limits<double>::infinity())},
        {"a zero scale", archiveWith(QStringLiteral("NSPrintScalingFactor"), 0.0)},
        {"a paper size as a number", archiveWith(QStringLiteral("NSPrintPaperSize"), 612.0)},
        {"a paper size without height", archiveWith(QStringLiteral("NSPrintPaperSize"),
                                                    ArchiveMap{{QStringLiteral("width"), 612.0}})},
        {"a paper of negative width", archiveWith(QStringLiteral("NSPrintPaperSize"), paperSizeValue(-612, 792))},
        {"an unknown orientation", archiveWith(QStringLiteral("NSPrintOrientation"), 5)},
        {"an unknown pagination", archiveWith(QStringLiteral("NSPrintVerticalPagination"), -1)},
        {"a time as text", archiveWith(QStringLiteral("NSPrintTime"), QStringLiteral("today"))},
        {"a printer name as a number", archiveWith(QStringLiteral("NSPrintPrinterName"), 7)},
    };
    for (const auto &[name, bytes] : cases)
        EXPECT_FALSE(PrintInfo::unarchived(bytes).has_value()) << name;
}

TEST(PrintInfo, NumbersAreNumbersAndUnknownKeysAreSkipped)
{
    // An integer is accepted where a fraction is possible, so 72 reads as 72.0, unlike the Boolean
    // refused above.
    const auto integerMargin = PrintInfo::unarchived(archiveWith(QStringLiteral("NSPrintLeftMargin"), 72));
    ASSERT_TRUE(integerMargin.has_value());
    EXPECT_EQ(integerMargin->leftMargin, 72.0);
    const auto paper = PrintInfo::unarchived(archiveWith(QStringLiteral("NSPrintPaperSize"), paperSizeValue(612, 792)));
    ASSERT_TRUE(paper.has_value());
    EXPECT_EQ(paper->paperSize, QSizeF(612, 792));
    // A key that isn't known is passed over instead of making the archive unreadable, and leaves
    // no trace in the result.
    const auto unknown = PrintInfo::unarchived(archiveWith(QStringLiteral("NSPrintSomethingNew"), QStringLiteral("x")));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(*unknown == PrintInfo());
}

TEST(PrintInfo, DefaultsFollowTheLocalesPaper)
{
    const PrintInfo us = PrintInfo::defaultPrintInfo(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.paperName, QStringLiteral("Letter"));
    // Letter is 8.5 by 11 inches, which gives 612 by 792 points. A4 measures 595.28 by 841.89
    // points and is stored in whole ones as 595 by 842.
    EXPECT_EQ(us.paperSize, QSizeF(612, 792));
    const PrintInfo germany = PrintInfo::defaultPrintInfo(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(germany.paperName, QStringLiteral("A4"));
    EXPECT_EQ(germany.paperSize, QSizeF(595, 842));
    // Same language as the first locale but another country, so the country must be what picks the
    // paper.
    const PrintInfo britain = PrintInfo::defaultPrintInfo(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(britain.paperName, QStringLiteral("A4"));
    for (const PrintInfo &info : {us, germany}) {
        EXPECT_EQ(info.orientation, PrintOrientation::portrait);
        EXPECT_EQ(info.leftMargin, 72.0);
        EXPECT_EQ(info.scalingFactor, 1.0);
        EXPECT_EQ(info.copies, 1);
        // The defaults have to satisfy the reader's own checks.
        const auto back = PrintInfo::unarchived(info.archived());
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == info);
    }
}

TEST(PrintInfo, MapsToQtsPageLayout)
{
    // The margins run left, top, right, bottom and all differ, so each one found in a result can
    // be traced to its side of the base.
    const QPageLayout base(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 20, 30, 40), QPageLayout::Point);

    PrintInfo landscapeLetter;
    // Qt describes a sheet upright and keeps the turn apart, so 792 by 612 in landscape must be
    // recognised as Letter, 612 by 792, turned on its side.
    landscapeLetter.paperSize = QSizeF(792, 612);
    landscapeLetter.orientation = PrintOrientation::landscape;
    landscapeLetter.leftMargin = 108;
    landscapeLetter.topMargin = 60;
    const QPageLayout layout = landscapeLetter.pageLayout(base);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(layout.fullRect(QPageLayout::Point).size(), QSizeF(792, 612));
    EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(108, 60, 30, 40)) << "absent margins keep the base's";

    PrintInfo back;
    // The way back fills in attributes the first settings never had: the paper's name comes from
    // the recognised size, and the bottom margin of 40 from the base.
    back.setPageLayout(layout);
    EXPECT_EQ(back.paperName, QStringLiteral("Letter"));
    EXPECT_EQ(back.paperSize, QSizeF(792, 612));
    EXPECT_EQ(back.orientation, PrintOrientation::landscape);
    EXPECT_EQ(back.leftMargin, 108.0);
    EXPECT_EQ(back.bottomMargin, 40.0);

    PrintInfo byName;
    // With no size given, the name alone selects the sheet; the orientation stays that of the
    // base.
    byName.paperName = QStringLiteral("Legal");
    EXPECT_EQ(byName.pageLayout(base).pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(byName.pageLayout(base).orientation(), QPageLayout::Portrait);

    PrintInfo custom;
    // A size that matches no standard sheet is kept as it is.
    custom.paperSize = QSizeF(400, 500);
    EXPECT_EQ(custom.pageLayout(base).fullRect(QPageLayout::Point).size(), QSizeF(400, 500));

    PrintInfo tooWide;
    tooWide.paperSize = QSizeF(400, 500);
    // 300 + 200 = 500 points of margin don't fit on a paper 400 wide, so left and right go back to
    // the base's 10 and 30.
    tooWide.leftMargin = 300;
    tooWide.rightMargin = 200;
    EXPECT_EQ(tooWide.pageLayout(base).margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40))
        << "margins wider than the paper keep the base's";

    EXPECT_EQ(PrintInfo().pageLayout(base).pageSize().id(), QPageSize::A4);
    EXPECT_EQ(PrintInfo().pageLayout(base).margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));
}

// Regression: any positive paper side was accepted. From about 2.2e9 points Qt's page layout has no valid
// sheet, so pageLayout answered a 0 × 0 sheet instead of the base paper, and setPageLayout then stored
// a 0 × 0 paper that unarchived refused.
TEST(PrintInfo, PaperSidesStayWithinOneToTwoHundredInches)
{
    struct Case
    {
        const char *name;
        QSizeF paper;
        bool accepted;
    };
    // 200 inches are 200 × 72 = 14,400 points, and both bounds are themselves allowed. Each side
    // is judged alone: a width of 612 doesn't rescue a length of 14,400.5, nor a length of 792 a
    // width of 71.5.
    const Case cases[] = {
        {"the smallest paper", QSizeF(72, 72), true},
        {"the largest paper", QSizeF(14'400, 14'400), true},
        {"a banner", QSizeF(612, 14'400), true},
        {"narrower than an inch", QSizeF(71.5, 792), false},
        {"longer than 200 inches", QSizeF(612, 14'400.5), false},
        {"past Qt's sheets", QSizeF(2.2e9, 792), false},
        {"huge", QSizeF(3e9, 3e9), false},
    };
    const QPageLayout base(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 20, 30, 40), QPageLayout::Point);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const auto read = PrintInfo::unarchived(archiveWith(QStringLiteral("NSPrintPaperSize"),
                                                            paperSizeValue(test.paper.width(), test.paper.height())));
        ASSERT_EQ(read.has_value(), test.accepted);
        if (read) {
            EXPECT_EQ(read->paperSize, test.paper);
        }

        // Here the size is set directly, without passing the reader's check, so pageLayout has to
        // apply the bounds itself and fall back to the base's A4 sheet.
        PrintInfo info;
        info.paperSize = test.paper;
        const QPageLayout layout = info.pageLayout(base);
        ASSERT_TRUE(layout.isValid());
        EXPECT_EQ(layout.fullRect(QPageLayout::Point).size(), test.accepted ? test.paper : QSizeF(595, 842))
            << "a paper outside the bounds keeps the base's";
        EXPECT_EQ(layout.margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));
    }

    PrintInfo info = everyAttribute();
    // A default-constructed layout is invalid. setPageLayout must refuse it before it touches any
    // attribute, which the comparison with a freshly filled object shows.
    const QPageLayout invalid;
    ASSERT_FALSE(invalid.isValid());
    EXPECT_FALSE(info.setPageLayout(invalid));
    EXPECT_TRUE(info == everyAttribute()) << "a layout without a valid sheet changes nothing";
    // Valid for Qt, but 50 points is less than the 72 required, so the refusal comes from the
    // paper bounds and not from Qt's own check.
    const QPageLayout tiny(QPageSize(QSizeF(50, 50), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
    ASSERT_TRUE(tiny.isValid());
    EXPECT_FALSE(info.setPageLayout(tiny));
    EXPECT_TRUE(info == everyAttribute());
    EXPECT_TRUE(info.setPageLayout(base));
    EXPECT_EQ(info.paperSize, QSizeF(595, 842));
    // Whatever setPageLayout accepts must also be readable from an archive again.
    EXPECT_TRUE(PrintInfo::unarchived(info.archived()) == info);
}
