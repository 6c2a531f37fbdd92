/*
 * Feeds hand-made SDL events to the input router and checks what the controls, the dropdown list
 * and the engine make of them. Events go straight to HandleEvent, without a window or SDL's queue,
 * so their effect on controls can be checked at once. The back key is the exception: it is
 * reported per frame, so its tests open a batch with BeginEvents, send events and then step the
 * engine. Positions are given in layout units and are the centres of the objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/DropdownList.h"
#include "engine/render/InputRouter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// `which` names the device: 0 is used for a real mouse, and SDL_TOUCH_MOUSEID marks the copies SDL
// makes from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Finger positions are fractions of the window from 0 to 1, not pixels.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event TextInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds a fixed-size buffer; the copy is cut to fit and always ends in a zero.
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

class InputRouterTest : public ::testing::Test {
protected:
    InputRouterTest() : router(driver.GetEngine(), list) {}

    GameObject* Add(const std::string& name, GameObject* parent, float x, float y, float width, float height) {
        GameObject* object = GameObject::Create(name, parent);
        object->SetPosition({x, y, 0.f});
        object->SetSize(width, height);
        // The image gives the object a surface that the pointer can hit, unless raycastTarget is
        // turned off.
        object->AddComponent<Image>();
        return object;
    }

    // A button that counts its presses in `presses[name]`.
    Button* AddButton(const std::string& name, GameObject* parent, float x, float y, float width, float height) {
        auto* button = Add(name, parent, x, y, width, height)->AddComponent<Button>();
        // Each press appends the name and a semicolon to `pressed`, so one string shows which
        // buttons were pressed, how often and in what order.
        button->onClick.AddListener([this, name] { pressed += name + ";"; });
        return button;
    }

    // No frame is stepped: a click takes effect while the router handles the release.
    void Click(int x, int y) {
        router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        router.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, x, y));
    }

    // The router is built on the engine and the list, so both are declared before it and outlive
    // it.
    HeadlessDriver driver;
    DropdownList list;
    InputRouter router;
    std::string pressed;
};

TEST_F(InputRouterTest, ClickPressesTheTopmostButtonUnderThePointer) {
    AddButton("Below", nullptr, 400.f, 300.f, 200.f, 100.f);
    AddButton("Above", nullptr, 450.f, 300.f, 100.f, 100.f);
    // "Below" covers x 300 to 500 and "Above" 400 to 500. So 330 meets the first alone, 480 meets
    // both and goes to the one made later, and the third click meets nothing.
    Click(330, 300);
    Click(480, 300);
    Click(900, 600);
    EXPECT_EQ(pressed, "Below;Above;");
    // The last click hit empty space, and the selection still stays on the button pressed before
    // it.
    EXPECT_EQ(driver.GetEngine().GetInput().CurrentSelected(), driver.Find("Above"));
}

TEST_F(InputRouterTest, WhatCoversAButtonDecidesWhetherItIsPressed) {
    struct Case {
        const char* name;
        bool raycastTarget;
        bool insideButton;
        bool pressed;
    };
    for (const Case& c : {Case{"an image over it blocks", true, false, false},
                          Case{"an image that is no raycast target lets through", false, false, true},
                          Case{"an icon inside the button presses it", true, true, true}}) {
        SCOPED_TRACE(c.name);
        pressed.clear();
        Button* button = AddButton("Button", nullptr, 400.f, 300.f, 200.f, 100.f);
        // The cover is wider than the button and lies across its middle. As a child it belongs to
        // the button, so a press on it counts as a press on the button.
        GameObject* cover = Add("Cover", c.insideButton ? &button->gameObject() : nullptr, 400.f, 300.f, 300.f, 50.f);
        cover->GetComponent<Image>()->raycastTarget = c.raycastTarget;
        Click(400, 300);
        EXPECT_EQ(pressed, c.pressed ? "Button;" : "");
        GameObject::Destroy(&button->gameObject());
        GameObject::Destroy(cover);
        // The step lets the destruction finish, so the next case does not click on objects of this
        // one.
        driver.StepFrame();
    }
}

TEST_F(InputRouterTest, OnlyAnInteractableActiveButtonReactsAndItSwallowsTheClick) {
    AddButton("Below", nullptr, 400.f, 300.f, 200.f, 100.f);
    Button* above = AddButton("Above", nullptr, 400.f, 300.f, 100.f, 100.f);
    // A button that cannot be used still covers what lies under it; once inactive, it no longer
    // takes part and the click falls through.
    above->interactable = false;
    Click(400, 300);
    EXPECT_EQ(pressed, "");
    above->gameObject().SetActive(false);
    Click(400, 300);
    EXPECT_EQ(pressed, "Below;");
}

TEST_F(InputRouterTest, ReleaseOverAnotherControlPressesNothing) {
    AddButton("Left", nullptr, 300.f, 300.f, 100.f, 100.f);
    AddButton("Right", nullptr, 600.f, 300.f, 100.f, 100.f);
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 300));
    // A press needs its release over the same control, so neither button fires: the left one lost
    // the pointer and the right one never had the press.
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 600, 300));
    EXPECT_EQ(pressed, "");
}

TEST_F(InputRouterTest, WindowCoordinatesGoThroughTheLetterbox) {
    AddButton("Button", nullptr, 400.f, 300.f, 100.f, 100.f);
    router.SetWindowSize(1920, 1200);  // scale 1.5, bars of 60 pixels above and below
    // The bar is taken off before the scale is undone: 600 / 1.5 = 400 and (510 - 60) / 1.5 = 300.
    const Point mapped = router.View().ToLayout({600.f, 510.f});
    EXPECT_FLOAT_EQ(mapped.x, 400.f);
    EXPECT_FLOAT_EQ(mapped.y, 300.f);
    Click(400, 300);  // layout (266.7, 160): off the button
    Click(600, 510);
    EXPECT_EQ(pressed, "Button;");
    // Fractions are of the whole window, bars included: 510 / 1200 = 0.425 leads back to pixel 510
    // and so to the same layout point.
    router.HandleEvent(Finger(SDL_FINGERDOWN, 600.f / 1920.f, 510.f / 1200.f));
    router.HandleEvent(Finger(SDL_FINGERUP, 600.f / 1920.f, 510.f / 1200.f));
    EXPECT_EQ(pressed, "Button;Button;");
}

TEST_F(InputRouterTest, TouchPressesOnceAndIgnoresTheMouseCopies) {
    AddButton("Button", nullptr, 640.f, 360.f, 100.f, 100.f);
    router.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    // SDL repeats a touch as a mouse event at the same place. If the router acted on both, one tap
    // would press twice.
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID));
    router.HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));  // a second finger is not the pointer
    router.HandleEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(pressed, "Button;");
}

TEST_F(InputRouterTest, TogglePressFlipsIt) {
    auto* toggle = Add("Toggle", nullptr, 640.f, 360.f, 50.f, 50.f)->AddComponent<Toggle>();
    Click(640, 360);
    EXPECT_TRUE(toggle->IsOn());
    Click(640, 360);
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(InputRouterTest, SliderFollowsThePointerWhileHeld) {
    auto* slider = Add("Slider", nullptr, 640.f, 500.f, 400.f, 30.f)->AddComponent<Slider>();
    slider->SetMaxValue(100.f);
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float value) { changes.push_back(value); });
    // The slider spans x 440 to 840, so 540 is (540 - 440) / 400 = 0.25 of the range, or 25 of
    // 100.
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 500));
    EXPECT_FLOAT_EQ(slider->Value(), 25.f);
    router.HandleEvent(MouseMotion(1000, 700));  // past the end, off the slider: still dragging
    EXPECT_FLOAT_EQ(slider->Value(), 100.f);
    // The release position counts as well: (740 - 440) / 400 gives 75. After it the slider no
    // longer follows the pointer.
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 740, 500));
    EXPECT_FLOAT_EQ(slider->Value(), 75.f);
    router.HandleEvent(MouseMotion(440, 500));
    EXPECT_FLOAT_EQ(slider->Value(), 75.f);
    EXPECT_EQ(changes, (std::vector<float>{25.f, 100.f, 75.f}));
}

TEST_F(InputRouterTest, WheelAndDragScrollTheViewUnderThePointer) {
    GameObject* view = Add("View", nullptr, 640.f, 360.f, 200.f, 100.f);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Add("Content", view, 640.f, 360.f, 200.f, 300.f);
    scroll->content = content;
    scroll->Arrange();
    // A position is the centre and y grows downwards, so the top edge lies half a height less.
    const auto contentTop = [&] { return content->Position().y - content->Height() / 2.f; };
    // The view spans y 310 to 410. The content was placed with its top at 210, and Arrange()
    // brought it to the view's top.
    EXPECT_FLOAT_EQ(contentTop(), 310.f);  // at the top

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1.f;  // towards the user: what lies below comes up
    wheel.wheel.mouseX = 640;
    wheel.wheel.mouseY = 360;
    router.HandleEvent(wheel);
    // One notch of the wheel moves the content by 40.
    EXPECT_FLOAT_EQ(contentTop(), 270.f);
    wheel.wheel.mouseX = 100;  // off the view
    router.HandleEvent(wheel);
    EXPECT_FLOAT_EQ(contentTop(), 270.f);

    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 380));
    router.HandleEvent(MouseMotion(640, 330));
    // The content follows the pointer one to one: from 380 to 330 is 50 up, so 270 becomes 220.
    EXPECT_FLOAT_EQ(contentTop(), 220.f);
    router.HandleEvent(MouseMotion(640, 100));  // past the end: the bottom rests at the view's bottom
    router.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 640, 100));
    // Another 230 up would put the top at -10, but the content's bottom may not rise above the
    // view's bottom: 410 - 300 = 110. A normalized position of 0 is the bottom end.
    EXPECT_FLOAT_EQ(contentTop(), 110.f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.f);

    content->SetSize(200.f, 60.f);  // content that fits stays at the top whatever is turned
    wheel.wheel.mouseX = 640;
    router.HandleEvent(wheel);
    scroll->Arrange();
    EXPECT_FLOAT_EQ(contentTop(), 310.f);
}

TEST_F(InputRouterTest, InputFieldTakesTypingUntilEnterOrAPressElsewhere) {
    auto* field = Add("Field", nullptr, 640.f, 300.f, 400.f, 50.f)->AddComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    // No field has the focus yet, so the typed text is dropped rather than kept for later.
    router.HandleEvent(TextInput("lost"));
    EXPECT_EQ(field->GetText(), "");
    Click(640, 300);
    ASSERT_TRUE(field->IsFocused());
    router.HandleEvent(TextInput("ab"));
    router.HandleEvent(TextInput("\u20B9"));
    // The rupee sign takes three bytes in UTF-8, and one backspace must remove it whole: "ab"
    // stays and "c" follows.
    router.HandleEvent(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    router.HandleEvent(TextInput("c"));
    router.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_FALSE(field->IsFocused());
    // Enter ended the editing, so this "d" is lost. The one typed after the next click is added to
    // the text already there.
    router.HandleEvent(TextInput("d"));
    Click(640, 300);
    router.HandleEvent(TextInput("d"));
    // A press away from the field ends editing just as Enter does and reports the text once.
    Click(100, 650);
    router.HandleEvent(TextInput("e"));
    EXPECT_EQ(field->GetText(), "abcd");
    EXPECT_EQ(ended, (std::vector<std::string>{"abc", "abcd"}));
}

TEST_F(InputRouterTest, DropdownOpensItsListAndARowChoosesTheOption) {
    auto* dropdown = Add("Dropdown", nullptr, 640.f, 200.f, 300.f, 40.f)->AddComponent<Dropdown>();
    dropdown->options = {"One", "Two", "Three"};
    AddButton("Under", nullptr, 640.f, 320.f, 300.f, 40.f);
    Click(640, 200);
    ASSERT_EQ(list.Current(), dropdown);
    Click(640, 320);  // the third row covers the button
    // Values count from 0, so the third row is 2. The list takes the click, and the button under
    // it hears nothing.
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(pressed, "");
    Click(640, 200);
    Click(100, 650);  // outside the list: closes it, changes nothing
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(dropdown->Value(), 2);
    Click(640, 200);
    router.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_EQ(list.Current(), nullptr);
    // The Escape is used up by closing the list, so the game does not also see it as the back key.
    EXPECT_FALSE(driver.GetEngine().GetInput().GetBackKey());
}

TEST_F(InputRouterTest, BackKeyTappedWithinOneBatchIsSeenForOneFrame) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(key);
        Input& input = driver.GetEngine().GetInput();
        // BeginEvents marks the start of a batch and has to come before its events.
        router.BeginEvents();
        router.HandleEvent(Key(SDL_KEYDOWN, key));
        // Press and release arrive before any frame runs. Applying the release at once would hide
        // the tap from the game, so the key stays down for one frame and goes up with the next
        // batch.
        router.HandleEvent(Key(SDL_KEYUP, key));
        driver.StepFrame();
        EXPECT_TRUE(input.GetBackKeyDown());
        router.BeginEvents();
        driver.StepFrame();
        EXPECT_FALSE(input.GetBackKey());
    }
}

TEST_F(InputRouterTest, BackKeyHeldAcrossBatchesStaysHeldUntilReleased) {
    Input& input = driver.GetEngine().GetInput();
    router.BeginEvents();
    router.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    driver.StepFrame();
    // An empty batch is no release: the key remains held, but it is newly pressed only in its
    // first frame.
    router.BeginEvents();
    driver.StepFrame();
    EXPECT_TRUE(input.GetBackKey());
    EXPECT_FALSE(input.GetBackKeyDown());
    router.BeginEvents();
    router.HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE));
    driver.StepFrame();
    EXPECT_FALSE(input.GetBackKey());
}

TEST_F(InputRouterTest, ClosingTheWindowAsksTheEngineToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    router.HandleEvent(quit);
    EXPECT_TRUE(driver.GetEngine().QuitRequested());
}
}  // namespace

namespace {
// Keeps the pause notices in the order they arrive, so repeated or missing ones show up in the
// comparison.
class PauseSpy : public Component {
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(InputRouterTest, BackgroundAndForegroundReachTheComponents) {
    auto* spy = GameObject::Create("Table")->AddComponent<PauseSpy>();
    SDL_Event event{};
    event.type = SDL_APP_WILLENTERBACKGROUND;
    router.HandleEvent(event);
    event.type = SDL_APP_DIDENTERFOREGROUND;
    router.HandleEvent(event);
    event.type = SDL_WINDOWEVENT;
    // Minimizing a desktop window counts as going to the background, so the spy hears a second
    // true.
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    router.HandleEvent(event);
    EXPECT_EQ(spy->heard, (std::vector<bool>{true, false, true}));
}
}  // namespace
