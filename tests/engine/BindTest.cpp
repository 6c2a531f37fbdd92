/*
 * Checks that a callable tied to an Object runs while that object lives and does nothing
 * afterwards, both when called directly and from inside an Event. Compile-time assertions fix
 * which std::function each bound callable converts to. The runtime tests let owners and lambdas
 * append to one shared list and compare its order, so a missing, extra or misplaced call shows up.
 */
#include "engine/Bind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace {
using Calls = std::vector<std::string>;

struct Owner : Object {
    explicit Owner(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    void Hear() { calls.push_back(name); }
    void HearText(const std::string& text) { calls.push_back(name + ":" + text); }
    // Held by reference so that the record outlives the owner; the list must be declared before
    // the owners that write to it.
    Calls& calls;
    std::string name;
};

// A callable of one shape converts only to the std::function of that shape, so overloads taking
// different handlers still tell the callables apart.
using BoundHear = decltype(Bind(std::declval<Owner*>(), &Owner::Hear));
using BoundHearText = decltype(Bind(std::declval<Owner*>(), &Owner::HearText));
static_assert(std::is_constructible_v<std::function<void()>, BoundHear>);
static_assert(!std::is_constructible_v<std::function<void(int)>, BoundHear>);
static_assert(std::is_constructible_v<std::function<void(const std::string&)>, BoundHearText>);
static_assert(!std::is_constructible_v<std::function<void()>, BoundHearText>);

TEST(Bind, CallsAMethodOrALambdaWhileTheOwnerLivesAndNothingAfter) {
    Calls calls;
    auto owner = std::make_unique<Owner>(calls, "a");
    Owner* raw = owner.get();
    const std::function<void()> method = Bind(raw, &Owner::Hear);
    const std::function<void(const std::string&)> withText = Bind(raw, &Owner::HearText);
    const std::function<void(int)> lambda = Bind(raw, [raw](int n) { raw->HearText(std::to_string(n)); });
    method();
    withText("x");
    lambda(7);
    EXPECT_EQ(calls, (Calls{"a", "a:x", "a:7"}));

    // The std::function objects remain valid and callable. The lambda holds a raw pointer that now
    // dangles, so its body must not be entered at all.
    owner.reset();
    method();
    withText("y");
    lambda(8);
    EXPECT_EQ(calls, (Calls{"a", "a:x", "a:7"}));
}

TEST(Bind, AListenerWhoseOwnerAnEarlierListenerDestroysIsSkippedInThatSameInvocation) {
    Calls calls;
    auto first = std::make_unique<Owner>(calls, "first");
    auto second = std::make_unique<Owner>(calls, "second");
    Event<const std::string&> event;
    // Destroys the second owner while the event is being delivered. The owner therefore has to be
    // checked when its turn comes, not once at the start of Invoke.
    event.AddListener(Bind(first.get(), [&](const std::string& text) {
        first->HearText(text);
        second.reset();
    }));
    event.AddListener(Bind(second.get(), &Owner::HearText));
    event.AddListener([&](const std::string& text) { calls.push_back("unbound:" + text); });
    event.Invoke("deal");
    EXPECT_EQ(calls, (Calls{"first:deal", "unbound:deal"}));
    EXPECT_EQ(event.ListenerCount(), 3u);  // the dead one stays registered and silent
}

TEST(Bind, AListenerMayDestroyItsOwnOwnerOrRemoveItselfWhileItRuns) {
    Calls calls;
    auto owner = std::make_unique<Owner>(calls, "owner");
    Event<> event;
    Event<>::Id self = 0;
    const std::string captured = "still readable";
    // `self` is captured by reference because the id is known only after AddListener returns.
    // `captured` is a copy inside the lambda, so reading it last shows that the callable stays
    // alive until it returns.
    self = event.AddListener(Bind(owner.get(), [&, captured] {
        event.RemoveListener(self);
        owner.reset();
        calls.push_back(captured);  // its own captures outlive both
    }));
    event.AddListener([&] { calls.push_back("next"); });
    event.Invoke();
    // By now the first listener is gone, so this round adds only a second "next".
    event.Invoke();
    EXPECT_EQ(calls, (Calls{"still readable", "next", "next"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}
}  // namespace
