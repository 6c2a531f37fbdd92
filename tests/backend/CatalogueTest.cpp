// The catalogues a new database starts with, and how they read rows an operator changed.
#include <gtest/gtest.h>

#include <set>

#include "backend/PlanCatalogue.h"
#include "backend/SignUpGrants.h"
#include "backend/TableCatalogue.h"
#include "tests/backend/BackendTestBed.h"
#include "tests/support/LogCapture.h"

// Checks rules and not fixed rows, so the seeded tables may change as long as blinds, buy-ins and
// seats still fit together.
TEST(Catalogue, PlayNowTablesOfEveryKindRunFromSmallToLargeBlinds) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const TableCatalogue catalogue(*bed.database);
    // Declared outside the loops, because room names must be unique across all four combinations,
    // not just within one list.
    std::set<std::string> rooms;
    for (const char* gameType : {"PlayNow", "Omaha"}) {
        for (const char* tableFor : {"Cash", "Fun"}) {
            SCOPED_TRACE(std::string(gameType) + " " + tableFor);
            const std::vector<PlayNowTable> tables = catalogue.PlayNowTables(gameType, tableFor);
            ASSERT_GE(tables.size(), 3u);
            for (size_t i = 0; i < tables.size(); ++i) {
                const PlayNowTable& table = tables[i];
                EXPECT_EQ(table.GameType, gameType);
                EXPECT_EQ(table.TableFor, tableFor);
                EXPECT_TRUE(table.IsActive);
                EXPECT_EQ(table.BigBlind, table.SmallBlind * 2);
                EXPECT_LT(table.BigBlind, table.MinBuyIn);
                EXPECT_LT(table.MinBuyIn, table.MaxBuyIn);
                EXPECT_GE(table.MaxPlayers, 2);
                EXPECT_LE(table.MaxPlayers, 10);
                // Compares two truth values and so checks both directions: fun tables take no
                // rake, and cash tables must take some.
                EXPECT_EQ(table.Rake.IsZero(), std::string(tableFor) == "Fun") << "no rake on fun chips";
                EXPECT_FALSE(table.TableName.empty());
                EXPECT_TRUE(rooms.insert(table.LobbyName).second) << "two tables share the room " << table.LobbyName;
                if (i > 0) {
                    // Strictly greater, so two tables in one list may not have equal big blinds
                    // either.
                    EXPECT_GT(table.BigBlind, tables[i - 1].BigBlind);
                }
            }
        }
    }
    EXPECT_TRUE(catalogue.PlayNowTables("Holdem", "Cash").empty());
    EXPECT_TRUE(catalogue.PlayNowTables("PlayNow", "cash").empty()) << "kinds are matched exactly";
}

// The two kinds are tested together because their room names share one set and must not collide.
TEST(Catalogue, TheHoldemAndSitAndGoListsAreCashTablesWithSensibleStakes) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const TableCatalogue catalogue(*bed.database);
    const std::vector<HoldemTable> holdem = catalogue.HoldemTables();
    ASSERT_GE(holdem.size(), 4u);
    std::set<std::string> names;
    for (const HoldemTable& table : holdem) {
        SCOPED_TRACE(table.TableName);
        EXPECT_TRUE(names.insert(table.TableName).second);
        EXPECT_EQ(table.LobbyName, "HoldemTable");
        EXPECT_EQ(table.TableFor, "Cash");
        EXPECT_EQ(table.BigBlind, table.SmallBlind * 2);
        // The smallest buy-in covers at least ten big blinds: a big blind of 2 needs a minimum of
        // 20 or more.
        EXPECT_LE(table.BigBlind * 10, table.MinBuyIn);
        EXPECT_LT(table.MinBuyIn, table.MaxBuyIn);
        EXPECT_GE(table.MaxPlayers, 2);
        EXPECT_LE(table.MaxPlayers, 10);
    }
    const std::vector<SitAndGoTable> sitAndGo = catalogue.SitAndGoTables();
    ASSERT_GE(sitAndGo.size(), 2u);
    for (const SitAndGoTable& table : sitAndGo) {
        SCOPED_TRACE(table.Name);
        EXPECT_TRUE(names.insert(table.Name).second) << "a sit-and-go room shares a hold'em room's name";
        EXPECT_EQ(table.LobbyName, "SitnGo");
        EXPECT_GT(table.Prize, table.EntryFee);
        // With an entry fee of 100 and 5 players, the prize must be above 100 and at most 500.
        EXPECT_LE(table.Prize, table.EntryFee * table.MaxPlayers) << "the prize is what the entries bring at most";
    }
}

TEST(Catalogue, PlansAndSignUpGrantsAreSeeded) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    const PlanCatalogue plans(*bed.database);
    const std::vector<ChipPlan> normal = plans.Plans(false);
    const std::vector<ChipPlan> vip = plans.Plans(true);
    ASSERT_GE(normal.size(), 3u);
    ASSERT_GE(vip.size(), 1u);
    std::set<std::string> keys;
    // Both lists go through the same checks, and the shared key set makes a store key unique
    // across normal and VIP plans.
    for (const std::vector<ChipPlan>* list : {&normal, &vip}) {
        for (const ChipPlan& plan : *list) {
            SCOPED_TRACE(plan.PlanId);
            // The address of the list tells which one is being read, so a plan returned in the
            // wrong list fails here.
            EXPECT_EQ(plan.Vip, list == &vip);
            EXPECT_TRUE(keys.insert(plan.StoreKey).second);
            EXPECT_GT(plan.Coins, Decimal(0));
            EXPECT_FALSE(plan.ExtraCoins.IsNegative());
            EXPECT_FALSE(plan.PriceLabel.empty());
            // Looking a plan up by its id must lead back to the same plan, which a duplicate id
            // could break.
            EXPECT_EQ(plans.Find(plan.PlanId)->StoreKey, plan.StoreKey);
        }
    }
    EXPECT_FALSE(plans.Find("no such plan"));
    const SignUpGrants grants(*bed.database);
    // Compares the grants with each other instead of with fixed amounts, so they can be tuned
    // without breaking the test.
    EXPECT_GT(grants.Amount(Account::Kind::Facebook, Currency::Fun), grants.Amount(Account::Kind::Guest, Currency::Fun))
        << "signing in with Facebook is worth more";
    EXPECT_GT(grants.Amount(Account::Kind::Guest, Currency::Cash), Decimal(10)) << "a guest can sit at a cash table";
}

// Spoils one row in each of three tables and checks that just that row disappears, while the rest
// of its list is still returned.
TEST(Catalogue, WithdrawnRowsAreNotOfferedAndUnreadableOnesAreLoggedAndSkipped) {
    BackendTestBed bed;
    ASSERT_TRUE(bed.database);
    // Created before the rows are changed and used again afterwards, so the test also requires the
    // rows to be read anew on each call.
    const TableCatalogue catalogue(*bed.database);
    const size_t holdem = catalogue.HoldemTables().size();
    const size_t cash = catalogue.PlayNowTables("PlayNow", "Cash").size();
    ASSERT_TRUE(bed.database->Execute("UPDATE holdem_tables SET is_active = 0 WHERE id = 1"));
    // A text that is no number in a numeric field. The subquery picks the first row of the list
    // counted above, so the loss shows in exactly that list.
    ASSERT_TRUE(bed.database->Execute(
        "UPDATE play_now_tables SET small_blind = 'five' WHERE id = (SELECT MIN(id) FROM play_now_tables "
        "WHERE game_type = 'PlayNow' AND table_for = 'Cash')"));
    // This one is a well-formed number but negative, and is treated as unreadable all the same.
    ASSERT_TRUE(bed.database->Execute("UPDATE plans SET coins = '-5' WHERE plan_id = '1'"));

    // Starts after the changes, so the errors found below come from reading the spoiled rows.
    LogCapture log;
    EXPECT_EQ(catalogue.HoldemTables().size(), holdem - 1);
    EXPECT_EQ(catalogue.PlayNowTables("PlayNow", "Cash").size(), cash - 1);
    EXPECT_TRUE(log.Contains("play-now row", LogLevel::Error));
    // Looking up a spoiled plan finds nothing, so it cannot be bought by its id either.
    EXPECT_FALSE(PlanCatalogue(*bed.database).Find("1"));
    EXPECT_TRUE(log.Contains("plan \"1\" is unreadable", LogLevel::Error));
}
