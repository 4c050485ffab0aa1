// Reads the quantity text: a small scanner for locale-formatted numbers and an exact
// conversion of their decimal digits to a 16-bit whole number, halves to even.
#include "order/pricing/quantity_text.h"

#include <algorithm>
#include <limits>

#include "base/blank_trim.h"

namespace order {
namespace {

// A number as its significant decimal digits and where the decimal point sits:
// value = 0.digits * 10^point, e.g. 12.5 is {"125", 2} and 0.05 is {"5", -1}.
struct DecimalNumber
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    std::int64_t point = 0;
};

// Exponents beyond this are all out of range (or all zero) for a 16-bit quantity;
// clamping keeps the point arithmetic far from int64 limits however long the text.
constexpr std::int64_t kExponentClamp = std::int64_t {1} << 40;

// Blanks, tabs and line ends: a text pasted from a spreadsheet cell brings its line end along.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Scanner
{
public:
    explicit Scanner(std::string_view text)
        : rest_(text)
    {
    }

    bool atEnd() const { return rest_.empty(); }
    bool peekDigit() const { return !rest_.empty() && isDigit(rest_.front()); }
    char takeChar()
    {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }
    // Consumes token when the text continues with it; an empty token never matches.
    bool take(std::string_view token)
    {
        if (token.empty() || !rest_.starts_with(token))
            return false;
        rest_.remove_prefix(token.size());
        return true;
    }
    bool peek(std::string_view token) const { return !token.empty() && rest_.starts_with(token); }

private:
    std::string_view rest_;
};

// An optional sign: the locale's own or ASCII. Returns true when it is a minus.
bool takeSign(Scanner& in, const NumberFormat& format)
{
    if (in.take(format.minusSign) || in.take("-"))
        return true;
    if (!in.take(format.plusSign))
        in.take("+");
    return false;
}

// An optional exponent: e or E, an optional sign and at least one digit. Returns 0 when there
// is none, nothing when it is malformed.
std::optional<std::int64_t> takeExponent(Scanner& in, const NumberFormat& format)
{
    std::int64_t exponent = 0;
    if (in.take("e") || in.take("E")) {
        const bool negativeExponent = takeSign(in, format);
        if (!in.peekDigit())
            return std::nullopt;
        while (in.peekDigit()) {
            exponent = std::min(exponent * 10 + (in.takeChar() - '0'), kExponentClamp);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    return exponent;
}

// Grammar: space? sign? mantissa exponent? space?, where the mantissa is the whole part,
// then optionally the decimal separator and fraction digits, with at least one digit in all.
// Group separators stand only in the whole part, where the locale puts them: after the first
// one to three digits and then after every three, so "2,5" in English is no 25. The exponent
// is e or E, an optional sign and at least one digit.
std::optional<DecimalNumber> parse(std::string_view text, const NumberFormat& format)
{
    Scanner in(vilkotti::trimmed(text, isWhiteSpace));
    // A locale whose group and decimal separators coincide would be ambiguous: no groups.
    const std::string_view group = format.groupSeparator == format.decimalSeparator
        ? std::string_view {}
        : std::string_view {format.groupSeparator};

    DecimalNumber number;
    number.negative = takeSign(in, format);

    std::string digits;
    digits.reserve(text.size());
    std::int64_t wholeDigits = 0;
    std::int64_t digitsInGroup = 0; // since the start of the whole part or the last separator
    bool grouped = false;
    while (true) {
        if (in.peekDigit()) {
            digits += in.takeChar();
            ++wholeDigits;
            ++digitsInGroup;
        } else if (in.peek(group)) {
            const bool groupComplete
                = grouped ? digitsInGroup == 3 : digitsInGroup >= 1 && digitsInGroup <= 3;
            if (!groupComplete)
                return std::nullopt;
            in.take(group);
            grouped = true;
            digitsInGroup = 0;
        } else {
            break;
        }
    }
    if (grouped && digitsInGroup != 3)
        return std::nullopt; // a short last group, or a separator with no digits after it
    if (in.take(format.decimalSeparator)) {
        while (in.peekDigit())
            digits += in.takeChar();
    }
    if (digits.empty())
        return std::nullopt;

    const auto exponent = takeExponent(in, format);
    if (!exponent || !in.atEnd())
        return std::nullopt;

    // Normalise: leading zeros move the point left, trailing zeros change nothing.
    const auto firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos)
        return DecimalNumber {}; // zero, whatever its sign
    const auto lastSignificant = digits.find_last_not_of('0');
    number.digits = digits.substr(firstSignificant, lastSignificant - firstSignificant + 1);
    number.point = wholeDigits - static_cast<std::int64_t>(firstSignificant) + *exponent;
    return number;
}

// Nearest whole number to the exact decimal value, halves to even; empty when even
// the magnitude is far outside 16 bits.
std::optional<std::int32_t> roundHalfEven(const DecimalNumber& number)
{
    if (number.digits.empty() || number.point < 0)
        return 0; // below 0.1 in magnitude
    if (number.point > 5)
        return std::nullopt; // at least 10^5
    const auto wholeLength = static_cast<std::size_t>(number.point);
    std::int32_t whole = 0;
    for (std::size_t i = 0; i < wholeLength; ++i)
        whole = whole * 10 + (i < number.digits.size() ? number.digits[i] - '0' : 0);

    if (wholeLength < number.digits.size()) {
        const char firstFraction = number.digits[wholeLength];
        // Trailing zeros are gone, so any digit after a 5 makes it more than a half.
        const bool moreThanHalf = firstFraction > '5'
            || (firstFraction == '5' && wholeLength + 1 < number.digits.size());
        const bool exactlyHalf = firstFraction == '5' && wholeLength + 1 == number.digits.size();
        if (moreThanHalf || (exactlyHalf && whole % 2 != 0))
            ++whole;
    }
    return number.negative ? -whole : whole;
}

} // namespace

bool isNumeric(std::string_view text, const NumberFormat& format)
{
    return parse(text, format).has_value();
}

vilkotti::Expected<std::int16_t, QuantityError> toQuantity(
    std::string_view text, const NumberFormat& format)
{
    const auto number = parse(text, format);
    if (!number)
        return vilkotti::Unexpected {QuantityError::NotNumeric};
    const auto rounded = roundHalfEven(*number);
    if (!rounded || *rounded < std::numeric_limits<std::int16_t>::min()
        || *rounded > std::numeric_limits<std::int16_t>::max())
        return vilkotti::Unexpected {QuantityError::OutOfRange};
    return static_cast<std::int16_t>(*rounded);
}

} // namespace order
