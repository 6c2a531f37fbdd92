/*
 * Builds small scenes of images, text and widgets, draws them off-screen and judges the result by
 * the colours of the pixels read back. The usual path is to lay the felt first, add objects over
 * it, draw, then compare single pixels or count those a colour test accepts. Probe positions are
 * worked out by hand from an object's centre and size on the 1280 x 720 canvas, so moving or
 * resizing an object means working out its probes again. A change to the scene reaches the pixels
 * only with the next draw. The layer tests compare whole frames with those of a fresh renderer
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "art/AssetPaths.h"
#include "engine/render/DropdownList.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/LogCapture.h"

namespace {
const Color Felt{0.05f, 0.36f, 0.20f, 1.f};
const Color NameBox{0.10f, 0.10f, 0.12f, 1.f};
const Color RingColor{1.f, 0.80f, 0.f, 1.f};

// The tolerance is 6 rather than the default 3. The felt comes to about (13, 92, 51) in bytes, so
// its green alone keeps it from passing as ink.
bool IsFelt(SDL_Color pixel) { return RenderFixture::Near(pixel, Felt, 6); }
bool IsPaper(SDL_Color pixel) { return pixel.r > 235 && pixel.g > 235 && pixel.b > 225; }
bool IsInk(SDL_Color pixel) { return pixel.r < 60 && pixel.g < 60 && pixel.b < 60; }
// The gap between blue and red matters as well as the level: white paper fails on red, and the
// felt's blue, about 51, is far too low.
bool IsCardBackBlue(SDL_Color pixel) { return pixel.b > 120 && pixel.r < 100 && pixel.b > pixel.r + 60; }

class RendererTest : public RenderFixture {
protected:
    // Covers the whole canvas, so it has to be added before the other roots: later ones are drawn
    // over it, and a felt added last would hide them.
    GameObject* AddFelt() { return AddImage("Felt", nullptr, 640.f, 360.f, 1280.f, 720.f, Felt); }
};

TEST_F(RendererTest, TableElementsDrawRealPixels) {
    AddFelt();
    AddImage("Card", nullptr, 300.f, 360.f, 120.f, 168.f, {1, 1, 1, 1}, AssetPaths::Card(12));
    GameObject* box = AddImage("NameBox", nullptr, 700.f, 200.f, 220.f, 50.f, NameBox);
    GameObject* label = GameObject::Create("Name", box);
    label->SetSize(220.f, 50.f);
    auto* text = label->AddComponent<Text>();
    text->text = "\u20B91250.50";
    text->fontSize = 30;
    GameObject* ring = AddImage("Ring", nullptr, 1000.f, 400.f, 200.f, 200.f, RingColor, AssetPaths::TurnRing);
    auto* fill = ring->GetComponent<Image>();
    fill->fillMethod = ImageFill::Radial360;
    fill->fillAmount = 0.5f;
    Draw();
    Save("table-elements");

    EXPECT_PRED1(IsFelt, Pixel(640, 620));
    // The ace of spades: paper round a big black pip.
    EXPECT_PRED1(IsInk, Pixel(300, 360));
    // The card spans 240 to 360 across and 276 to 444 down, so this point lies 60 pixels above the
    // pip's centre and still well inside the card.
    EXPECT_PRED1(IsPaper, Pixel(300, 300));
    EXPECT_EQ(Count(250, 286, 350, 434, IsFelt), 0);  // inside the rounded corners
    // More than half of the card's 120 x 168 area, that is over 10080 pixels, must be paper; the
    // rest is left to the pips and the corners.
    EXPECT_GT(Count(242, 278, 358, 442, IsPaper), 120 * 168 / 2);
    // The balance is drawn over its box, in white.
    const int lit = Count(590, 175, 810, 225, [](SDL_Color p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    // The counted rectangle is exactly the box, 700 +/- 110 by 200 +/- 25. The box itself is
    // nearly black, so pixels this bright can come only from the text.
    EXPECT_GT(lit, 150);
    EXPECT_EQ(Count(590, 175, 810, 225, IsFelt), 0);
    // Half a ring, from 12 o'clock clockwise: the right half is lit, the left half shows the felt.
    const int radius = static_cast<int>(std::lround(58.f / 128.f * 200.f));
    // The radius rounds to 91, which puts this probe on the band at 3 o'clock. The next one, 64
    // right and 64 down, is also about 91 from the centre, at three eighths of a turn. The two
    // after them mirror these points to the unlit half.
    EXPECT_TRUE(Near(Pixel(1000 + radius, 400), RingColor, 8));
    EXPECT_TRUE(Near(Pixel(1000 + 64, 400 + 64), RingColor, 8));
    EXPECT_PRED1(IsFelt, Pixel(1000 - radius, 400));
    EXPECT_PRED1(IsFelt, Pixel(1000 - 64, 400 - 64));
    // The centre lies in the hollow of the ring, where the picture lets the felt through whatever
    // the fill.
    EXPECT_PRED1(IsFelt, Pixel(1000, 400));
}

TEST_F(RendererTest, RadialFillSweepsFromTwelveOClock) {
    struct Case {
        float amount;
        bool clockwise;
        float probe;  // where to look, as a fraction of a clockwise turn from 12 o'clock
        bool lit;
    };
    // Probes are given clockwise even when the fill runs the other way. A counter-clockwise 0.3
    // covers the clockwise turns 0.7 to 1, so 0.8 is lit and 0.2 is not. The last two cases are
    // the limits: an amount of 0 draws nothing, and 1 leaves no gap even at 0.99.
    const Case cases[] = {{0.3f, true, 0.2f, true},   {0.3f, true, 0.4f, false},  {0.3f, false, 0.8f, true},
                          {0.3f, false, 0.2f, false}, {0.8f, true, 0.7f, true},   {0.8f, true, 0.9f, false},
                          {0.8f, false, 0.1f, false}, {0.8f, false, 0.3f, true},  {0.f, true, 0.1f, false},
                          {1.f, false, 0.99f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << (c.clockwise ? " clockwise" : " counter-clockwise") << " at "
                                          << c.probe);
        // Without this, fills from earlier cases would stay in the scene and could light a probe
        // that this case expects dark.
        ClearScene();
        AddFelt();
        auto* image = AddImage("Fill", nullptr, 640.f, 360.f, 200.f, 200.f, {1, 1, 1, 1})->GetComponent<Image>();
        image->fillMethod = ImageFill::Radial360;
        image->fillAmount = c.amount;
        image->fillClockwise = c.clockwise;
        Draw();
        const float angle = c.probe * 2.f * 3.14159265f;
        // Looks 80 pixels from the centre, inside the 200-pixel square in every direction. The
        // cosine is subtracted because rows count downwards: a probe of 0.2 is 72 degrees, which
        // gives pixel (716, 336).
        const SDL_Color pixel = Pixel(640 + static_cast<int>(80.f * std::sin(angle)), 360 - static_cast<int>(80.f * std::cos(angle)));
        EXPECT_EQ(Near(pixel, {1, 1, 1, 1}, 0), c.lit);
    }
}

TEST_F(RendererTest, CardFlipForeshortensAndShowsTheBackPastNinetyDegrees) {
    struct Case {
        float angle;
        int width;   // drawn width in pixels, within 3
        bool back;   // the back shows
    };
    // The expected width is 120 times the cosine of the angle, without its sign: 60 at both 60 and
    // 120 degrees, and 0 when the card is edge-on at 90. Past 90 degrees the cosine turns negative
    // and the back faces the viewer.
    for (const Case& c : {Case{0.f, 120, false}, Case{60.f, 60, false}, Case{90.f, 0, false}, Case{120.f, 60, true},
                          Case{180.f, 120, true}}) {
        SCOPED_TRACE(c.angle);
        ClearScene();
        AddFelt();
        GameObject* card = AddImage("Card", nullptr, 640.f, 360.f, 120.f, 168.f, {1, 1, 1, 1}, AssetPaths::Card(0));
        card->GetComponent<Image>()->backSprite = AssetPaths::CardBack;
        card->SetLocalEulerAngles({0.f, c.angle, 0.f});
        Draw();
        // Counts along a single row, so the number of pixels that are not felt is the drawn width.
        // The row runs from 560 to 720, 20 pixels wider on each side than the unturned card.
        const int drawn = Count(560, 330, 720, 331, [](SDL_Color p) { return !IsFelt(p); });
        EXPECT_NEAR(drawn, c.width, 3);
        // An edge-on card has no pixels to take a colour from, so the side is checked only when
        // there is some width.
        if (c.width > 0) {
            EXPECT_EQ(IsCardBackBlue(Pixel(640, 330)), c.back);
        }
    }
}

TEST_F(RendererTest, CanvasFitsAnyOutputWithBars) {
    UseOutput(1000, 1000);
    AddFelt();
    // This red strip lies just above the canvas, from -200 to 0. Scaled by 0.78125 and moved down
    // by 218.75, it would cover output rows 62 to 218, so the black pixel checked at row 100 shows
    // that drawing is cut at the canvas edge.
    AddImage("OffCanvas", nullptr, 640.f, -100.f, 1280.f, 200.f, {1, 0, 0, 1});
    Draw();
    // 1280 x 720 scaled by 1000/1280 is 562.5 high, centred: bars above 218 and below 781.
    EXPECT_EQ(renderer->View().scale, 1000.f / 1280.f);
    EXPECT_PRED1(IsFelt, Pixel(500, 500));
    // Close to the corner of the canvas: the upper bar ends at row 218.75, and there is no bar at
    // the sides because the width sets the scale.
    EXPECT_PRED1(IsFelt, Pixel(2, 222));
    EXPECT_TRUE(Near(Pixel(500, 100), {0, 0, 0, 1}, 0));
    EXPECT_TRUE(Near(Pixel(500, 900), {0, 0, 0, 1}, 0));
}

TEST_F(RendererTest, DrawOrderPutsChildrenAndLaterSiblingsOnTop) {
    AddFelt();
    GameObject* first = AddImage("First", nullptr, 400.f, 360.f, 200.f, 200.f, {1, 0, 0, 1});
    // The child spans 400 to 500 and the second root 450 to 550, so x = 420 meets the child over
    // its parent alone, while x = 480 meets all three.
    AddImage("Child", first, 450.f, 360.f, 100.f, 100.f, {0, 1, 0, 1});
    AddImage("Second", nullptr, 500.f, 360.f, 100.f, 100.f, {0, 0, 1, 1});
    GameObject* kept = AddImage("Popup", nullptr, 330.f, 360.f, 40.f, 40.f, {1, 1, 0, 1});
    GameObject::DontDestroyOnLoad(kept);
    // Placed over the first image only, clear of the popup, so that red at its centre means
    // nothing was drawn there.
    AddImage("Hidden", nullptr, 340.f, 300.f, 20.f, 20.f, {1, 1, 1, 1})->SetActive(false);
    Draw();
    EXPECT_TRUE(Near(Pixel(420, 360), {0, 1, 0, 1}, 0));  // the child covers its parent
    EXPECT_TRUE(Near(Pixel(480, 360), {0, 0, 1, 1}, 0));  // the later root covers the child
    EXPECT_TRUE(Near(Pixel(330, 360), {1, 1, 0, 1}, 0));  // persistent objects go over the scene
    EXPECT_TRUE(Near(Pixel(340, 300), {1, 0, 0, 1}, 0));  // an inactive object is not drawn
}

TEST_F(RendererTest, ShapesTurnsAndClips) {
    AddFelt();
    // Turned a quarter, the 200 x 20 bar covers 190 to 210 across and 260 to 460 down. The probe
    // at (200, 280) is outside the unturned bar and the one at (280, 360) is inside it, so both
    // fail if the turn is ignored.
    AddImage("Bar", nullptr, 200.f, 360.f, 200.f, 20.f, {1, 1, 1, 1})->SetLocalEulerAngles({0.f, 0.f, 90.f});
    GameObject* disc = AddImage("Disc", nullptr, 500.f, 360.f, 100.f, 100.f, {1, 1, 1, 1});
    disc->GetComponent<Image>()->round = true;
    GameObject* view = AddImage("View", nullptr, 800.f, 360.f, 100.f, 100.f, {0, 0, 0, 1});
    // The view spans 750 to 850 and its content 650 to 950. Content at x = 830 must show, while x
    // = 900 lies within the content but beyond the view.
    view->AddComponent<ScrollRect>();
    AddImage("Content", view, 800.f, 360.f, 300.f, 50.f, {1, 0, 0, 1});
    AddImage("Faded", nullptr, 1100.f, 360.f, 100.f, 100.f, {1, 1, 1, 0.5f});
    Draw();
    EXPECT_TRUE(Near(Pixel(200, 280), {1, 1, 1, 1}, 0));  // the bar stands upright
    EXPECT_PRED1(IsFelt, Pixel(280, 360));
    EXPECT_TRUE(Near(Pixel(500, 360), {1, 1, 1, 1}, 2));
    // The point is about 66 pixels from the centre, more than the radius of 50, yet each offset of
    // 47 is within the square's half side.
    EXPECT_PRED1(IsFelt, Pixel(500 - 47, 360 - 47));  // outside the disc, inside its square
    EXPECT_TRUE(Near(Pixel(830, 360), {1, 0, 0, 1}, 0));
    EXPECT_PRED1(IsFelt, Pixel(900, 360));  // the content is cut at the scroll view's edge
    // At an alpha of one half each channel is the mean of white and felt, for example (1 + 0.05) /
    // 2 = 0.525 for red.
    EXPECT_TRUE(Near(Pixel(1100, 360), {(1.f + Felt.r) / 2.f, (1.f + Felt.g) / 2.f, (1.f + Felt.b) / 2.f, 1}, 3));
}

TEST_F(RendererTest, FieldsOutlinesAndTheOpenListAreDrawn) {
    AddFelt();
    const Color box{0.9f, 0.9f, 0.9f, 1.f};
    auto* typed = AddImage("Typed", nullptr, 300.f, 200.f, 300.f, 50.f, box)->AddComponent<InputField>();
    typed->SetText("secret");
    typed->SetContentType(InputContentType::Password);
    auto* empty = AddImage("Empty", nullptr, 300.f, 300.f, 300.f, 50.f, box)->AddComponent<InputField>();
    empty->placeholder = "E-mail";
    GameObject* framed = AddImage("Framed", nullptr, 300.f, 450.f, 100.f, 100.f, {0, 0, 1, 1});
    framed->AddComponent<Outline>()->effectColor = {1, 0, 0, 1};
    auto* dropdown = AddImage("Dropdown", nullptr, 800.f, 200.f, 300.f, 40.f, box)->AddComponent<Dropdown>();
    dropdown->options = {"One", "Two", "Three"};
    dropdown->SetValue(1);
    AddImage("Below", nullptr, 800.f, 320.f, 300.f, 40.f, {1, 0, 0, 1});
    DropdownList list;
    list.Open(*dropdown);
    // The open list is handed to the renderer directly, because the fixture's Draw takes none. The
    // pixels must then be read back here, or the checks below would see no new frame.
    renderer->Draw(driver.GetEngine().Scenes(), &list);
    pixels = device->ReadPixels();
    Save("fields");
    auto inked = [](SDL_Color p) { return p.r < 150; };
    EXPECT_GT(Count(160, 180, 440, 220, inked), 40);                      // the stars of the password
    EXPECT_GT(Count(160, 280, 440, 320, [](SDL_Color p) { return p.r < 200; }), 20);  // the dimmer placeholder
    // The pair of limits pins the placeholder's shade: dark enough to see on the light box, but
    // never as dark as ink.
    EXPECT_EQ(Count(160, 280, 440, 320, [](SDL_Color p) { return p.r < 60; }), 0);
    // The framed box starts at row 400, so the outline has to reach row 398 and be gone by row
    // 395.
    EXPECT_TRUE(Near(Pixel(300, 398), {1, 0, 0, 1}, 0));  // the outline just outside the box
    EXPECT_TRUE(Near(Pixel(300, 420), {0, 0, 1, 1}, 0));
    EXPECT_PRED1(IsFelt, Pixel(300, 395));
    // The list's rows lie below the drop-down, over what is there; the chosen one is marked.
    EXPECT_FALSE(Near(Pixel(700, 320), {1, 0, 0, 1}, 40));
    EXPECT_GT(Pixel(950, 280).b, Pixel(950, 240).r + 10);
    EXPECT_GT(Count(660, 265, 940, 295, inked), 20);  // "Two" on the second row
}

TEST_F(RendererTest, ToggleCheckMarkShowsOnlyWhileOn) {
    AddFelt();
    GameObject* box = AddImage("Toggle", nullptr, 640.f, 360.f, 60.f, 60.f, {1, 1, 1, 1});
    auto* toggle = box->AddComponent<Toggle>();
    // The mark shares its centre with the white box and is drawn over it as its child, so that one
    // pixel tells the two states apart: white while off, blue while on.
    toggle->graphic = AddImage("Check", box, 640.f, 360.f, 30.f, 30.f, {0, 0, 1, 1});
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {1, 1, 1, 1}, 0));
    toggle->SetIsOn(true);
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {0, 0, 1, 1}, 0));
}

TEST_F(RendererTest, MissingSpriteDrawsItsColourAndWarnsOnce) {
    LogCapture log;
    AddFelt();
    AddImage("Picture", nullptr, 640.f, 360.f, 100.f, 100.f, {0, 0, 1, 1}, "avatars/none");
    // Two frames are drawn because the missing picture is wanted in both, and the count below must
    // still find a single warning.
    Draw();
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {0, 0, 1, 1}, 0));
    int warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.find("avatars/none") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A picture that arrives later under the same path (a download) is shown.
    driver.Resources().Add("avatars/none", *Art().Load(AssetPaths::Avatar(1)));
    Draw();
    EXPECT_FALSE(Near(Pixel(640, 300), {0, 0, 1, 1}, 40));
}

// Every generated picture on one sheet (art-sheet.png in the build folder, for people to look at).
TEST_F(RendererTest, ArtSheetShowsEveryGeneratedPicture) {
    AddFelt();
    std::vector<std::pair<std::string, Point>> pictures;  // path and size
    for (int i = 0; i < AssetPaths::CardCount; ++i) pictures.push_back({AssetPaths::Card(i), {56.f, 78.f}});
    pictures.push_back({AssetPaths::CardBack, {56.f, 78.f}});
    for (int i = 1; i <= AssetPaths::ChipCount; ++i) pictures.push_back({AssetPaths::Chip(i), {48.f, 48.f}});
    for (const char* marker : {AssetPaths::DealerButton, AssetPaths::SmallBlind, AssetPaths::BigBlind}) {
        pictures.push_back({marker, {48.f, 48.f}});
    }
    for (const char* kind : {"Bet", "Check", "Call", "Raise", "AllIn", "Fold"}) {
        pictures.push_back({AssetPaths::BetKind(kind), {84.f, 32.f}});
    }
    for (int i = 1; i <= AssetPaths::AvatarCount; ++i) pictures.push_back({AssetPaths::Avatar(i), {64.f, 64.f}});
    pictures.push_back({AssetPaths::DefaultProfilePicture, {64.f, 64.f}});
    for (int i = 1; i <= AssetPaths::EmojiCount; ++i) pictures.push_back({AssetPaths::Emoji(i), {56.f, 56.f}});
    pictures.push_back({AssetPaths::TurnRing, {64.f, 64.f}});
    pictures.push_back({AssetPaths::LabelPanel, {84.f, 18.f}});
    // Lays the pictures out in rows of 14 on an 88-pixel grid, which leaves 4 pixels between the
    // widest ones of 84. Picture 15 falls in column 1 of row 1, centred at (134, 134).
    auto cellCentre = [](size_t i) { return Point{46.f + 88.f * static_cast<float>(i % 14), 46.f + 88.f * static_cast<float>(i / 14)}; };
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Point at = cellCentre(i);
        AddImage(pictures[i].first, nullptr, at.x, at.y, pictures[i].second.x, pictures[i].second.y, {1, 1, 1, 1},
                 pictures[i].first);
    }
    // Kept out of the list because it is far larger than a grid cell; it is drawn for the saved
    // sheet and has no check of its own.
    AddImage(AssetPaths::TableFelt, nullptr, 1010.f, 630.f, 360.f, 170.f, {1, 1, 1, 1}, AssetPaths::TableFelt);
    Draw();
    Save("art-sheet");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int x = static_cast<int>(cellCentre(i).x);
        const int y = static_cast<int>(cellCentre(i).y);
        // The window is 60 x 36 around the cell's centre and stays within the cell, so a neighbour
        // cannot make up for a blank picture. Even the 18-pixel-high label panel can fill 1080 of
        // its pixels.
        EXPECT_GT(Count(x - 30, y - 18, x + 30, y + 18, [](SDL_Color p) { return !IsFelt(p); }), 100) << pictures[i].first;
    }
}

TEST_F(RendererTest, TypefaceHasTheRupeeSignAndTheSuits) {
    for (char32_t character : {U'\u20B9', U'\u2660', U'\u2665', U'\u2666', U'\u2663'}) {
        // Both values of the flag are asked for each character. The cast makes a failure print the
        // code point as a number, 8377 for the rupee sign.
        EXPECT_TRUE(renderer->Texts().HasGlyph(character, false)) << static_cast<unsigned>(character);
        EXPECT_TRUE(renderer->Texts().HasGlyph(character, true)) << static_cast<unsigned>(character);
    }
}
}  // namespace

namespace {
// Checks that a renderer kept from frame to frame, which may reuse a layer of unchanged objects,
// still gives the same picture byte for byte as one with no past. Each step changes the scene,
// draws it with both renderers and compares the two surfaces.
class RendererLayerTest : public RendererTest {
protected:
    // The same scene drawn by a renderer that has drawn nothing before.
    SurfacePtr FreshPixels() {
        // The size must match the fixture's output, since surfaces of different sizes never
        // compare as equal.
        auto fresh = RenderDevice::OpenOffscreen(1280, 720);
        Renderer drawer(fresh->Renderer(), driver.GetEngine().GetResources());
        drawer.Draw(driver.GetEngine().Scenes());
        return fresh->ReadPixels();
    }
    static bool Same(const SDL_Surface& a, const SDL_Surface& b) {
        if (a.w != b.w || a.h != b.h) return false;
        for (int y = 0; y < a.h; ++y) {
            // Rows are compared one at a time over their visible bytes, four to a pixel, because
            // the pitch may be longer than the row and the padding holds nothing meaningful.
            if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                            static_cast<const Uint8*>(b.pixels) + y * b.pitch, static_cast<size_t>(a.w) * 4) != 0) {
                return false;
            }
        }
        return true;
    }
    // Draws exactly one frame with the kept renderer, so the number of calls matters to the layer
    // counts checked between them. A failed ASSERT leaves only this method, and the calling test
    // carries on.
    void ExpectAsFresh(const char* step) {
        Draw();
        const SurfacePtr fresh = FreshPixels();
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(Same(*pixels, *fresh)) << step;
    }
};

TEST_F(RendererLayerTest, FramesFromTheLayerOfUnchangedObjectsDrawWhatAFreshRendererDraws) {
    GameObject* felt = AddFelt();
    AddImage("Card", nullptr, 300.f, 360.f, 120.f, 168.f, {1, 1, 1, 1}, AssetPaths::Card(12));
    // The box is see-through, so drawing it twice, once from the layer and once again, would
    // darken it and show up in the comparison.
    GameObject* box = AddImage("NameBox", nullptr, 700.f, 200.f, 220.f, 50.f, {0.f, 0.f, 0.f, 0.6f});
    GameObject* label = GameObject::Create("Name", box);
    label->SetSize(220.f, 50.f);
    Text* text = label->AddComponent<Text>();
    text->text = "\u20B91250.50";
    GameObject* ring = AddImage("Ring", nullptr, 1000.f, 400.f, 200.f, 200.f, RingColor, AssetPaths::TurnRing);
    auto* fill = ring->GetComponent<Image>();
    fill->fillMethod = ImageFill::Radial360;
    fill->fillAmount = 0.3f;

    ExpectAsFresh("first frame");
    EXPECT_EQ(renderer->LayeredObjects(), 0u);
    ExpectAsFresh("the layer made");
    ExpectAsFresh("from the layer");
    // All five objects, in draw order felt, card, box, label and ring, now come from the layer; it
    // took two unchanged frames after the first to get there.
    EXPECT_EQ(renderer->LayeredObjects(), 5u);

    fill->fillAmount = 0.6f;  // the last object
    ExpectAsFresh("the ring changed");
    // Only objects drawn before the first changed one can come from the layer. The ring is last,
    // leaving 4; the label is fourth, leaving 3; the felt is first, leaving none.
    EXPECT_EQ(renderer->LayeredObjects(), 4u);
    text->text = "\u20B9900";  // in the middle
    ExpectAsFresh("the text changed");
    EXPECT_EQ(renderer->LayeredObjects(), 3u);
    felt->GetComponent<Image>()->color = NameBox;  // the first
    ExpectAsFresh("the felt changed");
    EXPECT_EQ(renderer->LayeredObjects(), 0u);
    label->SetActive(false);
    ExpectAsFresh("the text hidden");
}
}  // namespace

namespace {
// The quarter where a sweep ends: the ring shows up to the sweep's end and not past it, in either
// direction, the same drawn first-hand and from the layer.
TEST_F(RendererTest, ARingSweepEndsWhereItsFillSays) {
    AddFelt();
    GameObject* ring = AddImage("Ring", nullptr, 640.f, 360.f, 200.f, 200.f, RingColor, AssetPaths::TurnRing);
    auto* fill = ring->GetComponent<Image>();
    fill->fillMethod = ImageFill::Radial360;
    constexpr float Pi = 3.14159265f;
    // The point on the ring's band at `turn` of the full turn from 12 o'clock.
    auto onBand = [&](float turn, bool clockwise) {
        const float angle = turn * 2.f * Pi;
        // Here the turn is counted in the direction of the sweep, so the sine changes sign for a
        // counter-clockwise fill. A turn of 0.07 gives pixel (679, 277) clockwise and its mirror
        // image (601, 277) the other way.
        return Pixel(static_cast<int>(std::lround(640.f + (clockwise ? 1.f : -1.f) * 92.f * std::sin(angle))),
                     static_cast<int>(std::lround(360.f - 92.f * std::cos(angle))));
    };
    for (const bool clockwise : {true, false}) {
        // One amount ends in each quarter of the turn. With the margin of 0.03 the furthest probe
        // is at 0.93, so it never wraps round to the lit start.
        for (const float amount : {0.1f, 0.3f, 0.6f, 0.9f}) {
            fill->fillAmount = amount;
            fill->fillClockwise = clockwise;
            // The fill is set before the first frame only, so the second draws an unchanged scene
            // and must pass the same checks.
            for (int frame = 0; frame < 2; ++frame) {
                Draw();
                EXPECT_TRUE(Near(onBand(amount - 0.03f, clockwise), RingColor, 10)) << amount << " " << clockwise;
                EXPECT_PRED1(IsFelt, onBand(amount + 0.03f, clockwise)) << amount << " " << clockwise;
                EXPECT_TRUE(Near(onBand(0.02f, clockwise), RingColor, 10)) << amount << " " << clockwise;
            }
        }
    }
    fill->fillAmount = 0.6f;
    fill->fillClockwise = true;
    Draw();
    Save("ring-sweep");
}
}  // namespace
