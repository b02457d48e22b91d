/*
 * Carries a set of optional print attributes to and from a keyed archive and a QPageLayout. One
 * table pairs each archive key with the member that holds it, and writing and reading both walk
 * that table, picking the encode or decode overload by the member's type. Reading is all or
 * nothing: one refused value gives no result. Lengths are in points, and the paper size is held as
 * the sheet lies, wide for landscape, so it is turned when a page layout is built from it.
 */
#include "Services/PrintInfo.h"

#include "Foundation/KeyedArchive.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <variant>

// The archive: a map {"kind": "PrintInfo", "version": 1, "attributes": {key: value}} holding the
// attributes that are present. Values are numbers, Booleans, strings, dates, and the paper size as a map
// {"width", "height"}. Reading admits nothing else, anywhere: a list, bytes or a null makes the archive
// damaged. Attribute keys this version does not know are skipped.

namespace {

const QString kindKey = QStringLiteral("kind");
const QString versionKey = QStringLiteral("version");
const QString attributesKey = QStringLiteral("attributes");
const QString kindValue = QStringLiteral("PrintInfo");
constexpr qint64 currentVersion = 1;

// The range a number has to lie in to be accepted on reading. Decoders for Booleans, strings,
// dates and enums ignore it.
enum class Check { any, nonNegative, positive, atLeastOne, paperSide };

// A pointer to an optional member. The variant below lets one table hold members of different
// types; a type added there also needs an encode and a decode overload, or the visits do not
// compile.
template <typename T>
using Field = std::optional<T> PrintInfo::*;

using Member = std::variant<Field<double>, Field<qint64>, Field<bool>, Field<QString>, Field<QSizeF>,
                            Field<QDateTime>, Field<PrintOrientation>, Field<PrintPagination>>;

// One row of the table: the key in the archive, the member it fills, and the limit on its value.
struct Attribute
{
    const char *key;
    Member member;
    Check check = Check::any;
};

// In the order the attributes are gathered.
const Attribute attributes[] = {
    {"NSPrintBottomMargin", &PrintInfo::bottomMargin, Check::nonNegative},
    {"NSPrintCopies", &PrintInfo::copies, Check::atLeastOne},
    {"NSPrintDetailedErrorReporting", &PrintInfo::detailedErrorReporting},
    {"NSPrintFaxNumber", &PrintInfo::faxNumber},
    {"NSPrintFirstPage", &PrintInfo::firstPage},
    {"NSPrintHorizontalPagination", &PrintInfo::horizontalPagination},
    {"NSPrintHorizontallyCentered", &PrintInfo::horizontallyCentered},
    {"NSPrintJobDisposition", &PrintInfo::jobDisposition},
    {"NSPrintJobSavingFileNameExtensionHidden", &PrintInfo::jobSavingFileNameExtensionHidden},
    {"NSPrintLastPage", &PrintInfo::lastPage},
    {"NSPrintLeftMargin", &PrintInfo::leftMargin, Check::nonNegative},
    {"NSPrintMustCollate", &PrintInfo::mustCollate},
    {"NSPrintOrientation", &PrintInfo::orientation},
    {"NSPrintPagesAcross", &PrintInfo::pagesAcross},
    {"NSPrintPagesDown", &PrintInfo::pagesDown},
    {"NSPrintPaperName", &PrintInfo::paperName},
    {"NSPrintPaperSize", &PrintInfo::paperSize},
    {"NSPrintAllPages", &PrintInfo::allPages},
    {"NSPrintSelectionOnly", &PrintInfo::selectionOnly},
    {"NSPrintTime", &PrintInfo::time},
    {"NSPrintPrinterName", &PrintInfo::printerName},
    {"NSPrintRightMargin", &PrintInfo::rightMargin, Check::nonNegative},
    {"NSPrintScalingFactor", &PrintInfo::scalingFactor, Check::positive},
    {"NSPrintTopMargin", &PrintInfo::topMargin, Check::nonNegative},
    {"NSPrintVerticalPagination", &PrintInfo::verticalPagination},
    {"NSPrintVerticallyCentered", &PrintInfo::verticallyCentered},
};
// Stops the build when a row is added or dropped without this count being changed too.
static_assert(std::size(attributes) == 26);

const QString widthKey = QStringLiteral("width");
const QString heightKey = QStringLiteral("height");

// Infinity and NaN fail under every check, even `any`.
bool passes(double value, Check check)
{
    if (!std::isfinite(value))
        return false;
    switch (check) {
    case Check::any:
        return true;
    case Check::nonNegative:
        return value >= 0;
    case Check::positive:
        return value > 0;
    case Check::atLeastOne:
        return value >= 1;
    case Check::paperSide:
        return value >= PrintInfo::minimumPaperSide && value <= PrintInfo::maximumPaperSide;
    }
    return false;
}

// Both sides have to be in range. Used on the way into a layout and on the way out of one.
bool withinPaperBounds(const QSizeF &size)
{
    return passes(size.width(), Check::paperSide) && passes(size.height(), Check::paperSide);
}

ArchiveValue encode(double value) { return value; }
ArchiveValue encode(qint64 value) { return value; }
ArchiveValue encode(bool value) { return value; }
ArchiveValue encode(const QString &value) { return value; }
ArchiveValue encode(const QDateTime &value) { return value; }
// Enums are stored by their number, so renumbering the enumerators would change what existing
// archives mean.
ArchiveValue encode(PrintOrientation value) { return qint64(value); }
ArchiveValue encode(PrintPagination value) { return qint64(value); }
ArchiveValue encode(const QSizeF &value)
{
    // The size decoder accepts just these two keys, so the two have to change together.
    return ArchiveMap{{widthKey, value.width()}, {heightKey, value.height()}};
}

// Each decoder answers none when the value is not of its kind or fails the check.
std::optional<double> number(const ArchiveValue &value, Check check)
{
    // A whole number is accepted for a fractional attribute: a margin stored as the integer 72
    // reads as 72.0.
    std::optional<double> result = value.toDouble();
    if (!result)
        if (const auto integer = value.toInteger())
            result = double(*integer);
    if (!result || !passes(*result, check))
        return std::nullopt;
    return result;
}

void decode(const ArchiveValue &value, Check check, std::optional<double> &out, bool &ok)
{
    out = number(value, check);
    ok = out.has_value();
}

void decode(const ArchiveValue &value, Check check, std::optional<qint64> &out, bool &ok)
{
    out = value.toInteger();
    // For integers only `atLeastOne` has an effect: 0 copies is refused, 1 passes.
    ok = out && (check != Check::atLeastOne || *out >= 1);
}

void decode(const ArchiveValue &value, Check, std::optional<bool> &out, bool &ok)
{
    out = value.toBoolean();
    ok = out.has_value();
}

void decode(const ArchiveValue &value, Check, std::optional<QString> &out, bool &ok)
{
    out = value.toString();
    ok = out.has_value();
}

void decode(const ArchiveValue &value, Check, std::optional<QDateTime> &out, bool &ok)
{
    out = value.toDate();
    // A date that is present but invalid fails too.
    ok = out && out->isValid();
}

void decode(const ArchiveValue &value, Check, std::optional<QSizeF> &out, bool &ok)
{
    // Set first, so that each early return below counts as a failure.
    ok = false;
    const ArchiveMap *map = value.toMap();
    // Exactly two entries are allowed, so a size with an additional key is refused even when both
    // sides are good.
    if (!map || map->size() != 2)
        return;
    const auto width = number(map->value(widthKey), Check::paperSide);
    const auto height = number(map->value(heightKey), Check::paperSide);
    if (!width || !height)
        return;
    out = QSizeF(*width, *height);
    ok = true;
}

// Casts any integer from 0 to `highest`, so the enumerators have to fill that range without gaps.
// On failure `out` is left as it was.
template <typename Enum>
void decodeEnum(const ArchiveValue &value, std::optional<Enum> &out, bool &ok, qint64 highest)
{
    const auto integer = value.toInteger();
    ok = integer && *integer >= 0 && *integer <= highest;
    if (ok)
        out = Enum(*integer);
}

void decode(const ArchiveValue &value, Check, std::optional<PrintOrientation> &out, bool &ok)
{
    // The upper bound is the enumerator named here; one added above it would be refused on reading
    // until this line changes.
    decodeEnum(value, out, ok, qint64(PrintOrientation::landscape));
}

void decode(const ArchiveValue &value, Check, std::optional<PrintPagination> &out, bool &ok)
{
    decodeEnum(value, out, ok, qint64(PrintPagination::clip));
}

// The value kinds an archive may hold anywhere.
bool admitted(const ArchiveValue &value)
{
    switch (value.type()) {
    case ArchiveValue::Type::Integer:
    case ArchiveValue::Type::Double:
    case ArchiveValue::Type::Boolean:
    case ArchiveValue::Type::String:
    case ArchiveValue::Type::Date:
        return true;
    case ArchiveValue::Type::Map:
        // Descends into nested maps, so a list deep inside one is found as well. An empty map
        // passes.
        return std::all_of(value.toMap()->cbegin(), value.toMap()->cend(), admitted);
    case ArchiveValue::Type::Null:
    case ArchiveValue::Type::Data:
    case ArchiveValue::Type::List:
        return false;
    }
    return false;
}

QPageLayout::Orientation qtOrientation(PrintOrientation orientation)
{
    return orientation == PrintOrientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Searches Qt's page sizes for one whose key, such as "A4", equals the text exactly; an unknown
// key gives none.
std::optional<QPageSize::PageSizeId> standardSizeWithKey(const QString &key)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)) == key)
            return QPageSize::PageSizeId(id);
    return std::nullopt;
}

} // namespace

QByteArray PrintInfo::archived() const
{
    ArchiveMap values;
    for (const Attribute &attribute : attributes) {
        std::visit(
            [&](auto field) {
                // An absent attribute is left out rather than written as null, which reading would
                // refuse. It comes back absent.
                if (const auto &value = this->*field)
                    values.insert(QString::fromLatin1(attribute.key), encode(*value));
            },
            attribute.member);
    }
    return KeyedArchive::encode(ArchiveMap{{kindKey, kindValue}, {versionKey, currentVersion}, {attributesKey, values}});
}

std::optional<PrintInfo> PrintInfo::unarchived(const QByteArray &data)
{
    const auto decoded = KeyedArchive::decode(data);
    // Points into `decoded`, which therefore has to live as long as `root` and `values` are used.
    const ArchiveMap *root = decoded.ok() ? &decoded.value() : nullptr;
    // The version has to match exactly, so an archive of a lower or a higher one gives none.
    if (!root || root->value(kindKey).toString() != kindValue || root->value(versionKey).toInteger() != currentVersion)
        return std::nullopt;
    const ArchiveMap *values = root->value(attributesKey).toMap();
    // Checks all values before the table is walked. The loop below looks up known keys only, so a
    // forbidden value under an unknown key would otherwise go unnoticed.
    if (!values || !std::all_of(values->cbegin(), values->cend(), admitted))
        return std::nullopt;
    PrintInfo info;
    for (const Attribute &attribute : attributes) {
        const auto found = values->constFind(QString::fromLatin1(attribute.key));
        // A missing key is no error; the member stays empty.
        if (found == values->constEnd())
            continue;
        bool ok = false;
        std::visit([&](auto field) { decode(*found, attribute.check, info.*field, ok); }, attribute.member);
        // One bad value refuses the whole archive, so a caller does not get a half-filled result.
        if (!ok)
            return std::nullopt;
    }
    return info;
}

PrintInfo PrintInfo::defaultPrintInfo()
{
    return defaultPrintInfo(QLocale());
}

// Only the US system gets Letter; the British imperial system gets A4 like the metric one.
PrintInfo PrintInfo::defaultPrintInfo(const QLocale &locale)
{
    const QPageSize::PageSizeId paper =
        locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
    PrintInfo info;
    info.paperName = QPageSize::key(paper);
    info.paperSize = QPageSize::size(paper, QPageSize::Point);
    info.orientation = PrintOrientation::portrait;
    // 72 points are one inch.
    info.topMargin = info.bottomMargin = info.leftMargin = info.rightMargin = 72.0;
    info.scalingFactor = 1.0;
    info.copies = 1;
    info.allPages = true;
    return info;
}

// Builds a layout from the attributes present and takes orientation, page and margins from `base`
// where they are absent.
QPageLayout PrintInfo::pageLayout(const QPageLayout &base) const
{
    const QPageLayout::Orientation layoutOrientation = orientation ? qtOrientation(*orientation) : base.orientation();
    QPageSize page = base.pageSize();
    // The size goes before the name. A size out of bounds is passed over for the name, and an
    // unknown name leaves the page of `base`.
    if (paperSize && withinPaperBounds(*paperSize)) {
        // QPageSize describes the upright sheet and QPageLayout turns it. A landscape size of 842
        // by 595 is therefore handed over as 595 by 842; without this it would be turned twice.
        const QSizeF portrait = layoutOrientation == QPageLayout::Landscape ? paperSize->transposed() : *paperSize;
        // With fuzzy matching, a size within a small tolerance of a standard one becomes that
        // standard page.
        page = QPageSize(portrait, QPageSize::Point, paperName.value_or(QString()), QPageSize::FuzzyMatch);
    } else if (paperName) {
        if (const auto id = standardSizeWithKey(*paperName))
            page = QPageSize(*id);
    }
    const QMarginsF baseMargins = base.margins(QPageLayout::Point);
    const QMarginsF wanted(leftMargin.value_or(baseMargins.left()), topMargin.value_or(baseMargins.top()),
                           rightMargin.value_or(baseMargins.right()), bottomMargin.value_or(baseMargins.bottom()));
    // Starts with zero margins and zero minimum margins. The minimums of `base` are not carried
    // over, so they cannot make setMargins refuse smaller margins.
    QPageLayout layout(page, layoutOrientation, QMarginsF(), QPageLayout::Point, QMarginsF());
    const QSizeF sheet = layout.fullRect(QPageLayout::Point).size();
    // Measured on the turned sheet, and some printable area has to remain. On a sheet 595 wide,
    // left and right margins of 300 make 600 and do not fit; then all four margins come from
    // `base`, not just those two.
    const bool fits = wanted.left() + wanted.right() < sheet.width() && wanted.top() + wanted.bottom() < sheet.height();
    layout.setMargins(fits ? wanted : baseMargins);
    return layout;
}

// Takes paper, orientation and margins from the layout and leaves the other attributes, such as
// copies and scaling, alone.
bool PrintInfo::setPageLayout(const QPageLayout &layout)
{
    // The full rectangle follows the orientation, so landscape paper is stored wide, the form
    // pageLayout() turns back.
    const QSizeF sheet = layout.fullRect(QPageLayout::Point).size();
    // Tested before the first assignment, so a refused layout changes nothing.
    if (!withinPaperBounds(sheet))
        return false;
    // The same kind of key that pageLayout() looks up when it has no usable size.
    paperName = layout.pageSize().key();
    paperSize = sheet;
    orientation = layout.orientation() == QPageLayout::Landscape ? PrintOrientation::landscape : PrintOrientation::portrait;
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    leftMargin = margins.left();
    topMargin = margins.top();
    rightMargin = margins.right();
    bottomMargin = margins.bottom();
    return true;
}
