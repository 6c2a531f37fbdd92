#pragma once
// A callback tied to the object it belongs to: it holds the owner weakly and does nothing once the
// owner is destroyed, so a delayed call, a button listener or a service handler that fires after
// its screen is gone reaches nothing. The owner is an engine object; the function is one of its
// methods, called on it, or any callable (typically a lambda capturing `this`), called as it is.
// The result converts to any std::function the function can be called as.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/Object.h"

template <typename Fn, typename T, typename... Args>
concept OwnerCallable = (std::is_member_function_pointer_v<Fn> ? std::invocable<const Fn&, T*, Args...>
                                                               : std::invocable<const Fn&, Args...>);

template <typename T, typename Fn>
    requires std::derived_from<T, Object>
auto Bind(T* owner, Fn fn) {
    return [owner = Ref<T>(owner), fn = std::move(fn)]<typename... Args>(Args&&... args)
               requires OwnerCallable<Fn, T, Args...>
    {
        T* alive = owner.Get();
        if (!alive) return;
        if constexpr (std::is_member_function_pointer_v<Fn>) {
            std::invoke(fn, alive, std::forward<Args>(args)...);
        } else {
            std::invoke(fn, std::forward<Args>(args)...);
        }
    };
}
