/*
 * Gives the render tests an engine whose scenes are drawn off-screen and read back as pixels. The
 * constructor fills the driver's resources from art generated once per process, then opens a 1280
 * by 720 device with a renderer on it. A test builds or loads a scene, calls Draw, and examines
 * the copy of the pixels which that call keeps. The renderer works on the device, so it is
 * released first wherever the two are replaced or destroyed.
 */
#include "tests/render/RenderFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "art/ArtGenerator.h"
#include "art/AssetPaths.h"
#include "art/SoundGenerator.h"
#include "engine/ui/Image.h"

namespace {
// Every generated path, so that a test's resources hold the same as the game's.
std::vector<std::string> GeneratedPaths() {
    std::vector<std::string> paths{AssetPaths::CardBack,    AssetPaths::DealerButton, AssetPaths::SmallBlind,
                                   AssetPaths::BigBlind,    AssetPaths::DefaultProfilePicture, AssetPaths::LobbyDefaultProfilePicture,
                                   AssetPaths::TableFelt,   AssetPaths::TurnRing,     AssetPaths::LabelPanel};
    // Cards are numbered from 0, while chips, avatars and emojis run from 1 up to and including
    // their count.
    for (int i = 0; i < AssetPaths::CardCount; ++i) paths.push_back(AssetPaths::Card(i));
    for (int i = 1; i <= AssetPaths::ChipCount; ++i) paths.push_back(AssetPaths::Chip(i));
    for (int i = 1; i <= AssetPaths::AvatarCount; ++i) paths.push_back(AssetPaths::Avatar(i));
    for (int i = 1; i <= AssetPaths::EmojiCount; ++i) paths.push_back(AssetPaths::Emoji(i));
    for (const char* kind : {"Bet", "Check", "Call", "Raise", "AllIn", "Fold"}) paths.push_back(AssetPaths::BetKind(kind));
    return paths;
}
}  // namespace

// GoogleTest finds this by argument lookup when a colour check fails. The casts matter because a
// Uint8 would be streamed as a character.
void PrintTo(const SDL_Color& color, std::ostream* out) {
    *out << "rgba(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", " << int(color.a) << ")";
}

const MemoryResources& RenderFixture::Art() {
    // Made on the first call and shared by every later test in the process, so the drawing and
    // sound generation is paid for once.
    static const MemoryResources art = [] {
        MemoryResources made;
        ArtGenerator::Register(made);
        SoundGenerator::Register(made);
        return made;
    }();
    return art;
}

// The folder render beside the test executable, created if needed. Errors are not reported here.
std::string RenderFixture::OutputFolder() {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "render";
    std::filesystem::create_directories(folder, error);
    return folder.string();
}

RenderFixture::RenderFixture() {
    // Mesa, where a test reaches it, keeps to one thread.
    setenv("LP_NUM_THREADS", "0", 0);
    // Load's result is used unchecked, so each path listed above must be one that the generators
    // register.
    for (const std::string& path : GeneratedPaths()) driver.Resources().Add(path, *Art().Load(path));
    UseOutput(1280, 720);
}

RenderFixture::~RenderFixture() {
    renderer.reset();
    device.reset();
}

void RenderFixture::ClearScene() {
    SceneManager& scenes = driver.GetEngine().Scenes();
    // The check lets a test clear the scene more than once without registering the name again.
    if (!scenes.IsRegistered("Empty")) scenes.Register("Empty", [](Scene&) {});
    driver.LoadScene("Empty");
}

void RenderFixture::UseOutput(int width, int height) {
    renderer.reset();
    device = RenderDevice::OpenOffscreen(width, height);
    // On failure this leaves only UseOutput, with renderer still null.
    ASSERT_TRUE(device);
    renderer = std::make_unique<Renderer>(device->Renderer(), driver.GetEngine().GetResources());
}

GameObject* RenderFixture::AddImage(const std::string& name, GameObject* parent, float x, float y, float width,
                                    float height, Color color, const std::string& sprite) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetPosition({x, y, 0.f});
    object->SetSize(width, height);
    auto* image = object->AddComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return object;
}

void RenderFixture::Draw() {
    renderer->Draw(driver.GetEngine().Scenes());
    // A snapshot: later changes to the scene do not show in Pixel until the next Draw.
    pixels = device->ReadPixels();
    ASSERT_TRUE(pixels);
}

SDL_Color RenderFixture::Pixel(int x, int y) const {
    // Before the first Draw, or outside the picture, the answer is transparent black, not a read
    // past the buffer.
    if (!pixels || x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return {0, 0, 0, 0};
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
    const Uint32 value = row[x];
    // Splits alpha, red, green and blue from the top byte down: 0xFF00C800 gives red 0, green 200,
    // blue 0 and alpha 255.
    return {static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 8), static_cast<Uint8>(value),
            static_cast<Uint8>(value >> 24)};
}

void RenderFixture::Save(const std::string& name) const {
    // Written from the device, not from the copy that Pixel reads.
    device->SavePng(OutputFolder() + "/" + name + ".png");
}

bool RenderFixture::Near(SDL_Color pixel, Color expected, int tolerance) {
    // The wanted part is scaled and rounded, so 200/255 becomes 200; a tolerance of 2 would then
    // accept 198 to 202. Alpha is not compared.
    auto close = [&](Uint8 actual, float wanted) { return std::abs(int(actual) - int(std::lround(wanted * 255.f))) <= tolerance; };
    return close(pixel.r, expected.r) && close(pixel.g, expected.g) && close(pixel.b, expected.b);
}
