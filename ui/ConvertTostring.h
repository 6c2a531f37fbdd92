#pragma once
// Indian short form for the betting buttons: the quotient and "k", "L", "C" or "A" with no space;
// amounts below 1,000 (negative ones included) as their plain text, 100,000,000,000 and above as "".
#include <string>

#include "engine/Decimal.h"

std::string ConvertTostring(const Decimal& value);
