/*
 * Pins down how typed or stored text is turned into the text an inspector keeps or shows,
 * including numbers that are missing, infinite or too large. The number validators read a number,
 * hold it within limits and write it back as text, dropping the fraction of a value in range. They
 * differ in strictness: dimensions and years accept a number followed by letters, while the
 * integer formatter turns such text into 0. The table-driven tests run once for each row of their
 * _data function.
 */
#include "Kit/Inspector/Validators.h"

#include "support/QtTestRegistry.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class ValidatorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseValidatorAndFormatterKeepTheText()
    {
        QCOMPARE(Validator().validate(QStringLiteral(" a b ")), QStringLiteral(" a b "));
        QCOMPARE(SVFormatter().toExternal(QStringLiteral(" 12.9x")), QStringLiteral(" 12.9x"));
    }

    void dimension_data()
    {
        QTest::addColumn<double>("minV");
        QTest::addColumn<double>("maxV");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no number gives the lower bound") << 1.0 << 100.0 << "abc" << "1";
        QTest::newRow("empty") << 1.0 << 100.0 << "" << "1";
        QTest::newRow("above the upper bound") << 1.0 << 100.0 << "250.7" << "100";
        QTest::newRow("truncated") << 1.0 << 100.0 << "12.9" << "12";
        QTest::newRow("leading blanks and trailing letters") << 1.0 << 100.0 << "  42pt" << "42";
        // The lower bound is applied first and the upper last: 30 rises to 50, then drops to 10.
        QTest::newRow("crossed bounds answer the upper") << 50.0 << 10.0 << "30" << "10";
        // The lower bound is -5 here so that the 0 stays visible; a bound of 1 would raise it and
        // hide what was read.
        QTest::newRow("nan reads as 0") << -5.0 << 100.0 << "nan" << "0";
        QTest::newRow("inf") << 1.0 << 100.0 << "inf" << "100";
        QTest::newRow("minus inf") << 1.0 << 100.0 << "-inf" << "1";
        QTest::newRow("overflowing exponent") << 1.0 << 100.0 << "1e999" << "100";
        QTest::newRow("underflowing exponent") << -5.0 << 100.0 << "1e-999" << "0";
        QTest::newRow("huge integer") << 1.0 << 100.0 << "99999999999999999999999" << "100";
        // 1e200 lies within the bounds, so clamping leaves it alone, and the conversion to a
        // 64-bit integer has to saturate at its largest value.
        QTest::newRow("huge bounds clamp before the conversion") << -1e300 << 1e300 << "1e200" << "9223372036854775807";
        QTest::newRow("huge negative") << -1e300 << 1e300 << "-1e200" << "-9223372036854775808";
        QTest::newRow("exponent") << 1.0 << 100.0 << "2.5e1" << "25";
    }
    void dimension()
    {
        QFETCH(double, minV);
        QFETCH(double, maxV);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(DimensionValidator(minV, maxV).validate(typed), expected);
    }

    void textTrimsOnlyTheEnds()
    {
        TextValidator validator;
        QCOMPARE(validator.validate(QStringLiteral(" \n\t a  b\nc \r\n")), QStringLiteral("a  b\nc"));
        QCOMPARE(validator.validate(QStringLiteral("   ")), QString());
    }

    void coordinates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        // Over a view 400 wide and 100 high: limits 1200 and 300.
        QTest::newRow("above both limits") << "1300" << "1200.0" << "300.0";
        // The limits are three times the view's side, 3 * 400 and 3 * 100. A clamped value is
        // written with one decimal, as in -1200.0, while a value inside is cut towards zero, so
        // 37.8 gives 37.
        QTest::newRow("below both limits") << "-1300.5" << "-1200.0" << "-300.0";
        QTest::newRow("inside") << "37.8" << "37" << "37";
        QTest::newRow("negative inside") << "-37.8" << "-37" << "-37";
        // The same 500.9 is inside the limit for x but beyond the one for y, so the two answers
        // take different forms.
        QTest::newRow("between the limits") << "500.9" << "500" << "300.0";
        QTest::newRow("no number") << "x" << "0" << "0";
        QTest::newRow("nan") << "nan" << "0" << "0";
        QTest::newRow("inf") << "inf" << "1200.0" << "300.0";
        QTest::newRow("1e999") << "1e999" << "1200.0" << "300.0";
        QTest::newRow("huge integer") << "-99999999999999999999" << "-1200.0" << "-300.0";
    }
    void coordinates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QWidget view;
        view.resize(400, 100);
        QCOMPARE(XCoordinateValidator(&view).validate(typed), x);
        QCOMPARE(YCoordinateValidator(&view).validate(typed), y);
    }

    void coordinateLimitsKeepTheirFraction()
    {
        QWidget view;
        view.resize(401, 33);
        QCOMPARE(XCoordinateValidator(&view).validate(QStringLiteral("5000")), QStringLiteral("1203.0"));
        // A view gone reads as zero wide: every positive number is beyond the limit.
        auto gone = std::make_unique<QWidget>();
        XCoordinateValidator validator(gone.get());
        // The validator must notice that its widget has been destroyed; a bare pointer kept from
        // the constructor would dangle here.
        gone.reset();
        QCOMPARE(validator.validate(QStringLiteral("5")), QStringLiteral("0.0"));
        // 0 equals the limit without passing it, so it keeps the plain form without a decimal.
        QCOMPARE(validator.validate(QStringLiteral("0")), QStringLiteral("0"));
    }

    void year_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("other"); // "-" for no other field
        QTest::addColumn<QString>("expected");
        QTest::newRow("above the limit") << "7000" << "-" << "6000";
        QTest::newRow("below the limit") << "-7000" << "-" << "-6000";
        QTest::newRow("number then letters") << "12abc" << "-" << "12";
        QTest::newRow("empty") << "" << "-" << "0";
        QTest::newRow("fraction dropped") << "1999.9" << "-" << "1999";
        QTest::newRow("huge integer saturates") << "99999999999999999999" << "-" << "6000";
        QTest::newRow("nan") << "nan" << "-" << "0";
        // Years are read from the leading digits, so the exponent is ignored; the dimension
        // validator takes the same text as a number beyond its upper bound.
        QTest::newRow("1e999 reads its leading 1") << "1e999" << "-" << "1";
        QTest::newRow("other empty") << "12" << "" << "12";
        QTest::newRow("other letters") << "12" << "19x" << "12";
        // A typed year that is not above the other one becomes the other plus 1: 12 against 1990
        // gives 1991.
        QTest::newRow("other raises") << "12" << "1990" << "1991";
        QTest::newRow("other lower") << "2000" << "1990" << "2000";
        QTest::newRow("other signed") << "-50" << "-40" << "-39";
        // Equal years count as not above, and the raise comes after the limit of 6000 is applied,
        // so 6001 gets through.
        QTest::newRow("other at the limit") << "6000" << "6000" << "6001";
        // The other year saturates at 2147483647, and adding 1 needs a type wider than 32 bits to
        // avoid overflow.
        QTest::newRow("other huge") << "1" << "99999999999999999999" << "2147483648";
        // The other field is read more strictly than the typed text: a leading blank or trailing
        // letters make it ignored.
        QTest::newRow("other with blanks is no year") << "12" << " 1990" << "12";
    }
    void year()
    {
        QFETCH(QString, typed);
        QFETCH(QString, other);
        QFETCH(QString, expected);
        QLineEdit field(other);
        YearValidator validator(other == QStringLiteral("-") ? nullptr : &field);
        QCOMPARE(validator.validate(typed), expected);
    }

    void intFormatter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << "12.9" << "12";
        QTest::newRow("negative fraction") << "-3.5" << "-3";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("letters") << "abc" << "0";
        QTest::newRow("trailing letters") << "12abc" << "0";
        // Unlike the dimension validator, the formatter needs the whole text to be a number, so
        // even a leading blank gives 0.
        QTest::newRow("blank around") << " 12" << "0";
        QTest::newRow("exponent") << "1.5e2" << "150";
        QTest::newRow("nan") << "nan" << "0";
        QTest::newRow("inf") << "inf" << "9223372036854775807";
        QTest::newRow("minus infinity") << "-infinity" << "-9223372036854775808";
        QTest::newRow("1e999") << "1e999" << "9223372036854775807";
        QTest::newRow("beyond single precision") << "1e39" << "9223372036854775807";
        QTest::newRow("huge integer") << "-99999999999999999999999" << "-9223372036854775808";
        // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to 16777216, so the value is
        // read in single precision.
        QTest::newRow("single precision rounding") << "16777217" << "16777216";
    }
    void intFormatter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(IntFormatter().toExternal(stored), expected);
    }
};

} // namespace

STORVANE_QTEST(ValidatorsTest)
#include "ValidatorsTest.moc"
