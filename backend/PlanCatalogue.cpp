/*
 * Reads the shop's plans from the database: two queries share one column list, and ReadPlan turns
 * a row into a ChipPlan or into nothing. Plans skips a row that gives nothing, while Find passes
 * the nothing on. No plan is kept between calls, so each call queries the table again.
 */
#include "backend/PlanCatalogue.h"

#include "engine/Log.h"

// ReadPlan fetches columns by position, so this order and its indexes must change together. The
// trailing blank lets a WHERE clause follow.
#define PLAN_SELECT \
    "SELECT plan_id, name, kind, store_key, currency, coins, extra_coins, price_label, is_active FROM plans "

namespace {
std::optional<ChipPlan> ReadPlan(const SqlStatement& row) {
    ChipPlan plan;
    plan.PlanId = row.Text(0);
    plan.Name = row.Text(1);
    plan.Vip = row.Text(2) == "vip";
    plan.StoreKey = row.Text(3);
    plan.PriceLabel = row.Text(7);
    plan.IsActive = row.Integer(8) != 0;
    const std::optional<Currency> currency = CurrencyFromName(row.Text(4));
    const std::optional<Decimal> coins = row.Amount(5);
    const std::optional<Decimal> extra = row.Amount(6);
    // Zero amounts are accepted; a negative one, or a currency or amount that cannot be read,
    // drops the whole plan.
    if (!currency || !coins || !extra || coins->IsNegative() || extra->IsNegative()) {
        Log::Error("plan catalogue: plan \"", plan.PlanId, "\" is unreadable");
        return std::nullopt;
    }
    plan.Kind = *currency;
    plan.Coins = *coins;
    plan.ExtraCoins = *extra;
    return plan;
}
}  // namespace

std::vector<ChipPlan> PlanCatalogue::Plans(bool vip) const {
    SqlStatement select = database_.Prepare(PLAN_SELECT "WHERE kind = ?1 AND is_active = 1 ORDER BY position");
    select.Bind(1, vip ? "vip" : "normal");
    std::vector<ChipPlan> plans;
    while (select.Next() == SqlStatement::Step::Row) {
        if (std::optional<ChipPlan> plan = ReadPlan(select)) plans.push_back(std::move(*plan));
    }
    return plans;
}

std::optional<ChipPlan> PlanCatalogue::Find(std::string_view planId) const {
    SqlStatement select = database_.Prepare(PLAN_SELECT "WHERE plan_id = ?1");
    select.Bind(1, planId);
    if (select.Next() != SqlStatement::Step::Row) return std::nullopt;
    return ReadPlan(select);
}
