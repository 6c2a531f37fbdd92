// Cost of drawing one frame of a nine-seat table off-screen: the felt, nine seats (picture, name
// box, balance, two cards, bet chip, turn ring), five board cards, pot texts and a row of
// buttons; and of making the generated pictures and sounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "art/ArtGenerator.h"
#include "art/AssetPaths.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "art/SoundGenerator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/TableFixture.h"

namespace {
GameObject* AddImage(GameObject* parent, float x, float y, float width, float height, const std::string& sprite,
                     Color color = {1.f, 1.f, 1.f, 1.f}) {
    GameObject* object = GameObject::Create("Image", parent);
    object->SetPosition({x, y, 0.f});
    object->SetSize(width, height);
    auto* image = object->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    return object;
}

Text* AddText(GameObject* parent, float x, float y, float width, const std::string& content, int size) {
    GameObject* object = GameObject::Create("Text", parent);
    object->SetPosition({x, y, 0.f});
    object->SetSize(width, size * 1.5f);
    auto* text = object->AddComponent<Text>();
    text->text = content;
    text->fontSize = size;
    return text;
}

// Returns the balance text of the first seat, which a benchmark may change every frame.
Text* BuildTable() {
    GameObject* root = AddImage(nullptr, 640.f, 360.f, 1280.f, 720.f, "", {0.08f, 0.10f, 0.12f, 1.f});
    AddImage(root, 640.f, 330.f, 1000.f, 500.f, AssetPaths::TableFelt);
    Text* firstBalance = nullptr;
    for (int seat = 0; seat < 9; ++seat) {
        const float angle = 3.14159265f / 2.f + seat * 2.f * 3.14159265f / 9.f;
        const float x = 640.f + 520.f * std::cos(angle);
        const float y = 330.f + 250.f * std::sin(angle);
        GameObject* holder = GameObject::Create("Seat", root);
        holder->SetPosition({x, y, 0.f});
        GameObject* ring = AddImage(holder, x, y - 20.f, 96.f, 96.f, AssetPaths::TurnRing, {1.f, 0.8f, 0.f, 1.f});
        ring->GetComponent<Image>()->fillMethod = ImageFill::Radial360;
        ring->GetComponent<Image>()->fillAmount = 0.6f;
        AddImage(holder, x, y - 20.f, 80.f, 80.f, AssetPaths::Avatar(seat % 8 + 1))->GetComponent<Image>()->round = true;
        GameObject* box = AddImage(holder, x, y + 36.f, 130.f, 44.f, "", {0.f, 0.f, 0.f, 0.7f});
        AddText(box, x, y + 26.f, 130.f, "Player " + std::to_string(seat + 1), 16);
        Text* balance = AddText(box, x, y + 46.f, 130.f, "\u20B912,500", 16);
        if (!firstBalance) firstBalance = balance;
        AddImage(holder, x + 50.f, y - 30.f, 44.f, 62.f, AssetPaths::Card(seat * 5));
        AddImage(holder, x + 62.f, y - 26.f, 44.f, 62.f, AssetPaths::Card(seat * 5 + 1));
        GameObject* chip = AddImage(holder, x + (640.f - x) * 0.3f, y + (330.f - y) * 0.3f, 30.f, 30.f, AssetPaths::Chip(seat % 5 + 1));
        AddText(chip, x + (640.f - x) * 0.3f + 40.f, y + (330.f - y) * 0.3f, 80.f, "\u20B9200", 14);
    }
    for (int i = 0; i < 5; ++i) AddImage(root, 480.f + i * 80.f, 330.f, 70.f, 98.f, AssetPaths::Card(i * 9 + 3));
    AddText(root, 640.f, 250.f, 300.f, "Pot \u20B93,400", 22);
    AddText(root, 640.f, 410.f, 300.f, "Side pot \u20B9800", 18);
    const char* labels[] = {"Fold", "Check", "Call \u20B9200", "Raise", "All In"};
    for (int i = 0; i < 5; ++i) {
        GameObject* button = AddImage(root, 360.f + i * 140.f, 680.f, 130.f, 50.f, "", {0.15f, 0.45f, 0.80f, 1.f});
        button->AddComponent<Button>();
        AddText(button, 360.f + i * 140.f, 680.f, 130.f, labels[i], 20);
    }
    return firstBalance;
}

// The generated pictures, made once per program.
const MemoryResources& Art() {
    static const MemoryResources art = [] {
        MemoryResources made;
        ArtGenerator::Register(made);
        return made;
    }();
    return art;
}

// What changes every frame: nothing, the first seat's balance, or the room's colour (drawn
// first, so that no frame can start from the layer of unchanged objects: the whole frame drawn).
enum class Change { None, Balance, Room };

void RenderFrames(benchmark::State& state, bool hiddenWindow, Change change) {
    setenv("LP_NUM_THREADS", "0", 0);
    HeadlessDriver driver;
    for (const char* path : {AssetPaths::TableFelt, AssetPaths::TurnRing}) driver.Resources().Add(path, *Art().Load(path));
    for (int i = 0; i < AssetPaths::CardCount; ++i) driver.Resources().Add(AssetPaths::Card(i), *Art().Load(AssetPaths::Card(i)));
    for (int i = 1; i <= AssetPaths::AvatarCount; ++i) driver.Resources().Add(AssetPaths::Avatar(i), *Art().Load(AssetPaths::Avatar(i)));
    for (int i = 1; i <= AssetPaths::ChipCount; ++i) driver.Resources().Add(AssetPaths::Chip(i), *Art().Load(AssetPaths::Chip(i)));
    Text* balance = BuildTable();
    Image* room = driver.GetEngine().Scenes().ActiveScene().Root(0)->GetComponent<Image>();
    auto device = hiddenWindow ? RenderDevice::OpenHiddenWindow(1280, 720) : RenderDevice::OpenOffscreen(1280, 720);
    if (!device || (hiddenWindow && device->GetKind() != RenderDevice::Kind::HiddenWindow)) {
        state.SkipWithError("no off-screen window here");
        return;
    }
    auto renderer = std::make_unique<Renderer>(device->Renderer(), driver.GetEngine().GetResources());
    state.SetLabel(device->Description());
    Uint32 pixel = 0;
    const SDL_Rect one{640, 360, 1, 1};
    long frame = 0;
    for (auto _ : state) {
        if (change == Change::Balance) balance->text = "\u20B9" + std::to_string(12500 + frame);
        if (change == Change::Room) room->color.b = frame % 2 ? 0.12f : 0.125f;
        ++frame;
        renderer->Draw(driver.GetEngine().Scenes());
        // Reading one pixel waits until the frame is really drawn.
        SDL_RenderReadPixels(device->Renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        device->Present();
        benchmark::DoNotOptimize(pixel);
    }
    renderer.reset();
}

void BM_RenderTableSoftware(benchmark::State& state) { RenderFrames(state, false, Change::None); }
void BM_RenderTableSoftwareChangingBalance(benchmark::State& state) { RenderFrames(state, false, Change::Balance); }
void BM_RenderTableSoftwareWhole(benchmark::State& state) { RenderFrames(state, false, Change::Room); }
void BM_RenderTableHiddenWindow(benchmark::State& state) { RenderFrames(state, true, Change::None); }

// The game's own nine-seat table view (BuildTableView, every generated picture) in the middle of
// the recorded hand: seated, cards dealt, the first bets and folds made, the turn ring running;
// the frames after two seconds, once what flew in has landed. The ring's fill changes every frame.
void BM_RenderReplayedTableSoftware(benchmark::State& state) {
    TableFixture table;
    ArtGenerator::Register(table.driver.Resources());
    table.SetRoom(9);
    table.Open();
    const std::vector<RecordedTableEvent> events = TableFixture::LoadFixture("nine_seat_hand.events");
    for (size_t i = 0; i < 12 && i < events.size(); ++i) table.Feed(events[i]);
    table.driver.AdvanceSeconds(2.0);
    auto device = RenderDevice::OpenOffscreen(1280, 720);
    auto renderer = std::make_unique<Renderer>(device->Renderer(), table.driver.GetEngine().GetResources());
    state.SetLabel(device->Description());
    Uint32 pixel = 0;
    const SDL_Rect one{640, 360, 1, 1};
    for (auto _ : state) {
        state.PauseTiming();
        table.driver.StepFrame();
        state.ResumeTiming();
        renderer->Draw(table.driver.GetEngine().Scenes());
        SDL_RenderReadPixels(device->Renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        device->Present();
        benchmark::DoNotOptimize(pixel);
    }
    renderer.reset();
}

// Every picture and sound made, as when a program has shown them all.
void BM_GenerateAssets(benchmark::State& state) {
    for (auto _ : state) {
        MemoryResources resources;
        ArtGenerator::Register(resources);
        SoundGenerator::Register(resources);
        size_t bytes = 0;
        for (const std::string& path : resources.Paths()) bytes += resources.Load(path)->size();
        benchmark::DoNotOptimize(bytes);
    }
}
}  // namespace

BENCHMARK(BM_RenderTableSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTableSoftwareChangingBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTableSoftwareWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTableHiddenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderReplayedTableSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAssets)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
