#pragma once
// A value or the reason there is none: how the back end's data classes report a refusal or a
// failure to their callers.
#include <utility>
#include <variant>

template <class T, class E>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    const T& Value() const { return std::get<0>(state_); }
    T& Value() { return std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // Only when not Ok().
    const E& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};
