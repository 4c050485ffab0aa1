// The order's price tables, the operations that change its fields and the total, all in
// checked signed 16-bit arithmetic, and what the total shows.
#include "order/pricing/order_pricing.h"

#include <array>
#include <limits>

namespace order {
namespace {

// The unit price of each size, by its position in the size list.
constexpr std::array<std::int16_t, kSizeCount> kSizePrices {100, 200, 300, 400};

constexpr std::int16_t kExtra1Price = 50;
constexpr std::int16_t kExtra2Price = 100;

// Shown where no total can be: the total or the quantity text outside 16 bits.
constexpr const char* kOverflowText = "Overflow";

bool isSizePosition(int position)
{
    return position >= 0 && position < kSizeCount;
}

// Empty when the exact result does not fit in 16 bits. Every int16 sum and product
// fits in int32, so the check is exact.
std::optional<std::int16_t> fitInt16(std::int32_t value)
{
    if (value < std::numeric_limits<std::int16_t>::min()
        || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// Greyed counts as not ticked, like unchecked.
std::int16_t extraPrice(CheckState state, std::int16_t tickedPrice)
{
    return state == CheckState::Checked ? tickedPrice : std::int16_t {0};
}

} // namespace

void initialise(OrderState& order)
{
    order.Lisa1Hinta = 0;
    order.Lisa2Hinta = 0;
    order.TyyppiHinta = kSizePrices[0];
    order.Maara = 1;
    order.quantityOverflows = false;
}

void sizeChosen(OrderState& order, int position)
{
    if (isSizePosition(position))
        order.TyyppiHinta = kSizePrices[static_cast<std::size_t>(position)];
}

void extra1Changed(OrderState& order, CheckState state)
{
    order.Lisa1Hinta = extraPrice(state, kExtra1Price);
}

void extra2Changed(OrderState& order, CheckState state)
{
    order.Lisa2Hinta = extraPrice(state, kExtra2Price);
}

QuantityOutcome quantityTextChanged(
    OrderState& order, std::string_view text, const NumberFormat& format)
{
    const auto quantity = toQuantity(text, format);
    if (quantity) {
        order.Maara = *quantity;
        order.quantityOverflows = false;
        return QuantityOutcome::Accepted;
    }
    if (quantity.error() == QuantityError::OutOfRange) {
        order.quantityOverflows = true;
        return QuantityOutcome::Overflow;
    }
    if (text.empty()) {
        order.quantityOverflows = false; // the last quantity is what the next change prices
        return QuantityOutcome::Ignored;
    }
    return QuantityOutcome::Rejected; // the window puts a quantity that fits in its place
}

std::optional<std::int16_t> total(const OrderState& order)
{
    const auto withExtra1 = fitInt16(std::int32_t {order.TyyppiHinta} + order.Lisa1Hinta);
    if (!withExtra1)
        return std::nullopt;
    const auto unitPrice = fitInt16(std::int32_t {*withExtra1} + order.Lisa2Hinta);
    if (!unitPrice)
        return std::nullopt;
    return fitInt16(std::int32_t {*unitPrice} * order.Maara);
}

std::string totalText(const OrderState& order)
{
    const auto value = order.quantityOverflows ? std::nullopt : total(order);
    return value ? std::to_string(*value) : std::string {kOverflowText};
}

} // namespace order
