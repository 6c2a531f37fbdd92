/*
 * Keeps the records that all tables of a service share: which room each account sits in, and which
 * live table belongs to each room. Every lookup or change holds the one mutex, and the tables are
 * referred to by plain pointers that the directory does not own.
 */
#include "holdem/TableDirectory.h"

#include "holdem/TableConfig.h"
#include "holdem/TexasHoldemPlugin.h"

namespace holdem {

// seeds_ reads settings_.Seed, so settings_ must stay declared before it in the class.
TableDirectory::TableDirectory(TableBank& bank, TexasHoldemSettings settings)
    : bank_(bank), settings_(std::move(settings)), seeds_(settings_.Seed) {}

RoomPluginFactory TableDirectory::Factory() {
    return [this](RoomContext& room) -> std::unique_ptr<RoomPlugin> {
        std::optional<TableConfig> config =
            TableConfig::FromRoom(room.Name(), room.Lobby(), room.Options(), room.Properties());
        if (!config) return nullptr;
        uint64_t seed = 0;
        {
            // The generator changes with each draw, so it needs the lock. The lock ends before the
            // table is built, since the table receives this directory and its methods take the
            // same non-recursive mutex.
            const std::lock_guard<std::mutex> lock(mutex_);
            seed = seeds_();
        }
        return std::make_unique<TexasHoldemPlugin>(room, *this, std::move(*config), seed);
    };
}

std::optional<std::string> TableDirectory::SeatedAt(const std::string& account) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = seated_.find(account);
    if (found == seated_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> TableDirectory::Claim(const std::string& account, const std::string& room) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // emplace leaves an existing entry alone, so a claim for the same room again succeeds.
    const auto [found, added] = seated_.emplace(account, room);
    if (added || found->second == room) return std::nullopt;
    return found->second;
}

void TableDirectory::Unseat(const std::string& account, const std::string& room) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = seated_.find(account);
    // The room must match, so a late call from an old table cannot free a seat claimed elsewhere.
    if (found != seated_.end() && found->second == room) seated_.erase(found);
}

TexasHoldemPlugin* TableDirectory::Find(const std::string& room) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = tables_.find(room);
    return found == tables_.end() ? nullptr : found->second;
}

void TableDirectory::Add(TexasHoldemPlugin& table) {
    const std::lock_guard<std::mutex> lock(mutex_);
    tables_[table.Config().Room] = &table;
}

void TableDirectory::Remove(const TexasHoldemPlugin& table) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = tables_.find(table.Config().Room);
    // A newer table may have taken over the room's name through Add; its entry stays.
    if (found != tables_.end() && found->second == &table) tables_.erase(found);
}

}  // namespace holdem
