#pragma once
// Calls a function once, some seconds of game time from now, with arguments fixed when it is
// scheduled. Runs on the scene's shared host: hiding or destroying the caller does not stop it, a
// scene change does; so a call on the caller is scheduled as Bind(caller, fn).
#include <functional>
#include <memory>
#include <tuple>

#include "engine/Routine.h"
#include "ui/CommonMono.h"

class Delayed {
public:
    template <typename... Params>
    class Action {
    public:
        RoutineHandle cr;
        std::function<void(Params...)> function;
        std::tuple<Params...> params;  // taken when scheduled, not read again when run
        float delay = 0.f;

        // Stops the call if it is still waiting; once the function has run there is nothing to stop.
        void CancelAction() {
            if (cr.IsRunning()) cr.Stop();
        }
    };

    template <typename Fn>
    static std::shared_ptr<Action<>> Function(Fn function, float delay) {
        return Schedule<>(std::function<void()>(std::move(function)), delay);
    }
    template <typename T, typename Fn>
    static std::shared_ptr<Action<T>> Function(Fn function, T param, float delay) {
        return Schedule<T>(std::function<void(T)>(std::move(function)), delay, std::move(param));
    }
    template <typename T1, typename T2, typename Fn>
    static std::shared_ptr<Action<T1, T2>> Function(Fn function, T1 param1, T2 param2, float delay) {
        return Schedule<T1, T2>(std::function<void(T1, T2)>(std::move(function)), delay, std::move(param1),
                                std::move(param2));
    }
    template <typename T1, typename T2, typename T3, typename Fn>
    static std::shared_ptr<Action<T1, T2, T3>> Function(Fn function, T1 param1, T2 param2, T3 param3, float delay) {
        return Schedule<T1, T2, T3>(std::function<void(T1, T2, T3)>(std::move(function)), delay, std::move(param1),
                                    std::move(param2), std::move(param3));
    }
    template <typename T1, typename T2, typename T3, typename T4, typename Fn>
    static std::shared_ptr<Action<T1, T2, T3, T4>> Function(Fn function, T1 param1, T2 param2, T3 param3, T4 param4,
                                                            float delay) {
        return Schedule<T1, T2, T3, T4>(std::function<void(T1, T2, T3, T4)>(std::move(function)), delay,
                                        std::move(param1), std::move(param2), std::move(param3), std::move(param4));
    }

private:
    template <typename... Params>
    static std::shared_ptr<Action<Params...>> Schedule(std::function<void(Params...)> function, float delay,
                                                       Params... params) {
        auto action = std::make_shared<Action<Params...>>();
        action->function = std::move(function);
        action->params = std::tuple<Params...>(std::move(params)...);
        action->delay = delay;
        action->cr = CommonMono::instance()->StartCoroutine(Run(action));
        return action;
    }

    template <typename... Params>
    static Routine Run(std::shared_ptr<Action<Params...>> action) {
        if (action->delay > 0.f) co_await WaitSeconds{action->delay};
        if (action->function) std::apply(action->function, action->params);
        action->cr = RoutineHandle();
    }
};
