/*
 * Builds a table's settings from its room's lobby, options and custom properties. FromRoom reads
 * all the properties through a PropertyReader, which remembers the first fault, so one check after
 * the last read covers them all. The values are then checked against each other, and defaults fill
 * in for what is absent. Any refusal goes through one lambda that logs the reason and returns no
 * table.
 */
#include "holdem/TableConfig.h"

#include <algorithm>

#include "engine/Log.h"
#include "holdem/Chips.h"
#include "net/ServiceFrameCodec.h"

namespace holdem {
namespace {
// Reads the room's properties by key; the first fault it meets is kept, and later reads give none.
class PropertyReader {
public:
    // Only a reference is kept, so the properties must outlive the reader.
    explicit PropertyReader(const JsonValue& properties) : properties_(properties) {}

    const std::string& Fault() const { return fault_; }

    // Text, or none when absent.
    std::optional<std::string> Text(const std::string& key) {
        const JsonValue* value = Find(key);
        if (!value) return std::nullopt;
        if (const auto text = value->AsString()) return std::string(*text);
        return Wrong(key, "is not text");
    }

    // A decimal as text or a number, not negative; none when absent.
    std::optional<Decimal> Amount(const std::string& key) {
        const JsonValue* value = Find(key);
        if (!value) return std::nullopt;
        std::optional<Decimal> amount;
        if (value->IsNumber()) {
            amount = value->AsDecimal();
        } else if (const auto text = value->AsString()) {
            amount = Decimal::Parse(*text);
        }
        if (!amount) return Wrong(key, "is not an amount");
        if (amount->IsNegative()) return Wrong(key, "is below zero");
        return amount;
    }

    // The first of two spellings that is present.
    std::optional<Decimal> Amount(const std::string& key, const std::string& otherSpelling) {
        // The second spelling is read only when the first is absent or null. A first spelling with
        // a bad value is a fault, not a reason to try the other.
        return Find(key) ? Amount(key) : Amount(otherSpelling);
    }

private:
    // Null members count as absent; after a fault everything does.
    const JsonValue* Find(const std::string& key) const {
        // This keeps the first fault: once it is set no key is found, so no later read can reach
        // Wrong and overwrite it.
        if (!fault_.empty()) return nullptr;
        const JsonValue* value = properties_.Find(key);
        return value && !value->IsNull() ? value : nullptr;
    }

    // Returns nullopt_t so that the text and the amount readers can both return its result
    // directly.
    std::nullopt_t Wrong(const std::string& key, const char* why) {
        fault_ = "\"" + key + "\" " + why;
        return std::nullopt;
    }

    const JsonValue& properties_;
    std::string fault_;
};

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* other) { return name == other; });
}
}  // namespace

std::optional<TableConfig> TableConfig::FromRoom(const std::string& room, const TypedLobby& lobby,
                                                 const RoomOptions& options, const JsonValue& properties) {
    const auto refuse = [&](const std::string& why) -> std::optional<TableConfig> {
        Log::Warning("TexasHoldem: room ", ServiceFrameCodec::Printable(room), " is no table: ", why);
        return std::nullopt;
    };
    TableConfig table;
    table.Room = room;
    table.TableType = lobby.Name;
    table.Omaha = lobby.Name == "Omaha";
    table.PrivateTable = lobby.Name == "PrivateTable";
    table.SitAndGo = IsOneOf(lobby.Name, {"SitnGo", "Tournament"});

    PropertyReader read(properties);
    const std::optional<std::string> tableName = read.Text("TableName");
    const std::optional<std::string> tableFor = read.Text("TableFor");
    const std::optional<std::string> gameType = read.Text("GameType");
    // The property called "TableType" holds the betting limit here, while the TableType field is
    // filled from the lobby name.
    const std::optional<std::string> limit = read.Text("TableType");
    // The results of these two reads are dropped, but the reads still count: a value that is not
    // text sets the fault and refuses the room.
    read.Text("game_name");
    read.Text("LobbyName");
    const std::optional<std::string> fallbackName = read.Text("room_name");
    const std::optional<Decimal> small = read.Amount("smallBlind");
    const std::optional<Decimal> big = read.Amount("BigBlind");
    const std::optional<Decimal> minBuyIn = read.Amount("MinBuyIn", "minBuy");
    const std::optional<Decimal> maxBuyIn = read.Amount("MaxBuyIn", "maxBuy");
    const std::optional<Decimal> winningsLimit = read.Amount("maxPotAmount", "PotAmount");
    const std::optional<Decimal> rake = read.Amount("Rake");
    const std::optional<Decimal> entryFee = read.Amount("Enteryfees");
    const std::optional<Decimal> prize = read.Amount("Winprice");
    if (!read.Fault().empty()) return refuse(read.Fault());

    if (!small || !big) {
        return refuse(fallbackName ? "a room made only with a name names no blinds"
                                   : "\"smallBlind\" and \"BigBlind\" are both needed");
    }
    // Only the small blind needs the zero test: the reader has refused negative amounts, and the
    // big blind is at least as large. The Chips field does not hide the name in Chips::IsWhole,
    // since a name before :: is looked up among types and namespaces only.
    if (!Chips::IsWhole(*small) || !Chips::IsWhole(*big) || small->IsZero() || *small > *big) {
        return refuse("blinds " + small->ToString() + "/" + big->ToString() +
                      " are not whole chips with the small blind above zero and at most the big one");
    }
    table.Rules.SmallBlind = *small;
    table.Rules.BigBlind = *big;
    // Either the lobby or the "GameType" property can make the table Omaha, and this must be
    // settled before the limit below, because Omaha is pot limit whatever "TableType" says.
    if (table.Omaha || (gameType && *gameType == "Omaha")) table.Omaha = true;
    table.Rules.Limit = table.Omaha || (limit && *limit == "Pot Limit") ? BettingLimit::PotLimit
                                                                        : BettingLimit::NoLimit;
    // Any "GameType" text turns this on, whatever it says.
    table.PlayNow = IsOneOf(lobby.Name, {"PlayNow", "Omaha"}) || gameType.has_value();
    table.TableName = tableName.value_or(room);

    table.TableFor = tableFor.value_or("Fun");
    if (table.TableFor != "Cash" && table.TableFor != "Fun") {
        return refuse("\"TableFor\" is \"" + ServiceFrameCodec::Printable(table.TableFor) + "\", not Cash or Fun");
    }
    table.Chips = table.TableFor == "Cash" ? ChipKind::Cash : ChipKind::Fun;

    table.MinBuyIn = Chips::Whole(minBuyIn.value_or(Decimal()));
    table.MaxBuyIn = Chips::Whole(maxBuyIn.value_or(Decimal()));
    // A maximum of zero means none, so a minimum of 200 with no maximum passes while 200 with a
    // maximum of 100 is refused.
    if (!table.MaxBuyIn.IsZero() && table.MaxBuyIn < table.MinBuyIn) {
        return refuse("the buy-in runs from " + table.MinBuyIn.ToString() + " down to " + table.MaxBuyIn.ToString());
    }
    table.WinningsLimit = winningsLimit.value_or(Decimal());
    table.RakePercent = rake.value_or(Decimal());
    if (table.RakePercent > Decimal(100)) return refuse("\"Rake\" is above 100 percent");

    if (table.SitAndGo) {
        // Both are optional at other tables, so they are tested here before being dereferenced. A
        // prize of zero passes, an entry fee of zero does not.
        if (!entryFee || !prize) return refuse("a sit-and-go needs \"Enteryfees\" and \"Winprice\"");
        if (!Chips::IsWhole(*entryFee) || entryFee->IsZero() || !Chips::IsWhole(*prize)) {
            return refuse("the entry fee " + entryFee->ToString() + " and the prize " + prize->ToString() +
                          " must be whole chips");
        }
        table.EntryFee = *entryFee;
        table.Prize = *prize;
    }

    // Zero players in the room options means no limit was given, which becomes nine seats; larger
    // numbers are cut to nine below.
    const int places = options.MaxPlayers == 0 ? 9 : options.MaxPlayers;
    if (places < 2) return refuse("a table needs two seats or more");
    table.Seats = std::min(places, 9);
    // Up to five seats keep their own numbers; six or more use the nine-seat layout.
    table.LayoutSeats = table.Seats <= 5 ? table.Seats : 9;
    return table;
}

// Integer division spreads the seats without giving two the same place: six seats on nine places
// get 0, 1, 3, 4, 6 and 7.
int TableConfig::PositionOf(int index) const { return LayoutSeats == Seats ? index : index * LayoutSeats / Seats; }

}  // namespace holdem
