#pragma once
// The chip plans of the shop, normal and VIP, in their stored order.
#include <optional>
#include <string_view>
#include <vector>

#include "backend/BackendDatabase.h"
#include "backend/ChipPlan.h"

class PlanCatalogue {
public:
    explicit PlanCatalogue(const BackendDatabase& database) : database_(database) {}

    // Active plans only; a row that cannot be read is logged and left out.
    std::vector<ChipPlan> Plans(bool vip) const;
    // The plan by id, active or not (a purchase made before it was withdrawn still credits).
    std::optional<ChipPlan> Find(std::string_view planId) const;

private:
    const BackendDatabase& database_;
};
