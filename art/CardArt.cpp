/*
 * Draws the playing cards in code. Registration gives the kit a path, a size and a painting
 * callback for each picture, and the drawing happens later, when the kit calls back with a canvas.
 * Faces and back start from the same blank card, and later steps paint over earlier ones, so the
 * order of calls decides what stays visible.
 */
#include "art/CardArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ArtKit.h"
#include "art/AssetPaths.h"
#include "engine/render/Canvas.h"

namespace {
const Color Paper{0.99f, 0.99f, 0.97f, 1.f};
const Color Edge{0.55f, 0.55f, 0.60f, 1.f};
const Color Red{0.80f, 0.08f, 0.12f, 1.f};
const Color Black{0.08f, 0.08f, 0.10f, 1.f};
const Color BackBlue{0.12f, 0.24f, 0.58f, 1.f};
const Color BackLine{0.30f, 0.45f, 0.80f, 1.f};

// Suits by index: spades, hearts, diamonds, clubs.
const char* const SuitSymbols[4] = {"\u2660", "\u2665", "\u2666", "\u2663"};
const char* const RankLabels[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

constexpr float W = CardArt::Width;
constexpr float H = CardArt::Height;
constexpr float Corner = 10.f;

void PaintBlank(Canvas& canvas) {
    canvas.FillRoundedRect(0.5f, 0.5f, W - 1.f, H - 1.f, Corner, Paper);
    canvas.StrokeRoundedRect(0.5f, 0.5f, W - 1.f, H - 1.f, Corner, 1.5f, Edge);
}

void PaintFace(ArtKit& kit, Canvas& canvas, int suit, int rank) {
    PaintBlank(canvas);
    const Color ink = suit == 1 || suit == 2 ? Red : Black;
    const std::string symbol = SuitSymbols[suit];
    const std::string label = RankLabels[rank];
    kit.Text(canvas, 26, true, label, ink, 18.f, 19.f);
    kit.Text(canvas, 22, false, symbol, ink, 18.f, 43.f);
    // The second corner mirrors the first through the card's centre: (18, 19) becomes (102, 149).
    kit.Text(canvas, 26, true, label, ink, W - 18.f, H - 19.f, true);
    kit.Text(canvas, 22, false, symbol, ink, W - 18.f, H - 43.f, true);
    const bool picture = rank >= 9 && rank <= 11;  // jack, queen, king
    if (picture) {
        canvas.StrokeRoundedRect(32.f, 34.f, W - 64.f, H - 68.f, 6.f, 2.f, ink);
        kit.Text(canvas, 46, true, label, ink, W / 2.f, 72.f);
        kit.Text(canvas, 36, false, symbol, ink, W / 2.f, 112.f);
    } else {
        // Number cards carry one large symbol rather than one per pip; rank 12, the ace, gets a
        // bigger one.
        kit.Text(canvas, rank == 12 ? 86 : 64, false, symbol, ink, W / 2.f, H / 2.f);
    }
}

void PaintBack(ArtKit& kit, Canvas& canvas) {
    PaintBlank(canvas);
    const float inset = 7.f;
    canvas.FillRoundedRect(inset, inset, W - 2 * inset, H - 2 * inset, Corner - 4.f, BackBlue);
    const float cx = W / 2.f;
    const float cy = H / 2.f;
    // A diamond lattice inside the blue panel.
    canvas.Fill(inset, inset, W - inset, H - inset, BackLine, [=](float x, float y) {
        // Negative means inside. The lattice ends 6 pixels within the blue panel: at x = 20, |20 -
        // 60| - 47 = -7.
        const float qx = std::fabs(x - cx) - (W / 2.f - inset - 6.f);
        const float qy = std::fabs(y - cy) - (H / 2.f - inset - 6.f);
        const float panel = std::max(qx, qy);
        const float spacing = 14.f;
        // At (20, 30), fmod(1050, 14) = 0, so a = 7 and lattice = -0.9: on a line, about 1.8
        // pixels wide. Adding 1000 keeps x - y positive; a negative remainder would come out as
        // solid fill.
        const float a = std::fabs(std::fmod(x + y + 1000.f, spacing) - spacing / 2.f);
        const float b = std::fabs(std::fmod(x - y + 1000.f, spacing) - spacing / 2.f);
        const float lattice = (spacing / 2.f - std::max(a, b)) * 0.7071f - 0.9f;
        return std::max(panel, lattice);
    });
    canvas.StrokeRoundedRect(inset + 3.f, inset + 3.f, W - 2 * inset - 6.f, H - 2 * inset - 6.f, Corner - 6.f, 2.f,
                             Paper);
    // The disc has to follow the lattice to hide it behind the symbol.
    canvas.FillCircle(cx, cy, 22.f, BackBlue);
    canvas.Ring(cx, cy, 22.f, 3.f, Paper);
    kit.Text(canvas, 28, false, SuitSymbols[0], Paper, cx, cy);
}
}  // namespace

void CardArt::Register(ArtKit& kit) {
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank) {
            // Must agree with the order in AssetPaths::Card: the queen of diamonds is 2 * 13 + 10
            // = 36.
            kit.Add(AssetPaths::Card(suit * 13 + rank), Width, Height,
                    [suit, rank](ArtKit& kit, Canvas& canvas) { PaintFace(kit, canvas, suit, rank); });
        }
    }
    kit.Add(AssetPaths::CardBack, Width, Height, PaintBack);
}
