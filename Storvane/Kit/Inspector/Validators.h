#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

// Corrects the text a user typed into an inspector field before it is written into the selected
// objects. A validator never rejects input and shows no message: every text has a corrected answer.
// Numbers are read from the start of the text; a text without one reads as 0, NaN reads as 0, and
// infinities and out-of-range numbers are clamped before they are turned into integers.
class Validator
{
public:
    Validator() = default;
    virtual ~Validator() = default;

    // The base answers the text unchanged.
    virtual QString validate(const QString &value) const;
};

// A length between two bounds, as a whole number; when the bounds cross, the upper one wins.
class DimensionValidator : public Validator
{
public:
    DimensionValidator(double minV, double maxV) : minV(minV), maxV(maxV) { }
    QString validate(const QString &value) const override;

    double minV;
    double maxV;
};

// The text without white space and line ends at either end.
class TextValidator : public Validator
{
public:
    QString validate(const QString &value) const override;
};

// A position within three widths (heights) of the view on either side. A number beyond the limit
// answers the limit as a real number ("1200.0"); any other number answers its whole part.
class XCoordinateValidator : public Validator
{
public:
    explicit XCoordinateValidator(QWidget *view) : view(view) { }
    QString validate(const QString &value) const override;

    QPointer<QWidget> view; // a view gone reads as zero wide
};

class YCoordinateValidator : public Validator
{
public:
    explicit YCoordinateValidator(QWidget *view) : view(view) { }
    QString validate(const QString &value) const override;

    QPointer<QWidget> view;
};

// A year between −6000 and 6000, and above the year in the other field when that field holds a whole
// decimal integer (so the answer can be 6001).
class YearValidator : public Validator
{
public:
    explicit YearValidator(QLineEdit *largerThan = nullptr) : largerThan(largerThan) { }
    QString validate(const QString &value) const override;

    QPointer<QLineEdit> largerThan;
};

// Turns a stored value into the text a field shows. The base shows it unchanged.
class SVFormatter
{
public:
    SVFormatter() = default;
    virtual ~SVFormatter() = default;
    virtual QString toExternal(const QString &internal) const;
};

// Shows the whole text read as a single-precision number, without its fraction; 0 when the text is
// not a number.
class IntFormatter : public SVFormatter
{
public:
    QString toExternal(const QString &internal) const override;
};

namespace InspectorNumbers {

// The number at the start of the text (after leading white space), 0 when there is none; "nan" reads as
// 0, "inf" and overflowing numbers as infinities.
double doubleValue(const QString &text);
// The leading integer of the text, saturating at the 32-bit limits; 0 when there is none.
qint32 intValue(const QString &text);
// The whole part of a real number: NaN gives 0, and values beyond the 64-bit range the nearest limit.
qint64 truncated(double value);
// The shortest decimal text that reads back as the same number; a whole number keeps ".0".
QString realText(double value);

} // namespace InspectorNumbers
