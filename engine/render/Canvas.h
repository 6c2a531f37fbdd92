#pragma once
// A small software painter for the generated pictures: shapes with soft (anti-aliased) edges
// described by signed distances, and text from SDL2_ttf, painted over an ARGB surface that starts
// transparent. Encodes to BMP (32 bits with alpha), which is fast to write and to decode.
#include <string>

#include "engine/Vector3.h"
#include "engine/render/SdlHandles.h"

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Surface* Surface() const { return surface_.get(); }
    bool Valid() const { return surface_ != nullptr; }

    // Paints `color` where `distance(x, y)` (pixels, negative inside) says the shape is, within
    // the box [left, right) x [top, bottom).
    template <typename Distance>
    void Fill(float left, float top, float right, float bottom, Color color, Distance distance) {
        const int x0 = Clamp(static_cast<int>(left), width_);
        const int x1 = Clamp(static_cast<int>(right) + 1, width_);
        const int y0 = Clamp(static_cast<int>(top), height_);
        const int y1 = Clamp(static_cast<int>(bottom) + 1, height_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float coverage = 0.5f - distance(x + 0.5f, y + 0.5f);
                if (coverage > 0.f) Blend(x, y, color, coverage > 1.f ? 1.f : coverage);
            }
        }
    }

    void FillRect(float left, float top, float width, float height, Color color);
    void FillRoundedRect(float left, float top, float width, float height, float radius, Color color);
    // A band of `thickness` along the inside of the rounded rectangle's edge.
    void StrokeRoundedRect(float left, float top, float width, float height, float radius, float thickness,
                           Color color);
    void FillCircle(float cx, float cy, float radius, Color color);
    void FillEllipse(float cx, float cy, float rx, float ry, Color color);
    // A ring centred on the circle of `radius`.
    void Ring(float cx, float cy, float radius, float thickness, Color color);
    // Part of a ring, from `fromDegrees` to `toDegrees` clockwise from 3 o'clock, with round ends.
    void Arc(float cx, float cy, float radius, float thickness, float fromDegrees, float toDegrees, Color color);
    // A line with round ends.
    void Line(float x0, float y0, float x1, float y1, float thickness, Color color);
    // Sets every pixel to `shade(x, y)` (a colour with straight alpha), for pictures painted in one
    // pass that are symmetric about both centre lines: a quarter is shaded and mirrored into the
    // other three.
    template <typename Shade>
    void ShadeMirrored(Shade shade) {
        for (int y = 0; y < (height_ + 1) / 2; ++y) {
            for (int x = 0; x < (width_ + 1) / 2; ++x) {
                const Uint32 pixel = Pack(shade(x + 0.5f, y + 0.5f));
                Row(y)[x] = Row(y)[width_ - 1 - x] = pixel;
                Row(height_ - 1 - y)[x] = Row(height_ - 1 - y)[width_ - 1 - x] = pixel;
            }
        }
    }

    // White text (from SDL2_ttf) in `color`, centred on (cx, cy), upside down when asked (a card's
    // lower corner).
    void Stamp(const SDL_Surface& glyphs, Color color, float cx, float cy, bool upsideDown = false);

    // The picture as a 32-bit BMP file with alpha.
    std::string EncodeBmp() const;

private:
    static int Clamp(int value, int limit) { return value < 0 ? 0 : (value > limit ? limit : value); }
    void Blend(int x, int y, Color color, float coverage);
    void Set(int x, int y, Color color);
    static Uint32 Pack(Color color);
    Uint32* Row(int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch); }

    int width_;
    int height_;
    SurfacePtr surface_;
};
