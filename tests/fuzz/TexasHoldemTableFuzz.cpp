// libFuzzer target for the table plug-in: the input is a sequence of things three players at a
// live table can do (raise any event with any content, bet in their own name with any type and
// amount, leave, lose the connection, come back) with the table's clock moving between them, so
// that turns run out and the computer player acts. The table must take all of it without a crash,
// and no chip may appear or vanish: the accounts and the table always hold the same chips
// together, and the table exactly what the bank says it holds. Each input gets a table of its own
// (microseconds to make), so that an input replays alone.
//
// Input: repeated [op byte][wait byte][player byte] then, by op % 4:
//   0: [code byte][length byte][content bytes]  any event; the content as text (op's bit 6: parsed
//                                               as JSON when it is)
//   1: [type byte][amount u16]                  a bet in the player's own name
//   2:                                          leaves (op's high bit: loses its connection)
//   3:                                          joins again
// The wait byte is the tenths of a second the clock moves after the step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/TableEventRecords.h"
#include "service/ServiceRoom.h"
#include "tests/holdem/MemoryTableBank.h"

namespace {
constexpr int Players = 3;
constexpr const char* Types[] = {"Bet", "Check", "Call", "Raise", "AllIn", "Fold", "fold", ""};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return next_ >= size_; }
    uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }
    std::string Text(size_t length) {
        const size_t taken = std::min(length, size_ - std::min(next_, size_));
        std::string text(reinterpret_cast<const char*>(data_ + next_), taken);
        next_ += taken;
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

JsonValue Properties() {
    JsonValue properties = JsonValue::MakeObject();
    properties.Add("smallBlind", JsonValue::FromString("5"));
    properties.Add("BigBlind", JsonValue::FromString("10"));
    properties.Add("MinBuyIn", JsonValue::FromString("100"));
    properties.Add("MaxBuyIn", JsonValue::FromString("1000"));
    properties.Add("TableFor", JsonValue::FromString("Fun"));
    properties.Add("Rake", JsonValue::FromString("5"));
    properties.Add("GameType", JsonValue::FromString("PlayNow"));
    return properties;
}

JsonValue BuyIn(int player) {
    JsonValue properties = JsonValue::MakeObject();
    properties.Set("selectedBuyIn", JsonValue::FromString(std::to_string(100 + 300 * player)));
    return properties;
}

void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetMinimumLevel(LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryTableBank bank;
    for (int player = 0; player < Players; ++player)
        bank.Open(std::to_string(1001 + player), holdem::ChipKind::Fun, 5000);
    bank.Open("house", holdem::ChipKind::Fun, 5000);
    const Decimal total = bank.Total();
    holdem::TexasHoldemSettings settings;
    settings.Seed = 7;
    settings.BotAccount = "house";
    settings.BotFillTo = 4;
    holdem::TableDirectory directory(bank, settings);
    int64_t now = 0;
    RoomOptions options;
    options.Plugins = {holdem::TableDirectory::PluginName};
    options.MaxPlayers = 4;
    options.CustomRoomProperties = Properties();
    auto room = std::make_unique<ServiceRoom>(
        "Fuzz", TypedLobby{"PlayNow", LobbyType::SqlLobby}, options, ServiceRoom::Hooks::PerSession([](ServiceRoom::SessionId, const SharedFrame&) {}),
        now);
    room->SetPlugin(directory.Factory()(*room));
    holdem::TexasHoldemPlugin* table = directory.Find("Fuzz");
    Check(table != nullptr);

    std::map<int, int> actors;  // player -> actor, while in the room
    ServiceRoom::SessionId session = 1;
    const auto join = [&](int player) {
        if (actors.count(player) == 0)
            actors[player] = room->Join(session++, std::to_string(1001 + player), BuyIn(player), 0);
    };
    for (int player = 0; player < Players; ++player) join(player);

    Input input(data, size);
    while (!input.Done()) {
        const uint8_t op = input.Byte();
        const uint8_t wait = input.Byte();
        const int player = input.Byte() % Players;
        const auto actor = actors.find(player);
        switch (op % 4) {
            case 0: {
                const uint8_t code = input.Byte();
                const std::string content = input.Text(input.Byte());
                RaiseEventFrame frame;
                frame.code = code;
                const std::optional<JsonValue> parsed = (op & 0x40) ? Json::Parse(content) : std::nullopt;
                frame.content = parsed ? *parsed : JsonValue::FromString(content);
                if (actor != actors.end()) room->RaiseEvent(actor->second, frame);
                break;
            }
            case 1: {
                const char* type = Types[input.Byte() % (sizeof Types / sizeof Types[0])];
                const int amount = input.Byte() << 8 | input.Byte();
                RaiseEventFrame frame;
                frame.code = 8;
                frame.content =
                    JsonValue::FromString(Json::Write(BetModel{std::to_string(1001 + player), Decimal(amount), type}));
                if (actor != actors.end()) room->RaiseEvent(actor->second, frame);
                break;
            }
            case 2:
                if (actor == actors.end()) break;
                if (op & 0x80) {
                    room->Disconnect(actor->second);
                } else {
                    room->Leave(actor->second, false);
                }
                actors.erase(actor);
                break;
            default: join(player); break;
        }
        for (int tenth = 0; tenth < wait; ++tenth) {
            now += 100'000;
            room->Tick();
        }
        Check(bank.Total() == total);
        Check(bank.AtTable("Fuzz") == table->ChipsHeld());
    }
    const Decimal rake = table->RakeCollected();
    room.reset();
    Check(bank.Total() == total);
    Check(bank.AtTable("Fuzz") == rake);
    return 0;
}
