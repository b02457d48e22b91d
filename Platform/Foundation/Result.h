#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// An error that says what went wrong in a complete sentence, which the application can show as it is.
template <class E>
concept UserMessageError = requires(const E &error) {
    { error.message() } -> std::convertible_to<QString>;
};

// The outcome of an operation that can fail in an expected way (a parse, a load, opening or saving a
// file): its value, or the error that kept it from being made. Broken invariants of our own code are no
// Result; they assert or end the program.
//
// [[nodiscard]]: a failure must not go unnoticed. value() of a failure and error() of a success are
// faults of the caller (they throw, which ends the program).
template <class T, class E>
class [[nodiscard]] Result
{
    static_assert(UserMessageError<E>, "The error of a Result must answer message()");
    static_assert(!std::is_same_v<T, E>, "A Result's value and error must be told apart by their type");

public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    // Moves the value out of a result that is going away: `std::move(opened).value()`.
    T value() && { return std::get<0>(std::move(m_state)); }

    const E &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

// An operation that answers nothing but whether it worked.
template <class E>
class [[nodiscard]] Result<void, E>
{
    static_assert(UserMessageError<E>, "The error of a Result must answer message()");

public:
    Result() = default; // success
    Result(E error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const E &error() const { return m_error.value(); }

private:
    std::optional<E> m_error;
};

// The error of the lower layers where no more specific type says more than the message: what a parser, a
// reader of stored bytes or an integrity check found wrong.
class Failure
{
public:
    explicit Failure(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }

    bool operator==(const Failure &other) const = default;

private:
    QString m_message;
};
