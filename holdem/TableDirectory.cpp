#include "holdem/TableDirectory.h"

#include "holdem/TableConfig.h"
#include "holdem/TexasHoldemPlugin.h"

namespace holdem {

TableDirectory::TableDirectory(TableBank& bank, TexasHoldemSettings settings)
    : bank_(bank), settings_(std::move(settings)), seeds_(settings_.Seed) {}

RoomPluginFactory TableDirectory::Factory() {
    return [this](RoomContext& room) -> std::unique_ptr<RoomPlugin> {
        std::optional<TableConfig> config =
            TableConfig::FromRoom(room.Name(), room.Lobby(), room.Options(), room.Properties());
        if (!config) return nullptr;
        return std::make_unique<TexasHoldemPlugin>(room, *this, std::move(*config), seeds_());
    };
}

std::optional<std::string> TableDirectory::SeatedAt(const std::string& account) const {
    const auto found = seated_.find(account);
    if (found == seated_.end()) return std::nullopt;
    return found->second;
}

void TableDirectory::Seat(const std::string& account, const std::string& room) { seated_[account] = room; }

void TableDirectory::Unseat(const std::string& account, const std::string& room) {
    const auto found = seated_.find(account);
    if (found != seated_.end() && found->second == room) seated_.erase(found);
}

TexasHoldemPlugin* TableDirectory::Find(const std::string& room) const {
    const auto found = tables_.find(room);
    return found == tables_.end() ? nullptr : found->second;
}

void TableDirectory::Add(TexasHoldemPlugin& table) { tables_[table.Config().Room] = &table; }

void TableDirectory::Remove(const TexasHoldemPlugin& table) {
    const auto found = tables_.find(table.Config().Room);
    if (found != tables_.end() && found->second == &table) tables_.erase(found);
}

}  // namespace holdem
