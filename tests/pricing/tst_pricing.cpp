// Tests of the order pricing: the numeric test and quantity conversion in several
// locales, the quantity outcomes, the size and extras tables, the checked total and when the
// total shows "Overflow".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "order/pricing/order_pricing.h"
#include "order/pricing/quantity_text.h"

namespace {

using order::CheckState;
using order::NumberFormat;
using order::OrderState;
using order::QuantityError;
using order::QuantityOutcome;

} // namespace

namespace vilkotti {

// Test failures show the value or the error, not the object's bytes.
void PrintTo(const Expected<std::int16_t, order::QuantityError>& quantity, std::ostream* out)
{
    // GoogleTest finds this overload through the namespace of Expected, which is why it stands
    // outside the unnamed namespace. Any error other than OutOfRange prints as NotNumeric, so a
    // new enumerator needs its own branch here.
    if (quantity)
        *out << *quantity;
    else
        *out << (quantity.error() == order::QuantityError::OutOfRange ? "OutOfRange"
                                                                      : "NotNumeric");
}

} // namespace vilkotti

namespace {

// The members are the decimal separator, the group separator, the minus and the plus. They are
// strings rather than characters because some locales use signs that take several bytes in UTF-8.
const NumberFormat kEnglish {".", ",", "-", "+"};
const NumberFormat kGerman {",", ".", "-", "+"};
// French groups with a narrow no-break space, Finnish with a no-break space and writes
// its minus as U+2212.
const NumberFormat kFrench {",", "\u202F", "-", "+"};
const NumberFormat kFinnish {",", "\u00A0", "\u2212", "+"};
// An empty group separator means that the locale has none, so "1,000" is not numeric here,
// although kEnglish accepts it.
const NumberFormat kNoGroups {".", "", "-", "+"};

struct NumericCase
{
    const char* text;
    // The rows point to the constants above instead of copying them, so a format must outlive the
    // table.
    const NumberFormat* format;
    bool numeric;
};

TEST(QuantityText, NumericForms)
{
    // Grouping is checked by digit counts, not just by the separator being present. "12,345" has
    // two digits and then three and passes, "1000,000" starts with four and fails, and "1,000,00"
    // ends with two and fails. Leading zeros do not matter, so "0,001" is well formed. The
    // exponent takes a sign but neither groups nor a fraction, which rules out "1e1,000" and
    // "1e2.5".
    const std::vector<NumericCase> cases {
        // Plain forms, sign, fraction, exponent.
        {"5", &kEnglish, true}, {"-3", &kEnglish, true}, {"+3", &kEnglish, true},
        {"2.5", &kEnglish, true}, {".5", &kEnglish, true}, {"5.", &kEnglish, true},
        {"-.5", &kEnglish, true}, {"1e3", &kEnglish, true}, {"1E+3", &kEnglish, true},
        {"2.5e-1", &kEnglish, true}, {"5.e2", &kEnglish, true}, {"007", &kEnglish, true},
        // White space around, line ends included (a pasted spreadsheet cell), never inside.
        {"  7 ", &kEnglish, true}, {"\t-7\t", &kEnglish, true}, {"12\n", &kEnglish, true},
        {"12\r\n", &kEnglish, true}, {"\t12\n", &kEnglish, true}, {"\n\r\v\f12 ", &kEnglish, true},
        {"- 7", &kEnglish, false}, {"7 7", &kEnglish, false}, {"1 e3", &kEnglish, false},
        {"12\n13", &kEnglish, false}, {"12\r\n13", &kEnglish, false}, {"-\n12", &kEnglish, false},
        {"\n", &kEnglish, false},
        // Not numbers.
        {"", &kEnglish, false}, {" ", &kEnglish, false}, {"\t ", &kEnglish, false},
        {"-", &kEnglish, false}, {"+", &kEnglish, false}, {".", &kEnglish, false},
        {"-.", &kEnglish, false}, {"abc", &kEnglish, false}, {"5a", &kEnglish, false},
        {"1e", &kEnglish, false}, {"1e+", &kEnglish, false}, {"e5", &kEnglish, false},
        {".e5", &kEnglish, false}, {"1e2.5", &kEnglish, false}, {"1e1,000", &kEnglish, false},
        {"--5", &kEnglish, false}, {"+-5", &kEnglish, false}, {"5-", &kEnglish, false},
        {"1.2.3", &kEnglish, false}, {"0x10", &kEnglish, false}, {"$5", &kEnglish, false},
        {"\u00A05", &kEnglish, false}, // a no-break space is no blank
        // Group separators: in the whole part only, after one to three digits and then after
        // every three, so the other decimal mark is no silent tenfold.
        {"1,000", &kEnglish, true}, {"1,000,000.25", &kEnglish, true}, {"999,999", &kEnglish, true},
        {"-12,345e-3", &kEnglish, true}, {"0,001", &kEnglish, true}, {"2,5", &kEnglish, false},
        {"1,5", &kEnglish, false}, {"12,34", &kEnglish, false}, {"1,0000", &kEnglish, false},
        {"1000,000", &kEnglish, false}, {"1,000,00", &kEnglish, false},
        {"1,00,000", &kEnglish, false}, {"1.000,5", &kEnglish, false}, {",100", &kEnglish, false},
        {"100,", &kEnglish, false}, {"-,100", &kEnglish, false}, {"1,,000", &kEnglish, false},
        {"1,.5", &kEnglish, false}, {"1.,5", &kEnglish, false}, {"1.5,5", &kEnglish, false},
        {"1.500,000", &kEnglish, false}, {"1,000", &kNoGroups, false},
        // A comma-decimal locale: the comma is the decimal separator, the dot groups.
        {"2,5", &kGerman, true}, {",5", &kGerman, true}, {"1.000", &kGerman, true},
        {"1.000,5", &kGerman, true}, {"-1.234.567,5e-3", &kGerman, true}, {"2.5", &kGerman, false},
        {"1.5", &kGerman, false}, {"12.34", &kGerman, false}, {"1000.000", &kGerman, false},
        {"1,000.5", &kGerman, false}, {"1.", &kGerman, false},
        // Multi-byte separators and signs.
        {"1\u202F000,5", &kFrench, true}, {"1\u202F000", &kEnglish, false},
        {"1\u202F00", &kFrench, false}, {"1\u00A0000", &kFinnish, true},
        {"\u00A01000", &kFinnish, false}, {"1\u00A00000", &kFinnish, false},
        {"\u22123", &kFinnish, true}, {"-3", &kFinnish, true}, // ASCII minus is always a sign
        {"1e\u22122", &kFinnish, true}, {"\u2212", &kFinnish, false},
        {"1 000", &kFinnish, false}, // an ordinary space is no group separator there
    };
    for (const auto& c : cases) {
        // The trace names the decimal separator as well, since the same text appears with several
        // formats: "2,5" is numeric in German and not in English.
        SCOPED_TRACE(
            std::string("text \"") + c.text + "\", decimal \"" + c.format->decimalSeparator + "\"");
        EXPECT_EQ(order::isNumeric(c.text, *c.format), c.numeric);
    }
}

struct ConversionCase
{
    // The text is an owned string because some rows are built at run time and hold more than
    // 100000 characters.
    std::string text;
    const NumberFormat* format;
    vilkotti::Expected<std::int16_t, QuantityError> expected;
};

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The sign does not change this:
// -2.5 gives -2 and -3.5 gives -4.
TEST(QuantityText, ConvertsToNearestWholeNumberHalvesToEven)
{
    const vilkotti::Unexpected kOut {QuantityError::OutOfRange};
    const vilkotti::Unexpected kNotNumeric {QuantityError::NotNumeric};
    // Rounding has to look at every digit. "2.5000000000000000001" lies just above the tie and
    // gives 3, while a double would hold it as 2.5 and give 2. The exponent is applied before
    // rounding: "0.035e2" is 3.5 and gives 4. The range is tested after rounding, so 32767.5
    // becomes 32768 and is out, while -32768.5 goes to the even -32768 and fits. An exponent too
    // large for any integer type still gives OutOfRange, or 0 when it is negative, and a zero
    // stays 0 whatever its exponent.
    const std::vector<ConversionCase> cases {
        {"2.5", &kEnglish, std::int16_t {2}},
        {"3.5", &kEnglish, std::int16_t {4}},
        {"-2.5", &kEnglish, std::int16_t {-2}},
        {"-3.5", &kEnglish, std::int16_t {-4}},
        {"0.5", &kEnglish, std::int16_t {0}},
        {"1.5", &kEnglish, std::int16_t {2}},
        {"0.4", &kEnglish, std::int16_t {0}},
        {"0.6", &kEnglish, std::int16_t {1}},
        {"-0.4", &kEnglish, std::int16_t {0}},
        {"2.4999999999999999999", &kEnglish, std::int16_t {2}},
        {"2.5000000000000000001", &kEnglish, std::int16_t {3}},
        {"0.5000000000000000001", &kEnglish, std::int16_t {1}},
        {"2.50000000000000000000", &kEnglish, std::int16_t {2}},
        {"25e-1", &kEnglish, std::int16_t {2}},
        {"0.035e2", &kEnglish, std::int16_t {4}},
        {"1.5e1", &kEnglish, std::int16_t {15}},
        {"1e3", &kEnglish, std::int16_t {1000}},
        {"120", &kEnglish, std::int16_t {120}},
        {"-0", &kEnglish, std::int16_t {0}},
        {" 00012 ", &kEnglish, std::int16_t {12}},
        {"1,000", &kEnglish, std::int16_t {1000}},
        {"32,767.4", &kEnglish, std::int16_t {32767}},
        {"32,768", &kEnglish, kOut},
        {"2,5", &kEnglish, kNotNumeric},
        {"\t12\r\n", &kEnglish, std::int16_t {12}},
        {"12\n13", &kEnglish, kNotNumeric},
        // Comma-decimal locales.
        {"2,5", &kGerman, std::int16_t {2}},
        {"3,5", &kGerman, std::int16_t {4}},
        {"1.000", &kGerman, std::int16_t {1000}},
        {"12.345", &kGerman, std::int16_t {12345}},
        {"2.5", &kGerman, kNotNumeric}, // no group of three: no silent 25
        {"1\u202F234,5", &kFrench, std::int16_t {1234}},
        {"\u22123,5", &kFinnish, std::int16_t {-4}},
        // The 16-bit limits, rounding first.
        {"32767", &kEnglish, std::int16_t {32767}},
        {"32767.4", &kEnglish, std::int16_t {32767}},
        {"32767.5", &kEnglish, kOut},
        {"32768", &kEnglish, kOut},
        {"-32768", &kEnglish, std::int16_t {-32768}},
        {"-32768.5", &kEnglish, std::int16_t {-32768}},
        {"-32768.51", &kEnglish, kOut},
        {"-32769", &kEnglish, kOut},
        {"40000", &kEnglish, kOut},
        {"99999", &kEnglish, kOut},
        {"100000", &kEnglish, kOut},
        {"3.2767e4", &kEnglish, std::int16_t {32767}},
        // Huge exponents and long digit strings, exactly.
        {"1e99999", &kEnglish, kOut},
        {"-1e99999", &kEnglish, kOut},
        {"1e-99999", &kEnglish, std::int16_t {0}},
        {"0e99999", &kEnglish, std::int16_t {0}},
        {"1e99999999999999999999999999", &kEnglish, kOut},
        {"1e-99999999999999999999999999", &kEnglish, std::int16_t {0}},
        {"1" + std::string(100000, '0'), &kEnglish, kOut},
        {"1" + std::string(100000, '0') + "e-100000", &kEnglish, std::int16_t {1}},
        {std::string(100000, '0') + "42", &kEnglish, std::int16_t {42}},
        {"0." + std::string(100000, '0') + "1", &kEnglish, std::int16_t {0}},
        {"0.5" + std::string(100000, '0') + "1", &kEnglish, std::int16_t {1}},
        {"2.5" + std::string(100000, '0'), &kEnglish, std::int16_t {2}},
        // Not numbers.
        {"", &kEnglish, kNotNumeric},
        {"abc", &kEnglish, kNotNumeric},
        {"1e", &kEnglish, kNotNumeric},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are shown, as the longest rows would flood the output of a
        // failing test.
        SCOPED_TRACE("text \"" + c.text.substr(0, 40) + "\"");
        // The comparison covers value and error alike, so a row expecting OutOfRange also fails if
        // the text is reported as NotNumeric.
        EXPECT_EQ(order::toQuantity(c.text, *c.format), c.expected);
    }
}

// An order as the window holds it after its load handler.
class Order : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test and runs this first, so each one starts at
    // size price 100, no extras and quantity 1, whatever the test before it did.
    void SetUp() override { order::initialise(state); }

    // The text goes through the same entry point as a change in the quantity field and alters the
    // fixture's state. Tests that name no format get the English one.
    QuantityOutcome typeQuantity(std::string_view text, const NumberFormat& format = kEnglish)
    {
        return order::quantityTextChanged(state, text, format);
    }

    OrderState state;
};

TEST_F(Order, InitialiseGivesSmallSizeNoExtrasQuantityOneTotal100)
{
    state = OrderState {7, 8, 9, 10, true}; // a quantity text outside 16 bits too
    order::initialise(state);
    EXPECT_EQ(state.TyyppiHinta, 100);
    EXPECT_EQ(state.Lisa1Hinta, 0);
    EXPECT_EQ(state.Lisa2Hinta, 0);
    EXPECT_EQ(state.Maara, 1);
    EXPECT_EQ(order::totalText(state), "100");
}

TEST_F(Order, QuantityTextOutcomes)
{
    struct Case
    {
        const char* text;
        QuantityOutcome outcome;
        std::int16_t maara; // starting from 7
        const NumberFormat* format = &kEnglish;
    };
    const Case cases[] {
        {"12", QuantityOutcome::Accepted, 12},
        {"-3", QuantityOutcome::Accepted, -3},
        {" 4 ", QuantityOutcome::Accepted, 4},
        {"12\r\n", QuantityOutcome::Accepted, 12},
        {"2.5", QuantityOutcome::Accepted, 2},
        {"0.4", QuantityOutcome::Accepted, 0},
        {"", QuantityOutcome::Ignored, 7},
        {" ", QuantityOutcome::Rejected, 7},
        {"abc", QuantityOutcome::Rejected, 7},
        {"-", QuantityOutcome::Rejected, 7},
        {"2,5", QuantityOutcome::Rejected, 7},
        {"12\n13", QuantityOutcome::Rejected, 7},
        {"\n", QuantityOutcome::Rejected, 7},
        {"40000", QuantityOutcome::Overflow, 7},
        {"-40000", QuantityOutcome::Overflow, 7},
        {"1e99999", QuantityOutcome::Overflow, 7},
        // In a comma-decimal locale. The other locale's decimal mark is no number there, so it
        // is reported rather than read as ten times the quantity.
        {"3,5", QuantityOutcome::Accepted, 4, &kGerman},
        {"1.500", QuantityOutcome::Accepted, 1500, &kGerman},
        {"1.5", QuantityOutcome::Rejected, 7, &kGerman},
        {"1,000.5", QuantityOutcome::Rejected, 7, &kGerman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string("text \"") + c.text + "\", decimal \"" + c.format->decimalSeparator + "\"");
        state.Maara = 7;
        EXPECT_EQ(typeQuantity(c.text, *c.format), c.outcome);
        EXPECT_EQ(state.Maara, c.maara);
        EXPECT_EQ(state.TyyppiHinta, 100);
        EXPECT_EQ(state.Lisa1Hinta, 0);
        EXPECT_EQ(state.Lisa2Hinta, 0);
    }
}

TEST_F(Order, SizesAndExtras)
{
    // The array is indexed by list position up to kSizeCount, so a new size needs a price here
    // too, or the loop reads past the end.
    const std::int16_t sizePrices[] {100, 200, 300, 400};
    for (int position = 0; position < order::kSizeCount; ++position) {
        order::sizeChosen(state, position);
        EXPECT_EQ(state.TyyppiHinta, sizePrices[position]) << "position " << position;
    }
    // Positions outside the list, -1 (nothing selected) in particular, keep the price.
    for (int position : {-1, 4, 1000, -32768}) {
        // The price is still 400 from the last position of the loop above, so a fallback to the
        // first size would be noticed.
        order::sizeChosen(state, position);
        EXPECT_EQ(state.TyyppiHinta, 400) << "position " << position;
    }

    order::extra1Changed(state, CheckState::Checked);
    order::extra2Changed(state, CheckState::Checked);
    EXPECT_EQ(state.Lisa1Hinta, 50);
    EXPECT_EQ(state.Lisa2Hinta, 100);
    // The extras are switched on first, so the zeros below prove that the grayed state removes the
    // price instead of merely not adding it.
    order::extra1Changed(state, CheckState::Grayed);
    order::extra2Changed(state, CheckState::Grayed);
    EXPECT_EQ(state.Lisa1Hinta, 0);
    EXPECT_EQ(state.Lisa2Hinta, 0);
    // The box is checked again before it is unchecked, since the price was already 0 and
    // unchecking alone would prove nothing.
    order::extra1Changed(state, CheckState::Checked);
    order::extra1Changed(state, CheckState::Unchecked);
    EXPECT_EQ(state.Lisa1Hinta, 0);
}

TEST(Total, ChecksEveryStepFor16BitOverflow)
{
    struct Case
    {
        OrderState state; // TyyppiHinta, Lisa1Hinta, Lisa2Hinta, Maara
        std::string shown;
    };
    const Case cases[] {
        {{400, 50, 100, 2}, "1100"},
        {{400, 50, 100, 59}, "32450"},
        {{400, 50, 100, 60}, "Overflow"},
        {{100, 0, 0, 327}, "32700"},
        {{100, 0, 0, 328}, "Overflow"},
        {{100, 0, 0, -3}, "-300"},
        {{100, 0, 0, -327}, "-32700"},
        {{100, 0, 0, -328}, "Overflow"},
        {{100, 50, 100, 0}, "0"},
        {{1, 0, 0, 32767}, "32767"},
        {{1, 0, 0, -32768}, "-32768"},
        {{-1, 0, 0, -32768}, "Overflow"},
        // The additions overflow on their own, even where the product would not.
        {{32767, 50, 0, 0}, "Overflow"},
        {{32700, 50, 100, 0}, "Overflow"},
        {{32717, 50, 0, 1}, "32767"},
        {{32617, 50, 100, 1}, "32767"},
        // An intermediate sum back inside the range does not hide an earlier overflow.
        {{32767, 1, -100, 1}, "Overflow"},
        {{-32768, -1, 100, 1}, "Overflow"},
        {{-32768, 0, 0, 1}, "-32768"},
    };
    for (const auto& c : cases) {
        const auto& s = c.state;
        SCOPED_TRACE(testing::Message() << "(" << s.TyyppiHinta << " + " << s.Lisa1Hinta << " + "
                                        << s.Lisa2Hinta << ") * " << s.Maara);
        EXPECT_EQ(order::totalText(s), c.shown);
        EXPECT_EQ(order::total(s).has_value(), c.shown != "Overflow");
    }
}

TEST_F(Order, GiantWithBothExtrasOverflowsFrom60AndRecovers)
{
    order::sizeChosen(state, 3);
    order::extra1Changed(state, CheckState::Checked);
    order::extra2Changed(state, CheckState::Checked);

    EXPECT_EQ(typeQuantity("59"), QuantityOutcome::Accepted);
    EXPECT_EQ(order::totalText(state), "32450");
    // The field keeps its new value although no total can be produced.
    EXPECT_EQ(typeQuantity("60"), QuantityOutcome::Accepted);
    EXPECT_EQ(state.Maara, 60);
    EXPECT_EQ(order::totalText(state), "Overflow");
    // A smaller size brings the total back without touching the quantity.
    order::sizeChosen(state, 0);
    EXPECT_EQ(order::totalText(state), "15000");
}

// "Overflow" stays while the quantity text is a number outside 16 bits, whatever is chosen
// meanwhile (Maara keeps the last quantity that fitted, whose total would be a wrong answer),
// and goes with the next quantity text that fits, or an empty box, after which the last
// quantity is priced. A rejected text changes nothing.
TEST_F(Order, OverflowShowsWhileTheQuantityTextIsOutside16Bits)
{
    struct Case
    {
        const char* before; // typed over the first quantity, 1
        const char* text; // typed next
        const char* shown;
        const char* afterChoices; // then Kanta and the medium size: (200 + 50) x the quantity
    };
    const Case cases[] {
        // After a quantity that fits: a text outside 16 bits, one that fits, none, no number.
        {"3", "40000", "Overflow", "Overflow"}, {"3", "-40000", "Overflow", "Overflow"},
        {"3", "1e99999", "Overflow", "Overflow"},
        {"3", "32767.5", "Overflow", "Overflow"}, // rounds to 32768
        {"3", "7", "700", "1750"}, {"3", "", "300", "750"}, {"3", "abc", "300", "750"},
        // The total itself outside 16 bits, 100 x 328 and 250 x 132.
        {"3", "328", "Overflow", "Overflow"}, {"3", "132", "13200", "Overflow"},
        // After a text outside 16 bits, where Maara is still 1.
        {"40000", "7", "700", "1750"}, {"40000", "131", "13100", "32750"},
        {"40000", "-1e9", "Overflow", "Overflow"}, {"40000", "", "100", "250"},
        {"40000", "abc", "Overflow", "Overflow"}, // the window then puts 1 in its place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.before + "\", then \"" + c.text + "\"");
        order::initialise(state);
        typeQuantity(c.before);
        typeQuantity(c.text);
        EXPECT_EQ(order::totalText(state), c.shown);
        order::extra1Changed(state, CheckState::Checked);
        order::sizeChosen(state, 1);
        EXPECT_EQ(order::totalText(state), c.afterChoices);
    }
}

} // namespace
