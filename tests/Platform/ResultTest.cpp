/*
 * Pins down how a Result is made, asked and emptied, with a value, with nothing (void) and with
 * two kinds of error. Two small functions, half() and check(), supply both outcomes for most
 * tests, and the static assertions settle at compile time which types may serve as errors and
 * which conversions must not happen silently.
 */
#include "Foundation/Result.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// An error with more than a message, as the store's and the package's errors are.
class CodedError
{
public:
    CodedError(int code, QString message) : m_code(code), m_message(std::move(message)) {}
    int code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// Value and error are both returned bare and convert to the Result: half(8) answers 4, half(7) the
// failure "7 is odd.".
Result<int, Failure> half(int number)
{
    if (number % 2 != 0)
        return Failure(u"%1 is odd."_s.arg(number));
    return number / 2;
}

Result<void, CodedError> check(bool fine)
{
    if (!fine)
        return CodedError(7, u"The check failed."_s);
    // Empty braces are the success of a Result without a value.
    return {};
}

static_assert(UserMessageError<Failure>);
static_assert(UserMessageError<CodedError>);
static_assert(!UserMessageError<QString>);
static_assert(!std::is_convertible_v<QString, Failure>, "a bare text is no failure: say Failure(...)");
// is_convertible looks at implicit conversions only, so the explicit bool(result) used below
// remains possible.
static_assert(!std::is_convertible_v<Result<int, Failure>, bool>, "ok() or an explicit test only");

} // namespace

TEST(Result, AValueIsOkAndAnswersIt)
{
    const Result<int, Failure> result = half(8);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(bool(result));
    EXPECT_EQ(result.value(), 4);
}

TEST(Result, AnErrorIsNotOkAndAnswersItsMessage)
{
    const Result<int, Failure> result = half(7);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(bool(result));
    EXPECT_EQ(result.error().message(), u"7 is odd."_s);
    EXPECT_EQ(result.error(), Failure(u"7 is odd."_s));
}

TEST(Result, TheValueCanBeChangedInPlace)
{
    Result<QString, Failure> result = u"draft"_s;
    result.value() += u" two"_s;
    EXPECT_EQ(result.value(), u"draft two"_s);
}

TEST(Result, AnRvalueMovesItsValueOut)
{
    Result<std::unique_ptr<int>, Failure> result = std::make_unique<int>(42);
    // The address is kept to show that the very same int comes out, not a new one of equal value.
    const int *held = result.value().get();

    // A unique_ptr cannot be copied, so this compiles only if value() on an rvalue hands its
    // content over.
    std::unique_ptr<int> taken = std::move(result).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken.get(), held);
    EXPECT_EQ(*taken, 42);
}

TEST(Result, AnErrorKeepsEverythingItCarries)
{
    const Result<std::unique_ptr<int>, CodedError> result = CodedError(3, u"No number."_s);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), 3);
    EXPECT_EQ(result.error().message(), u"No number."_s);
}

TEST(Result, VoidIsOkWithoutAnErrorAndAnswersTheErrorOtherwise)
{
    const Result<void, CodedError> fine = check(true);
    EXPECT_TRUE(fine.ok());
    EXPECT_TRUE(bool(fine));

    const Result<void, CodedError> failed = check(false);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(bool(failed));
    EXPECT_EQ(failed.error().code(), 7);
    EXPECT_EQ(failed.error().message(), u"The check failed."_s);
}

TEST(Result, AskingForWhatIsNotThereIsAFaultOfTheCaller)
{
    const Result<int, Failure> failed = half(1);
    // The exception type is part of what is tested: a wrong question to a Result with a value type
    // throws bad_variant_access, while error() on a successful void one throws
    // bad_optional_access.
    EXPECT_THROW((void)failed.value(), std::bad_variant_access);
    const Result<int, Failure> made = half(2);
    EXPECT_THROW((void)made.error(), std::bad_variant_access);
    EXPECT_THROW((void)check(true).error(), std::bad_optional_access);
}
