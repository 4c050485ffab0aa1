// The one result shape of a fallible operation in the plain C++ parts: a value, or the error
// that says why there is none. It follows C++23's std::expected (a later move is a rename).
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vilkotti {

// The error half, so that `return Unexpected{reason};` reads as what it is.
template<typename E> struct Unexpected
{
    E error;
};
template<typename E> Unexpected(E) -> Unexpected<E>;

template<typename T, typename E> class [[nodiscard]] Expected
{
public:
    // NOLINTNEXTLINE(google-explicit-constructor): a value converts, as with std::expected
    Expected(T value)
        : state_(std::in_place_index<0>, std::move(value))
    {
    }
    // NOLINTNEXTLINE(google-explicit-constructor)
    Expected(Unexpected<E> error)
        : state_(std::in_place_index<1>, std::move(error.error))
    {
    }

    bool hasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    // Only when hasValue().
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // Only when !hasValue().
    const E& error() const { return std::get<1>(state_); }

    // Equal when both hold equal values or both equal errors.
    friend bool operator==(const Expected&, const Expected&) = default;

private:
    std::variant<T, E> state_;
};

// An operation that gives nothing but may fail.
template<typename E> class [[nodiscard]] Expected<void, E>
{
public:
    Expected() = default;
    // NOLINTNEXTLINE(google-explicit-constructor)
    Expected(Unexpected<E> error)
        : error_(std::move(error.error))
        , failed_(true)
    {
    }

    bool hasValue() const { return !failed_; }
    explicit operator bool() const { return hasValue(); }
    const E& error() const { return error_; }

private:
    E error_ {};
    bool failed_ = false;
};

} // namespace vilkotti
