// Fuzz target: any bytes as the quantity text, in point-decimal and comma-decimal number
// formats, through the text rule and the total. Accepted texts must give the nearest whole
// number to what the C library reads, group their whole part by threes, read the same with
// white space and line ends around them, and every total must be the checked 16-bit one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "order/pricing/order_pricing.h"

namespace {

const order::NumberFormat kFormats[] = {
    {".", ",", "-", "+"}, // English
    {",", ".", "-", "+"}, // German
    {",", "\u00A0", "\u2212", "+"}, // Finnish: no-break space groups, a real minus sign
    {".", "", "-", "+"}, // a locale without group separators
};

// The text in the C locale's spelling, for strtod: the format's signs and separators swapped
// for ASCII ones, token by token from the left as the scanner meets them.
std::string toCLocale(std::string_view text, const order::NumberFormat& format)
{
    std::string out;
    while (!text.empty()) {
        const auto take = [&text](const std::string& token) {
            if (token.empty() || !text.starts_with(token))
                return false;
            text.remove_prefix(token.size());
            return true;
        };
        if (take(format.minusSign))
            out += '-';
        else if (take(format.plusSign))
            out += '+';
        else if (format.groupSeparator != format.decimalSeparator && take(format.groupSeparator))
            continue;
        else if (take(format.decimalSeparator))
            out += '.';
        else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

// What strtod makes of an accepted or overflowing text; any spelling it reads differently
// (hexadecimal, inf, nan) never gets past the scanner.
double referenceValue(std::string_view text, const order::NumberFormat& format)
{
    const std::string plain = toCLocale(text, format);
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    FUZZ_CHECK(end != plain.c_str());
    return value;
}

bool isWhiteSpace(char c)
{
    return std::string_view(" \t\n\r\v\f").find(c) != std::string_view::npos;
}

bool takeToken(std::string_view& text, std::string_view token)
{
    if (token.empty() || !text.starts_with(token))
        return false;
    text.remove_prefix(token.size());
    return true;
}

// A numeric text either has no group separator, or its whole part is exactly its digits
// regrouped by threes from the right; no separator stands after the whole part.
bool groupsByThrees(std::string_view text, const order::NumberFormat& format)
{
    const std::string_view group = format.groupSeparator;
    if (group.empty() || group == format.decimalSeparator || text.find(group) == text.npos)
        return true;
    while (!text.empty() && isWhiteSpace(text.front()))
        text.remove_prefix(1);
    if (!takeToken(text, format.minusSign) && !takeToken(text, "-")
        && !takeToken(text, format.plusSign))
        takeToken(text, "+");
    std::string whole;
    std::string digits;
    while (!text.empty()) {
        if (text.front() >= '0' && text.front() <= '9') {
            whole += text.front();
            digits += text.front();
            text.remove_prefix(1);
        } else if (takeToken(text, group)) {
            whole += group;
        } else {
            break;
        }
    }
    std::string regrouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            regrouped += group;
        regrouped += digits[i];
    }
    return whole == regrouped && text.find(group) == text.npos;
}

std::size_t digitCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

void checkTotals(order::OrderState state)
{
    for (int size = 0; size < order::kSizeCount; ++size) {
        order::sizeChosen(state, size);
        for (const auto extra1 : {order::CheckState::Unchecked, order::CheckState::Checked}) {
            order::extra1Changed(state, extra1);
            for (const auto extra2 : {order::CheckState::Unchecked, order::CheckState::Checked}) {
                order::extra2Changed(state, extra2);
                const std::int32_t exact
                    = (std::int32_t {state.TyyppiHinta} + state.Lisa1Hinta + state.Lisa2Hinta)
                    * state.Maara;
                const bool fits = exact >= std::numeric_limits<std::int16_t>::min()
                    && exact <= std::numeric_limits<std::int16_t>::max();
                const std::optional<std::int16_t> total = order::total(state);
                FUZZ_CHECK(total.has_value() == fits);
                FUZZ_CHECK(!fits || *total == exact);
                FUZZ_CHECK(order::totalText(state) == (fits ? std::to_string(exact) : "Overflow"));
            }
        }
    }
}

void checkFormat(std::string_view text, const order::NumberFormat& format)
{
    order::OrderState state;
    order::initialise(state);
    state.Maara = 7; // a quantity no text below 0.5 away from 7 would leave in place
    const auto quantity = order::toQuantity(text, format);
    const bool numeric = order::isNumeric(text, format);
    const auto outcome = order::quantityTextChanged(state, text, format);

    FUZZ_CHECK(!numeric || groupsByThrees(text, format));
    if (!text.empty()) {
        // As pasted from a spreadsheet cell: the white space around changes nothing.
        const std::string pasted = "\n\t" + std::string(text) + " \r\n\v\f";
        FUZZ_CHECK(order::toQuantity(pasted, format) == quantity);
    }
    if (numeric) {
        // Two numbers on two lines are no number.
        const std::string twoLines = std::string(text) + "\n" + std::string(text);
        FUZZ_CHECK(!order::isNumeric(twoLines, format));
    }

    if (quantity) {
        FUZZ_CHECK(numeric);
        FUZZ_CHECK(outcome == order::QuantityOutcome::Accepted);
        FUZZ_CHECK(state.Maara == *quantity);
        const double reference = referenceValue(text, format);
        const double distance = std::fabs(reference - *quantity);
        if (digitCount(text) <= 15) {
            // So few digits convert exactly enough that a half is a half: it goes to even.
            FUZZ_CHECK(distance < 0.5 || (distance == 0.5 && *quantity % 2 == 0));
        } else {
            // Nearest whole number; the tolerance covers strtod's rounding of long digit strings.
            FUZZ_CHECK(distance <= 0.5 + 1e-9 * (1 + std::fabs(reference)));
        }
        checkTotals(state);
        return;
    }

    FUZZ_CHECK(state.Maara == 7);
    if (quantity.error() == order::QuantityError::OutOfRange) {
        FUZZ_CHECK(numeric);
        FUZZ_CHECK(outcome == order::QuantityOutcome::Overflow);
        FUZZ_CHECK(order::totalText(state) == "Overflow");
        const double reference = referenceValue(text, format);
        FUZZ_CHECK(!(std::fabs(reference) < 32767.5 - 1e-6));
        return;
    }
    FUZZ_CHECK(!numeric);
    FUZZ_CHECK(outcome
        == (text.empty() ? order::QuantityOutcome::Ignored : order::QuantityOutcome::Rejected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& format : kFormats)
        checkFormat(text, format);
    return 0;
}
