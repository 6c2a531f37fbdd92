#pragma once
// A chip plan of the shop: what the client's `GetBuyPlan` carries.
#include <string>

#include "backend/Currency.h"
#include "engine/Decimal.h"

struct ChipPlan {
    std::string PlanId;
    std::string Name;
    bool Vip = false;
    std::string StoreKey;  // the store's product id
    Currency Kind = Currency::Fun;
    Decimal Coins;
    Decimal ExtraCoins;
    std::string PriceLabel;
    bool IsActive = false;

    Decimal TotalCoins() const { return Coins + ExtraCoins; }
};
