#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <optional>

class QLocale;
class QPageLayout;

enum class PrintOrientation : qint64 { portrait = 0, landscape = 1 };
enum class PrintPagination : qint64 { automatic = 0, fit = 1, clip = 2 };

// A document's print settings, kept in its package as an archive (one for the script, one for the
// analysis reports). Each of the 26 attributes may be absent; an absent attribute keeps the default of
// whoever prints. Lengths are in points. The paper size is the sheet as laid out, its orientation applied.
struct PrintInfo
{
    // The sides a paper may have, from one inch to 200 inches. Qt's page layout has no valid sheet for
    // sides far beyond them.
    static constexpr double minimumPaperSide = 72;
    static constexpr double maximumPaperSide = 14'400;

    std::optional<double> bottomMargin;
    std::optional<qint64> copies;
    std::optional<bool> detailedErrorReporting;
    std::optional<QString> faxNumber;
    std::optional<qint64> firstPage;
    std::optional<PrintPagination> horizontalPagination;
    std::optional<bool> horizontallyCentered;
    std::optional<QString> jobDisposition;
    std::optional<bool> jobSavingFileNameExtensionHidden;
    std::optional<qint64> lastPage;
    std::optional<double> leftMargin;
    std::optional<bool> mustCollate;
    std::optional<PrintOrientation> orientation;
    std::optional<qint64> pagesAcross;
    std::optional<qint64> pagesDown;
    std::optional<QString> paperName;
    std::optional<QSizeF> paperSize;
    std::optional<bool> allPages;
    std::optional<bool> selectionOnly;
    std::optional<QDateTime> time;
    std::optional<QString> printerName;
    std::optional<double> rightMargin;
    std::optional<double> scalingFactor;
    std::optional<double> topMargin;
    std::optional<PrintPagination> verticalPagination;
    std::optional<bool> verticallyCentered;

    bool operator==(const PrintInfo &other) const = default;

    // The settings as archive bytes: the attributes that are present, under their keys ("NSPrintCopies",
    // "NSPrintPaperSize", ...).
    QByteArray archived() const;
    // The settings in archive bytes; none for bytes that are no print settings archive, are damaged, or
    // hold an attribute of the wrong kind or out of its range (a paper side outside the bounds above among
    // them). Callers then use defaultPrintInfo().
    static std::optional<PrintInfo> unarchived(const QByteArray &data);

    // The settings of a document that has none stored: the locale's usual paper (US Letter where the US
    // measurement system is used, A4 elsewhere), portrait, one-inch margins, full scale.
    static PrintInfo defaultPrintInfo();
    static PrintInfo defaultPrintInfo(const QLocale &locale);

    // Qt's page layout of these settings (paper, orientation, margins); absent attributes keep those of
    // base, and so does a paper size outside the bounds. Margins that do not fit the paper keep base's
    // margins.
    QPageLayout pageLayout(const QPageLayout &base) const;
    // Takes paper name and size, orientation and margins from the layout. False, and nothing changed,
    // when the layout's sheet has a side outside the bounds, as the 0 × 0 sheet of an invalid layout has.
    bool setPageLayout(const QPageLayout &layout);
};
