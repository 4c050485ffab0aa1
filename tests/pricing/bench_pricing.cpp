// Benchmark of one reprice as the order window does it: a quantity text change
// followed by the total text.
#include <benchmark/benchmark.h>

#include <string>

#include "order/pricing/order_pricing.h"

namespace {

void repriceAfterTyping(benchmark::State& bench, const std::string& text)
{
    const order::NumberFormat format {",", "\u00A0", "\u2212", "+"};
    order::OrderState state;
    order::initialise(state);
    for (auto _ : bench) {
        // Not const: newer Google Benchmark deprecates DoNotOptimize of a const reference.
        auto outcome = order::quantityTextChanged(state, text, format);
        benchmark::DoNotOptimize(outcome);
        auto total = order::totalText(state);
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK_CAPTURE(repriceAfterTyping, short, std::string("12"));
BENCHMARK_CAPTURE(repriceAfterTyping, fraction, std::string(" \u22121\u00A0234,5e-2 "));
// A pasted pathological text stays linear in its length.
BENCHMARK_CAPTURE(repriceAfterTyping, longDigits, std::string(10000, '0') + "7,5");

} // namespace

BENCHMARK_MAIN();
