#pragma once
// The tables the lobby offers, as seeded on first start (or changed by an operator in the
// database). Only active tables are listed, in their stored order; a row that cannot be read is
// logged and left out.
#include <string_view>
#include <vector>

#include "backend/BackendDatabase.h"
#include "backend/HoldemTable.h"
#include "backend/PlayNowTable.h"
#include "backend/SitAndGoTable.h"

class TableCatalogue {
public:
    explicit TableCatalogue(const BackendDatabase& database) : database_(database) {}

    // `gameType` "PlayNow" or "Omaha", `tableFor` "Cash" or "Fun"; lowest blinds first.
    std::vector<PlayNowTable> PlayNowTables(std::string_view gameType, std::string_view tableFor) const;
    std::vector<HoldemTable> HoldemTables() const;
    std::vector<SitAndGoTable> SitAndGoTables() const;

private:
    const BackendDatabase& database_;
};
