/*
 * Checks the rules by which UI components accept input and notify listeners. Tests add listeners
 * that count calls or record values, then act through a simulated click or a setter and compare
 * what arrived. Setters called from code notify as user input does, but only when the value held
 * after clamping or rounding has changed. The event test needs no engine and calls Invoke itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/HeadlessDriver.h"

namespace {
TEST(UiComponents, ButtonReactsOnlyWhenInteractableAndActiveAndBecomesSelected) {
    HeadlessDriver driver;
    GameObject* object = GameObject::Create("Ok");
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(driver.Click("Ok"));
    EXPECT_EQ(driver.GetEngine().GetInput().CurrentSelected(), object);
    button->interactable = false;
    EXPECT_FALSE(driver.Click("Ok"));
    button->interactable = true;
    object->SetActive(false);
    EXPECT_FALSE(driver.Click("Ok"));
    EXPECT_EQ(clicks, 1);
    button->onClick.RemoveAllListeners();
    object->SetActive(true);
    // The click still succeeds with no listeners left: the result says that the button reacted,
    // not that anyone was told.
    EXPECT_TRUE(driver.Click("Ok"));
    EXPECT_EQ(clicks, 1);
}

TEST(UiComponents, ListenerRemovedDuringInvokeStillRunsThisTime) {
    Event<> event;
    int first = 0;
    int second = 0;
    // Declared before the first listener, which captures it by reference and reads the real id
    // only when invoked.
    Event<>::Id secondId = 0;
    event.AddListener([&] {
        ++first;
        event.RemoveListener(secondId);
    });
    secondId = event.AddListener([&] { ++second; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(UiComponents, SliderClampsAndFiresOnCodeChangesToo) {
    HeadlessDriver driver;
    auto* slider = GameObject::Create("S")->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetMaxValue(100.f);
    slider->SetMinValue(10.f);  // re-clamps 0 up to 10
    slider->SetValue(250.f);
    slider->SetValue(100.f);    // unchanged: no event
    slider->SetWholeNumbers(true);
    // Rounds to 43, the third and last event; switching to whole numbers at 100 changed nothing
    // and fired none.
    slider->SetValue(42.6f);
    EXPECT_EQ(seen, (std::vector<float>{10.f, 100.f, 43.f}));
    slider->SetMaxValue(20.f);
    EXPECT_EQ(slider->Value(), 20.f);
}

TEST(UiComponents, PasswordFieldShowsOneStarPerCharacter) {
    HeadlessDriver driver;
    auto* field = GameObject::Create("F")->AddComponent<InputField>();
    field->SetContentType(InputContentType::Password);
    field->Focus();
    field->Type("p\xC3\xA4ss");  // "päss": four characters, five bytes
    EXPECT_EQ(field->GetText(), "p\xC3\xA4ss");
    EXPECT_EQ(field->DisplayText(), "****");
    // Three calls remove s, s and the two-byte ä as one character. Removing single bytes would
    // leave half of it behind.
    field->Backspace();
    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->GetText(), "p");
    field->SetContentType(InputContentType::Standard);
    EXPECT_EQ(field->DisplayText(), "p");
    field->characterLimit = 3;
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abc");
}

TEST(UiComponents, ToggleAndDropdownNotifyOnlyOnChange) {
    HeadlessDriver driver;
    GameObject* object = GameObject::Create("T");
    auto* toggle = object->AddComponent<Toggle>();
    auto* dropdown = object->AddComponent<Dropdown>();
    int toggles = 0;
    std::vector<int> values;
    toggle->onValueChanged.AddListener([&](bool) { ++toggles; });
    dropdown->onValueChanged.AddListener([&](int v) { values.push_back(v); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    EXPECT_TRUE(driver.Click("T"));  // the toggle is found first: it flips
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(toggles, 2);
    dropdown->options = {"Cash", "Fun"};
    // With two options the last index is 1, so 5 is clamped to 1 and fires; setting 1 afterwards
    // changes nothing.
    dropdown->SetValue(5);
    dropdown->SetValue(1);
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_EQ(dropdown->CaptionText(), "Fun");
}
}  // namespace
