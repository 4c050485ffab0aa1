// The order being priced: its four 16-bit fields, the price tables and the total.
// Plain C++ (no GUI toolkit) so the arithmetic builds and runs on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/pricing/quantity_text.h"

namespace order {

struct OrderState
{
    std::int16_t TyyppiHinta = 0; // unit price of the chosen size
    std::int16_t Lisa1Hinta = 0; // price of extra 1, "Kanta"
    std::int16_t Lisa2Hinta = 0; // price of extra 2, "Vahattu"
    std::int16_t Maara = 0; // ordered quantity
};

// A check box state as the window reports it.
enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

// What a change of the quantity text did to the order.
enum class QuantityOutcome {
    Accepted, // Maara holds the new quantity; refresh the total
    Ignored, // empty text: nothing changed, keep showing the last total
    Rejected, // not a number: nothing changed; the window reports it
    Overflow, // a number outside 16 bits: Maara unchanged, no total can be shown
};

inline constexpr int kSizeCount = 4;

// Lisa1Hinta, Lisa2Hinta := 0, TyyppiHinta := 100, Maara := 1, in this order.
void initialise(OrderState& order);

// Sets TyyppiHinta from the size table; any position outside 0..3 leaves it unchanged.
void sizeChosen(OrderState& order, int position);
void extra1Changed(OrderState& order, CheckState state);
void extra2Changed(OrderState& order, CheckState state);
QuantityOutcome quantityTextChanged(
    OrderState& order, std::string_view text, const NumberFormat& format);

// (TyyppiHinta + Lisa1Hinta + Lisa2Hinta) * Maara with each step checked for 16-bit
// overflow; empty when any step overflows.
std::optional<std::int16_t> total(const OrderState& order);

// The total in plain decimal digits ("-300", "0", "1100"), or empty when it overflows.
std::optional<std::string> totalText(const OrderState& order);

} // namespace order
