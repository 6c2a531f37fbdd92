#include "backend/CatalogueSeed.h"

#include <string>

#include "backend/BackendDatabase.h"

namespace {
// Blind levels of the play-now tables; buy-ins run from 10 to 100 big blinds.
struct Level {
    int64_t small;
    int64_t big;
};
constexpr Level kPlayNowLevels[] = {{1, 2}, {5, 10}, {25, 50}, {100, 200}, {500, 1000}};

struct PlayNowKind {
    const char* gameType;
    const char* title;
    const char* tableType;
    int64_t seats;
};
constexpr PlayNowKind kPlayNowKinds[] = {{"PlayNow", "Hold'em", "No Limit", 9}, {"Omaha", "Omaha", "Pot Limit", 6}};

struct HoldemRow {
    const char* name;
    int64_t small;
    int64_t big;
    int64_t seats;
};
constexpr HoldemRow kHoldemRows[] = {
    {"Bronze 1/2", 1, 2, 9},         {"Silver 5/10", 5, 10, 9},      {"Quick 10/20", 10, 20, 6},
    {"Gold 25/50", 25, 50, 9},       {"Platinum 100/200", 100, 200, 6}, {"Diamond 500/1000", 500, 1000, 6},
};

// The prize is what the entries bring less the 10 % fee.
struct SitAndGoRow {
    const char* name;
    const char* entryFee;
    const char* prize;
    int64_t seats;
};
constexpr SitAndGoRow kSitAndGoRows[] = {
    {"Sit & Go 100", "100", "540", 6},
    {"Sit & Go 500", "500", "2700", 6},
    {"Sit & Go 1000", "1000", "8100", 9},
    {"Sit & Go 5000", "5000", "40500", 9},
};

struct PlanRow {
    const char* id;
    const char* name;
    const char* kind;
    const char* storeKey;
    const char* coins;
    const char* extra;
    const char* price;
};
constexpr PlanRow kPlans[] = {
    {"1", "Starter", "normal", "chips_10000", "10000", "0", "₹49"},
    {"2", "Regular", "normal", "chips_25000", "25000", "2500", "₹99"},
    {"3", "Big Stack", "normal", "chips_75000", "75000", "10000", "₹249"},
    {"4", "High Roller", "normal", "chips_200000", "200000", "40000", "₹499"},
    {"5", "VIP Gold", "vip", "vip_500000", "500000", "100000", "₹999"},
    {"6", "VIP Diamond", "vip", "vip_1200000", "1200000", "300000", "₹1999"},
};

struct GrantRow {
    const char* kind;
    const char* currency;
    const char* amount;
};
constexpr GrantRow kGrants[] = {
    {"guest", "fun", "10000"},    {"guest", "cash", "500"},     {"email", "fun", "20000"},
    {"email", "cash", "1000"},    {"facebook", "fun", "20000"}, {"facebook", "cash", "1000"},
};

// Four avatars of each category the profile popup has a tab for.
constexpr const char* kAvatarTypes[] = {"Poker", "God", "Special"};
constexpr int kAvatarsPerType = 4;

constexpr int64_t kBonusPeriodSeconds = 4 * 60 * 60;
constexpr const char* kBonusCoins = "2500";

std::string Whole(int64_t number) { return std::to_string(number); }

bool SeedPlayNow(BackendDatabase& database) {
    for (const PlayNowKind& kind : kPlayNowKinds) {
        for (const char* tableFor : {"Cash", "Fun"}) {
            for (const Level& level : kPlayNowLevels) {
                const std::string blinds = Whole(level.small) + "/" + Whole(level.big);
                SqlStatement insert = database.Prepare(
                    "INSERT INTO play_now_tables (game_type, table_for, table_name, lobby_name, small_blind, "
                    "big_blind, min_buy_in, max_buy_in, pot_amount, table_type, max_players, rake, is_active) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '0', ?9, ?10, ?11, 1)");
                insert.Bind(1, kind.gameType)
                    .Bind(2, tableFor)
                    .Bind(3, std::string(kind.title) + " " + blinds)
                    .Bind(4, std::string(kind.gameType) + "-" + tableFor + "-" + Whole(level.small) + "-" +
                                 Whole(level.big))
                    .Bind(5, Whole(level.small))
                    .Bind(6, Whole(level.big))
                    .Bind(7, Whole(level.big * 10))
                    .Bind(8, Whole(level.big * 100))
                    .Bind(9, kind.tableType)
                    .Bind(10, kind.seats)
                    .Bind(11, std::string(tableFor) == "Cash" ? "3" : "0");
                if (!insert.Run()) return false;
            }
        }
    }
    return true;
}

bool SeedHoldem(BackendDatabase& database) {
    for (const HoldemRow& row : kHoldemRows) {
        SqlStatement insert = database.Prepare(
            "INSERT INTO holdem_tables (table_name, lobby_name, small_blind, big_blind, min_buy_in, max_buy_in, "
            "max_pot_amount, table_type, max_players, rake, table_for, is_active) "
            "VALUES (?1, 'HoldemTable', ?2, ?3, ?4, ?5, '0', 'No Limit', ?6, '3', 'Cash', 1)");
        insert.Bind(1, row.name).Bind(2, row.small).Bind(3, row.big).Bind(4, row.big * 10).Bind(5, row.big * 100)
            .Bind(6, row.seats);
        if (!insert.Run()) return false;
    }
    return true;
}

bool SeedSitAndGo(BackendDatabase& database) {
    for (const SitAndGoRow& row : kSitAndGoRows) {
        SqlStatement insert = database.Prepare(
            "INSERT INTO sit_and_go_tables (name, lobby_name, small_blind, big_blind, entry_fee, prize, table_type, "
            "max_players, rake, table_for, is_active) "
            "VALUES (?1, 'SitnGo', 10, 20, ?2, ?3, 'No Limit', ?4, '10', 'Cash', 1)");
        insert.Bind(1, row.name).Bind(2, row.entryFee).Bind(3, row.prize).Bind(4, row.seats);
        if (!insert.Run()) return false;
    }
    return true;
}

bool SeedPlans(BackendDatabase& database) {
    int64_t position = 0;
    for (const PlanRow& plan : kPlans) {
        SqlStatement insert = database.Prepare(
            "INSERT INTO plans (plan_id, name, kind, store_key, currency, coins, extra_coins, price_label, is_active, "
            "position) VALUES (?1, ?2, ?3, ?4, 'fun', ?5, ?6, ?7, 1, ?8)");
        insert.Bind(1, plan.id).Bind(2, plan.name).Bind(3, plan.kind).Bind(4, plan.storeKey).Bind(5, plan.coins)
            .Bind(6, plan.extra).Bind(7, plan.price).Bind(8, ++position);
        if (!insert.Run()) return false;
    }
    return true;
}

bool SeedGrantsAndBonus(BackendDatabase& database) {
    for (const GrantRow& grant : kGrants) {
        SqlStatement insert = database.Prepare("INSERT INTO signup_grants (kind, currency, amount) VALUES (?1, ?2, ?3)");
        insert.Bind(1, grant.kind).Bind(2, grant.currency).Bind(3, grant.amount);
        if (!insert.Run()) return false;
    }
    SqlStatement bonus = database.Prepare(
        "INSERT INTO bonus_schedule (id, period_seconds, currency, amount) VALUES (1, ?1, 'fun', ?2)");
    bonus.Bind(1, kBonusPeriodSeconds).Bind(2, kBonusCoins);
    return bonus.Run();
}
}  // namespace

bool CatalogueSeed::ApplyAvatars(BackendDatabase& database) {
    int64_t position = 0;
    for (const char* type : kAvatarTypes) {
        std::string lower(type);
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (int i = 1; i <= kAvatarsPerType; ++i) {
            SqlStatement insert =
                database.Prepare("INSERT INTO avatars (file, image_type, position, is_active) VALUES (?1, ?2, ?3, 1)");
            insert.Bind(1, lower + "-" + Whole(i) + ".png").Bind(2, type).Bind(3, ++position);
            if (!insert.Run()) return false;
        }
    }
    return true;
}

bool CatalogueSeed::Apply(BackendDatabase& database) {
    return SeedPlayNow(database) && SeedHoldem(database) && SeedSitAndGo(database) && SeedPlans(database) &&
           SeedGrantsAndBonus(database);
}
