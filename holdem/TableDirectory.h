#pragma once
// The tables of one service: it makes a TexasHoldemPlugin for every room that asks for one, gives
// each table its own seed from the settings' seed, knows which table each account sits at (an
// account plays at one table at a time) and finds a table by its room's name. It must outlive the
// rooms it made (declare it before the service host). Tables on different threads share it: it
// locks its own state.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "holdem/TableBank.h"
#include "holdem/TexasHoldemSettings.h"
#include "service/RoomPlugin.h"

namespace holdem {

class TexasHoldemPlugin;

class TableDirectory {
public:
    static constexpr const char* PluginName = "TexasHoldem";

    TableDirectory(TableBank& bank, TexasHoldemSettings settings);
    TableDirectory(const TableDirectory&) = delete;
    TableDirectory& operator=(const TableDirectory&) = delete;

    // For MultiplayerServiceHost::RegisterPlugin(PluginName, ...); refuses rooms that are no table.
    RoomPluginFactory Factory();

    TableBank& Bank() { return bank_; }
    const TexasHoldemSettings& Settings() const { return settings_; }

    // The room where the account holds a seat, or none.
    std::optional<std::string> SeatedAt(const std::string& account) const;
    // Seats the account at `room` unless it sits elsewhere: then that room, and nothing changes.
    std::optional<std::string> Claim(const std::string& account, const std::string& room);
    void Unseat(const std::string& account, const std::string& room);

    // The live table of that room, or null.
    TexasHoldemPlugin* Find(const std::string& room) const;
    void Add(TexasHoldemPlugin& table);
    void Remove(const TexasHoldemPlugin& table);

private:
    TableBank& bank_;
    TexasHoldemSettings settings_;
    mutable std::mutex mutex_;
    std::mt19937_64 seeds_;
    std::map<std::string, std::string> seated_;  // account -> room
    std::map<std::string, TexasHoldemPlugin*> tables_;
};

}  // namespace holdem
