/*
 * Builds the round avatars and the emoji from simple shapes, at fixed pixel positions on square
 * canvases. All avatars share one drawing and differ only in four colours, while an emoji's number
 * picks the features laid over a common disc. Registration stores callbacks that carry their
 * colours or number with them, since painting happens later, on first load. Shapes are layered
 * from back to front, and cut shapes take the larger of two signed distances, which is negative
 * only where both are.
 */
#include "art/FaceArt.h"

#include <cmath>
#include <string>

#include "engine/render/ArtKit.h"
#include "art/AssetPaths.h"
#include "engine/render/Canvas.h"

namespace {
const Color White{1.f, 1.f, 1.f, 1.f};
const Color Ink{0.25f, 0.15f, 0.05f, 1.f};
const Color Yellow{1.f, 0.82f, 0.22f, 1.f};
const Color YellowEdge{0.85f, 0.55f, 0.10f, 1.f};
const Color Red{0.90f, 0.15f, 0.20f, 1.f};
const Color Blue{0.30f, 0.60f, 0.95f, 1.f};
const Color Pink{0.95f, 0.45f, 0.55f, 1.f};

// The four colours are given by position in the tables below, so a change in field order would
// recolour the avatars without a compile error.
struct AvatarColors {
    Color background;
    Color skin;
    Color hair;
    Color shirt;
};

constexpr int AvatarSize = 128;
constexpr int EmojiSize = 96;

void PaintAvatar(Canvas& canvas, const AvatarColors& colors) {
    constexpr int Size = AvatarSize;
    const float c = Size / 2.f;
    canvas.FillCircle(c, c, 63.f, colors.background);
    // The shirt and shoulders, cut to the round frame.
    canvas.Fill(0, 70, Size, Size, colors.shirt, [=](float x, float y) {
        // An ellipse centred on the bottom edge, with its top at y = 78. The division by the radii
        // gives a ratio, and * 44 turns it into rough pixels. At (100, 125) body is about -7.9 but
        // frame is about 7.8, so the larger value leaves that point to the background.
        const float body = (std::sqrt((x - c) * (x - c) / (44.f * 44.f) + (y - 128.f) * (y - 128.f) / (50.f * 50.f)) - 1.f) * 44.f;
        const float frame = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) - 63.f;
        return std::max(body, frame);
    });
    // The neck goes over the shirt, and the head painted next covers nothing below y = 79.
    canvas.FillEllipse(c, 88.f, 11.f, 9.f, colors.skin);
    canvas.FillCircle(c, 52.f, 24.f, colors.hair);
    // The face is narrower than the hair circle and sits lower, which leaves hair showing at the
    // top and sides.
    canvas.FillEllipse(c, 56.f, 21.f, 23.f, colors.skin);
    canvas.Fill(c - 26, 24, c + 26, 50, colors.hair, [=](float x, float y) {
        // The same circle as the hair, kept only above y = 42, puts a fringe back over the
        // forehead. At (64, 38) the values are -10 and -4, so it is hair; at (64, 45) the second
        // is 3 and skin stays.
        const float cap = std::sqrt((x - c) * (x - c) + (y - 52.f) * (y - 52.f)) - 24.f;
        return std::max(cap, y - 42.f);
    });
}

void AddAvatar(ArtKit& kit, const std::string& path, const AvatarColors& colors) {
    // The colours are captured by value because the caller's table is gone once Register returns.
    kit.Add(path, AvatarSize, AvatarSize, [colors](ArtKit&, Canvas& canvas) { PaintAvatar(canvas, colors); });
}

void PaintEyes(Canvas& canvas, float c) {
    canvas.FillEllipse(c - 14.f, c - 10.f, 5.f, 7.f, Ink);
    canvas.FillEllipse(c + 14.f, c - 10.f, 5.f, 7.f, Ink);
}

// Emoji 1 to 12: smile, grin, laugh, wink, sad, cry, surprised, angry, cool, love, tongue, neutral.
void PaintEmoji(ArtKit& kit, Canvas& canvas, int number) {
    const float c = EmojiSize / 2.f;
    // Needed before the switch, as the disc and its rim lie beneath every feature and only this
    // emoji changes their colour.
    const bool angry = number == 8;
    canvas.FillCircle(c, c, 44.f, angry ? Color{0.98f, 0.50f, 0.25f, 1.f} : Yellow);
    canvas.Ring(c, c, 43.f, 3.f, angry ? Color{0.80f, 0.30f, 0.10f, 1.f} : YellowEdge);
    switch (number) {
        case 1:  // smile
            PaintEyes(canvas, c);
            // Angles run with 90 pointing down, so 30 to 150 is the lower part of the circle and
            // curves as a smile.
            canvas.Arc(c, c, 24.f, 4.f, 30.f, 150.f, Ink);
            break;
        case 2:  // grin
            PaintEyes(canvas, c);
            canvas.Fill(c - 24, c + 2, c + 24, c + 26, Ink, [=](float x, float y) {
                // The lower half of a disc: c + 4 - y is negative only below y = 52. At (48, 60)
                // the values are -13 and -8, so the point is mouth.
                return std::max(std::sqrt((x - c) * (x - c) + (y - c - 4.f) * (y - c - 4.f)) - 21.f, c + 4.f - y);
            });
            // The teeth reach 16 pixels to each side, within the mouth's half-width of about 19.8
            // at their lower edge, y = 59.
            canvas.FillRect(c - 16.f, c + 5.f, 32.f, 6.f, White);
            break;
        case 3:  // laugh: closed eyes, open mouth
            canvas.Arc(c - 14.f, c - 6.f, 7.f, 3.5f, 200.f, 340.f, Ink);
            canvas.Arc(c + 14.f, c - 6.f, 7.f, 3.5f, 200.f, 340.f, Ink);
            canvas.Fill(c - 24, c + 2, c + 24, c + 28, Ink, [=](float x, float y) {
                return std::max(std::sqrt((x - c) * (x - c) + (y - c - 4.f) * (y - c - 4.f)) - 22.f, c + 4.f - y);
            });
            canvas.FillEllipse(c, c + 18.f, 10.f, 6.f, Pink);
            break;
        case 4:  // wink
            canvas.FillEllipse(c - 14.f, c - 10.f, 5.f, 7.f, Ink);
            canvas.Line(c + 8.f, c - 10.f, c + 21.f, c - 10.f, 4.f, Ink);
            canvas.Arc(c, c, 24.f, 4.f, 30.f, 150.f, Ink);
            break;
        case 5:  // sad
            PaintEyes(canvas, c);
            // The circle's centre is low on the face and only its top, around 270 degrees, is
            // drawn, so the mouth curves down at the ends.
            canvas.Arc(c, c + 36.f, 22.f, 4.f, 225.f, 315.f, Ink);
            break;
        case 6:  // cry
            PaintEyes(canvas, c);
            canvas.Arc(c, c + 36.f, 22.f, 4.f, 225.f, 315.f, Ink);
            canvas.FillEllipse(c - 16.f, c + 6.f, 4.f, 7.f, Blue);
            canvas.FillEllipse(c + 16.f, c + 6.f, 4.f, 7.f, Blue);
            break;
        case 7:  // surprised
            canvas.FillCircle(c - 14.f, c - 10.f, 7.f, Ink);
            canvas.FillCircle(c + 14.f, c - 10.f, 7.f, Ink);
            canvas.Ring(c, c + 18.f, 8.f, 4.f, Ink);
            break;
        case 8:  // angry
            PaintEyes(canvas, c);
            // The brows drop towards the nose, and their inner ends meet the height of the eyes'
            // tops, c - 17.
            canvas.Line(c - 24.f, c - 24.f, c - 8.f, c - 17.f, 4.f, Ink);
            canvas.Line(c + 24.f, c - 24.f, c + 8.f, c - 17.f, 4.f, Ink);
            canvas.Arc(c, c + 36.f, 20.f, 4.f, 230.f, 310.f, Ink);
            break;
        case 9:  // cool: sunglasses
            canvas.FillRoundedRect(c - 30.f, c - 18.f, 26.f, 16.f, 6.f, Ink);
            canvas.FillRoundedRect(c + 4.f, c - 18.f, 26.f, 16.f, 6.f, Ink);
            // The bridge spans the 8 pixel gap and runs 2 pixels into each lens.
            canvas.Line(c - 6.f, c - 14.f, c + 6.f, c - 14.f, 3.f, Ink);
            canvas.Arc(c, c, 24.f, 4.f, 35.f, 145.f, Ink);
            break;
        case 10:  // love: heart eyes
            // The hearts are drawn as text, which is why this function needs the kit as well as
            // the canvas.
            kit.Text(canvas, 26, false, "\u2665", Red, c - 15.f, c - 10.f);
            kit.Text(canvas, 26, false, "\u2665", Red, c + 15.f, c - 10.f);
            canvas.Arc(c, c, 24.f, 4.f, 30.f, 150.f, Ink);
            break;
        case 11:  // tongue
            PaintEyes(canvas, c);
            canvas.FillEllipse(c + 4.f, c + 26.f, 9.f, 11.f, Pink);
            // Drawn after the tongue so that the mouth line crosses its upper end.
            canvas.Line(c - 20.f, c + 18.f, c + 20.f, c + 18.f, 4.f, Ink);
            break;
        // Number 12 lands here, as would a number with no case of its own if EmojiCount were
        // raised.
        default:  // neutral
            PaintEyes(canvas, c);
            canvas.Line(c - 16.f, c + 18.f, c + 16.f, c + 18.f, 4.f, Ink);
            break;
    }
}
}  // namespace

void FaceArt::Register(ArtKit& kit) {
    // Rows are background, skin, hair, shirt. More rows than AvatarCount would not compile.
    const AvatarColors avatars[AssetPaths::AvatarCount] = {
        {{0.20f, 0.45f, 0.80f, 1.f}, {0.96f, 0.80f, 0.65f, 1.f}, {0.25f, 0.15f, 0.08f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}},
        {{0.85f, 0.30f, 0.35f, 1.f}, {0.80f, 0.60f, 0.45f, 1.f}, {0.10f, 0.08f, 0.06f, 1.f}, {0.20f, 0.25f, 0.35f, 1.f}},
        {{0.25f, 0.65f, 0.45f, 1.f}, {0.55f, 0.38f, 0.26f, 1.f}, {0.08f, 0.06f, 0.05f, 1.f}, {0.95f, 0.80f, 0.30f, 1.f}},
        {{0.60f, 0.35f, 0.75f, 1.f}, {0.98f, 0.85f, 0.72f, 1.f}, {0.90f, 0.70f, 0.30f, 1.f}, {0.30f, 0.55f, 0.85f, 1.f}},
        {{0.95f, 0.60f, 0.20f, 1.f}, {0.70f, 0.50f, 0.35f, 1.f}, {0.40f, 0.22f, 0.10f, 1.f}, {0.15f, 0.45f, 0.30f, 1.f}},
        {{0.20f, 0.60f, 0.70f, 1.f}, {0.40f, 0.27f, 0.18f, 1.f}, {0.05f, 0.05f, 0.05f, 1.f}, {0.85f, 0.25f, 0.25f, 1.f}},
        {{0.45f, 0.45f, 0.55f, 1.f}, {0.95f, 0.78f, 0.62f, 1.f}, {0.65f, 0.25f, 0.10f, 1.f}, {0.95f, 0.90f, 0.60f, 1.f}},
        {{0.80f, 0.45f, 0.60f, 1.f}, {0.85f, 0.65f, 0.50f, 1.f}, {0.55f, 0.55f, 0.58f, 1.f}, {0.25f, 0.20f, 0.45f, 1.f}},
    };
    for (int i = 0; i < AssetPaths::AvatarCount; ++i) AddAvatar(kit, AssetPaths::Avatar(i + 1), avatars[i]);
    // Skin, hair and shirt share one light grey, so the figure becomes a plain silhouette; both
    // paths get the same picture.
    for (const char* path : {AssetPaths::DefaultProfilePicture, AssetPaths::LobbyDefaultProfilePicture}) {
        AddAvatar(kit, path,
                  {{0.55f, 0.57f, 0.60f, 1.f}, {0.82f, 0.83f, 0.85f, 1.f}, {0.82f, 0.83f, 0.85f, 1.f},
                   {0.82f, 0.83f, 0.85f, 1.f}});
    }
    // Numbers start at 1 to match the switch in PaintEmoji and the paths.
    for (int number = 1; number <= AssetPaths::EmojiCount; ++number) {
        kit.Add(AssetPaths::Emoji(number), EmojiSize, EmojiSize,
                [number](ArtKit& kit, Canvas& canvas) { PaintEmoji(kit, canvas, number); });
    }
}
