// libFuzzer target for the service frames. Each line of the input is one frame: sent as a client
// frame to a host that has one connected client in a room (with a plug-in that echoes events), and
// delivered as a service frame to a client. Either side must refuse what it cannot take and go on.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "service/DirectBackendGateway.h"
#include "service/InProcessTransport.h"
#include "service/MultiplayerServiceHost.h"
#include "session/FrameServiceClient.h"
#include "net/ServiceFrameCodec.h"

namespace {
// Calls back into the room from inside its own event callback, so sending, changing properties and
// starting timers all happen while an event is still being handled.
class EchoPlugin : public RoomPlugin {
public:
    explicit EchoPlugin(RoomContext& room) : room_(room) {}
    void OnRaiseEvent(const RaisedEvent& event) override {
        room_.SendToAll(event.Code, event.Content);
        // Only an object can serve as a set of properties; other content is just echoed.
        if (event.Content.IsObject()) room_.SetProperties(event.Content);
        // The callback holds this, so the plug-in has to be alive when the timer fires. Each event
        // starts one more timer.
        room_.StartTimer(1000, [this] { room_.SendToActor(1, 1, JsonValue::FromString("tick")); });
    }

private:
    RoomContext& room_;
};

struct Sink : FrameChannelEvents {
    void OnOpened() override {}
    void OnFrame(std::string_view) override {}
    void OnClosed(const std::string&, bool) override {}
};

// Hands the client the fuzzed frames as if the service had sent them.
class ScriptedChannel : public FrameChannel {
public:
    explicit ScriptedChannel(std::deque<std::string>& frames) : frames_(frames) {}
    bool Open() override { return true; }
    bool Send(std::string) override { return open_; }
    void Flush() override {}
    void Close(const std::string&) override { open_ = false; }
    bool IsOpen() const override { return open_; }
    // The channel opens on the first Poll, not in Open, so a Send before that returns false. The
    // loop tests open_ again for each frame because handling one may make the client close the
    // channel; the frames left then stay in the queue.
    void Poll(FrameChannelEvents& events) override {
        if (!open_) {
            open_ = true;
            events.OnOpened();
        }
        while (open_ && !frames_.empty()) {
            // The frame is taken out of the queue before the callback runs, so the text stays
            // valid and the queue consistent whatever the client does in response.
            const std::string frame = std::move(frames_.front());
            frames_.pop_front();
            events.OnFrame(frame);
        }
    }

private:
    // The queue belongs to FeedClient and must outlive the channel. Each channel the client asks
    // for shares it, so a later one carries on where the earlier one stopped.
    std::deque<std::string>& frames_;
    bool open_ = false;
};

// Empty lines are kept as empty frames: "a\n" gives "a" and "", and empty input gives one empty
// line. Reading stops after 64 lines, which bounds the cost of an input.
std::vector<std::string> Lines(std::string_view input) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= input.size() && lines.size() < 64) {
        const size_t end = input.find('\n', start);
        lines.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void FeedService(const std::vector<std::string>& frames) {
    MultiplayerServiceHost host;
    host.RegisterPlugin("Echo", [](RoomContext& room) { return std::make_unique<EchoPlugin>(room); });
    host.SetBackendGateway(std::make_unique<DirectBackendGateway>(
        [](const std::string&, const std::map<std::string, std::string>&) { return BackendAnswer{0, "{}"}; }));
    InProcessTransport transport(host);
    int64_t now = 0;
    FrameServiceClient client([&] { return transport.NewChannel(); }, [&] { return now; });
    auto raw = transport.NewChannel();
    Sink sink;
    // One round of the exchange: the transport moves, the host sees the new time, then both client
    // ends read. It captures by reference, so it works on the locals above.
    const auto step = [&] {
        transport.Poll();
        now += 100'000;
        host.Tick(now);
        client.Service();
        raw->Poll(sink);
    };
    client.Connect("v1");
    raw->Open();
    for (int i = 0; i < 3; ++i) step();
    RoomOptions options;
    options.Plugins = {"Echo"};
    client.JoinOrCreateRoom("T1", options, {"HoldemTable", LobbyType::SqlLobby});
    // The raw channel sends a well-formed connect first, so that the fuzzed lines do not all
    // arrive ahead of any connect.
    raw->Send(R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1"})");
    for (int i = 0; i < 3; ++i) step();
    for (const auto& frame : frames) {
        raw->Send(frame);
        step();
    }
    client.RaiseEvent(8, JsonValue::FromString("bet"), true, EventReceivers::All);
    step();
    // Jumps the clock by as much as 600 ordinary steps, so whatever fell due in between is met in
    // a single round.
    now += 60'000'000;
    step();
}

// The calls after the first Service are made whatever state the frames left the client in, and no
// result is checked. The client's clock stands at 0 until the one jump before the second Service.
void FeedClient(const std::vector<std::string>& lines) {
    std::deque<std::string> frames(lines.begin(), lines.end());
    int64_t now = 0;
    FrameServiceClient client([&] { return std::make_unique<ScriptedChannel>(frames); }, [&] { return now; });
    MultiplayerListener listener;
    client.SetListener(&listener);
    client.SetLocalPlayerProperties({{"profile", "{}"}});
    client.Connect("v1");
    client.Service();
    client.RaiseEvent(8, JsonValue::FromString("bet"), true, EventReceivers::Others);
    client.JoinRoom("T1");
    client.WebRpc("getuserdatanew", std::nullopt);
    client.LeaveRoom(true);
    (void)client.CurrentRoom();
    now += 20'000'000;
    client.Service();
    client.ReconnectAndRejoin();
    client.Service();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const auto frames = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    FeedService(frames);
    FeedClient(frames);
    return 0;
}
