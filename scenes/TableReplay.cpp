/*
 * Turns recorded text into checked table events and feeds them one at a time to the replay client.
 * Lines are parsed and trial-decoded when loaded, so Update only has to time them. Update counts
 * down a wait on the engine's game clock, queues the next event when it runs out and sets a new
 * wait from the event just sent. While the component lives, its client and picture downloader are
 * installed in global slots, which OnDestroy clears.
 */
#include "scenes/TableReplay.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "art/AssetPaths.h"
#include "scenes/ReplayClient.h"
#include "session/GameNetworkManager.h"
#include "table/MySeat.h"
#include "table/StatePopUp.h"
#include "table/TableEvent.h"

namespace {
constexpr uint8_t BoardCode = static_cast<uint8_t>(Handler::CommunityCards);
constexpr uint8_t WinnersCode = static_cast<uint8_t>(Handler::Winner);

// Splits at the first space only, so spaces inside the content survive. A line without a space is
// a bare code with empty content.
std::optional<ReplayEvent> ParseLine(const std::string& line, int number) {
    const size_t space = line.find(' ');
    const std::string codeText = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    int code = -1;
    const auto parsed = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    // The whole token must be a number: for "6x" from_chars stops at the x, so ptr falls short of
    // the end and the line is dropped. The range check has to come before the cast to uint8_t,
    // which would turn 262 into 6.
    if (parsed.ec != std::errc() || parsed.ptr != codeText.data() + codeText.size() || code < TableEvent::FirstCode ||
        code > TableEvent::LastCode) {
        Log::Warning("Replay: line ", number, " has no table event code; skipped");
        return std::nullopt;
    }
    ReplayEvent event{static_cast<uint8_t>(code), {}};
    if (TableEvent::CarriesJsonText(static_cast<Handler>(code))) {
        event.Content = JsonValue::FromString(rest);
    } else if (!rest.empty()) {
        std::optional<JsonValue> value = Json::Parse(rest);
        if (!value) {
            Log::Warning("Replay: line ", number, " has a content that is not a JSON value; skipped");
            return std::nullopt;
        }
        event.Content = std::move(*value);
    }
    // A trial decode whose result is thrown away: it keeps events that cannot be decoded out of
    // the list.
    if (!TableEvent::Decode(event.Code, event.Content).Event) {
        Log::Warning("Replay: line ", number, " does not make a table event ", code, "; skipped");
        return std::nullopt;
    }
    return event;
}
}  // namespace

std::vector<ReplayEvent> TableReplay::ParseEvents(const std::string& text) {
    std::vector<ReplayEvent> events;
    std::istringstream in(text);
    std::string line;
    // Blank lines are skipped but still counted, so warnings give the line's place in the text.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (std::optional<ReplayEvent> event = ParseLine(line, number)) events.push_back(std::move(*event));
    }
    return events;
}

std::vector<ReplayEvent> TableReplay::LoadEvents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Replay: cannot open ", path.string());
        return {};
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which parses to no events.
    text << in.rdbuf();
    return ParseEvents(text.str());
}

double TableReplay::PauseAfter(const std::vector<ReplayEvent>& events, size_t index, const ReplayPacing& pacing) {
    if (index >= events.size()) return pacing.secondsBetween;
    if (events[index].Code == BoardCode) return pacing.secondsAfterBoard;
    if (events[index].Code == WinnersCode) return pacing.secondsAfterWinners;
    return pacing.secondsBetween;
}

TableReplay::TableReplay() : client_(std::make_unique<ReplayClient>(Engine::Current(), Players)) {
    // The manager gets a raw pointer while client_ keeps ownership, so the slot has to be cleared
    // before client_ goes.
    GameNetworkManager::SetClient(client_.get());
    // The recorded players' pictures are the generated avatars, one per actor.
    MySeat::PictureDownloader = [](const std::string& address, std::function<void(std::optional<std::string>)> done) {
        const std::optional<int> actor = ReplayClient::ActorOfPicture(address);
        // Actors count from 1 and so do avatars: actor 1 gets avatar 1, and actor AvatarCount + 1
        // wraps round to avatar 1 again. An address that names no actor answers with nullopt.
        done(actor ? std::optional<std::string>(AssetPaths::Avatar((*actor - 1) % AssetPaths::AvatarCount + 1))
                   : std::nullopt);
    };
}

TableReplay::~TableReplay() { OnDestroy(); }

void TableReplay::OnDestroy() {
    MySeat::PictureDownloader = nullptr;
    // Clears the slot only if it still holds this client, so a client set later by someone else
    // stays. A second run, from the destructor, finds nothing left to undo.
    if (client_ && GameNetworkManager::Client() == client_.get()) GameNetworkManager::SetClient(nullptr);
}

void TableReplay::Play(std::vector<ReplayEvent> events, ReplayPacing pacing) {
    events_ = std::move(events);
    pacing_ = pacing;
    next_ = 0;
    waitMicros_ = 0;
}

void TableReplay::Update() {
    // The request stays pending until the panel exists; an already open panel is left as it is.
    if (openHandHistory_ && StatePopUp::Instance) {
        openHandHistory_ = false;
        if (!StatePopUp::Instance->IsStatePopUpVisible) StatePopUp::Instance->ShowStatePopUp();
    }
    waitMicros_ -= Engine::Current().Clock().DeltaMicros();
    if (Finished()) return;
    if (waitMicros_ > 0) {
        // The pause runs on game time; at a slower clock the wake comes early and is asked again.
        Engine::Current().WakeAfter(waitMicros_);
        return;
    }
    client_->QueueEvent(events_[next_].Code, events_[next_].Content);
    // Uses next_ before it moves on, so the pause belongs to the event just queued. The wait is
    // set afresh, not added to the overshoot: a long frame sends one event, not a burst.
    waitMicros_ = SecondsToMicros(PauseAfter(events_, next_, pacing_));
    ++next_;
}
