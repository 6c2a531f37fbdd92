// Cost of one call of each amount formatter, on amounts of the sizes the screens show.
#include <benchmark/benchmark.h>

#include "ui/ConvertTostring.h"
#include "ui/FormattedString.h"
#include "ui/Utilities.h"

namespace {

// Parsed once at program start, so the benchmarks time formatting and not parsing.
const Decimal Amounts[] = {Decimal::Parse("250").value(), Decimal::Parse("12.345").value(),
                           Decimal::Parse("1250.50").value(), Decimal::Parse("1250000").value(),
                           Decimal::Parse("3000000000").value()};
constexpr size_t AmountCount = sizeof Amounts / sizeof Amounts[0];

// Times one call per iteration, going round the amounts so that the result is an average over the
// sizes and not the cost of one lucky length. The formatter is a template parameter, so no
// std::function call is added to the time.
template <class Format>
void Run(benchmark::State& state, Format format) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(Amounts[i]));
        i = (i + 1) % AmountCount;
    }
}

void BM_FormatAmount(benchmark::State& state) {
    Run(state, [](const Decimal& amount) { return Utilities::FormatAmount(amount); });
}

// Ignores the amount it is handed: the string_view selects the text overload, and each call gets
// the same text.
void BM_FormatAmountText(benchmark::State& state) {
    Run(state, [](const Decimal&) { return Utilities::FormatAmount(std::string_view("1,250.505")); });
}

void BM_GetCoinsInWord(benchmark::State& state) {
    Run(state, [](const Decimal& amount) { return Utilities::GetCoinsInWord(amount); });
}

void BM_ConvertTostring(benchmark::State& state) {
    Run(state, [](const Decimal& amount) { return ConvertTostring(amount); });
}

void BM_FormatScore(benchmark::State& state) {
    Run(state, [](const Decimal& amount) { return Utilities::FormatScore(amount); });
}

// The conversion from Decimal to double is part of the measured time.
void BM_FormattedStringFromDouble(benchmark::State& state) {
    Run(state, [](const Decimal& amount) { return FormattedString::FromDouble(amount.ToDouble(), true, false); });
}

}  // namespace

BENCHMARK(BM_FormatAmount);
BENCHMARK(BM_FormatAmountText);
BENCHMARK(BM_GetCoinsInWord);
BENCHMARK(BM_ConvertTostring);
BENCHMARK(BM_FormatScore);
BENCHMARK(BM_FormattedStringFromDouble);
BENCHMARK_MAIN();
