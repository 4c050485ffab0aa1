// Reading the quantity text: the locale-aware "is it a number" test and the conversion
// to a 16-bit whole number, halves going to the even neighbour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace order {

// The user's number format. Texts are UTF-8; a separator may be several bytes long
// (a narrow no-break space, say). An empty group separator means the locale has none.
struct NumberFormat
{
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string minusSign = "-";
    std::string plusSign = "+";
};

enum class QuantityError { NotNumeric, OutOfRange };

// True when the text reads as a number: optional white space around it (blanks, tabs, line
// ends), an optional sign, digits (in the whole part grouped by threes with the locale's group
// separator, or not at all), the decimal separator with a fraction, an exponent.
bool isNumeric(std::string_view text, const NumberFormat& format);

// The nearest 16-bit whole number (halves to even), or why there is none.
vilkotti::Expected<std::int16_t, QuantityError> toQuantity(
    std::string_view text, const NumberFormat& format);

} // namespace order
