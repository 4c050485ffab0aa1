// The order being priced: its four 16-bit fields, the price tables and what the total shows.
// Plain C++ (no GUI toolkit) so the arithmetic and its rules build and run on their own.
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
    // The quantity text is a number outside 16 bits: Maara keeps its old value, so the total
    // shows "Overflow" until a quantity text that fits, or an empty one (a rejected text
    // changes nothing).
    bool quantityOverflows = false;
};

// A check box state as the window reports it.
enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

// What a change of the quantity text did to the order.
enum class QuantityOutcome {
    Accepted, // Maara holds the new quantity; refresh the total
    Ignored, // empty text: Maara unchanged, keep showing the last total, which the next change
             // prices (no longer "Overflow" then)
    Rejected, // not a number: nothing changed; the window reports it
    Overflow, // a number outside 16 bits: Maara unchanged, the total shows "Overflow"
};

inline constexpr int kSizeCount = 4;

// Lisa1Hinta, Lisa2Hinta := 0, TyyppiHinta := 100, Maara := 1, in this order; a quantity that
// fits.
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

// What the total shows: in plain decimal digits ("-300", "0", "1100"), or "Overflow" while the
// quantity text is a number outside 16 bits or when the total itself overflows.
std::string totalText(const OrderState& order);

} // namespace order
