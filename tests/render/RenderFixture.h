#pragma once
// A headless engine drawn off-screen (software renderer, 1280 x 720 unless asked otherwise), with
// the generated art at hand, for tests that check real pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "tests/support/HeadlessDriver.h"

class Image;

class RenderFixture : public ::testing::Test {
public:
    // The generated pictures and sounds, made once per test program.
    static const MemoryResources& Art();
    // Where the tests leave their pictures for people to look at: <build>/tests/render/.
    static std::string OutputFolder();
    static bool Near(SDL_Color pixel, Color expected, int tolerance = 3);

protected:
    RenderFixture();
    ~RenderFixture() override;

    // Replaces the active scene with an empty one.
    void ClearScene();
    // Draws on an output of another size (the letterbox).
    void UseOutput(int width, int height);
    // A root (or child) object of the given centre and size with an Image of `color` and `sprite`.
    GameObject* AddImage(const std::string& name, GameObject* parent, float x, float y, float width, float height,
                         Color color, const std::string& sprite = "");
    void Draw();
    SDL_Color Pixel(int x, int y) const;
    // Pixels in the rectangle [left, right) x [top, bottom) that `test` accepts.
    template <typename Test>
    int Count(int left, int top, int right, int bottom, Test test) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) count += test(Pixel(x, y)) ? 1 : 0;
        }
        return count;
    }
    void Save(const std::string& name) const;

    HeadlessDriver driver;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<Renderer> renderer;
    SurfacePtr pixels;
};

void PrintTo(const SDL_Color& color, std::ostream* out);
