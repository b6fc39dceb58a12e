/*
 * Checks the number, rounding and date helpers of the ui layer against tables of inputs and the
 * texts or values they must give. The helpers covered are mask formatting, printf-like specs,
 * shortest float text, parsing, rounding and dd/mm/yyyy dates. Every expected text uses the comma
 * as the decimal separator and the point as the thousands separator. Each test calls the free
 * functions directly and shares no state, so the tests can run in any order.
 */
#include "QtPrinters.h"
#include "platform/ui/Formats.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace ui;

// One row of the mask table: the mask, the input value and the exact text expected, kept as UTF-8
// C strings and turned into QString only when compared.
struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(Formats, FormatFloatMasks)
{
    // Masks may have up to three ';' sections: positive, negative and zero. With
    // ",0.00;-,0.00;zero", 0.001 shows as "zero". "0" rounds 2.5 to 3, unlike roundHalfEven's 2.
    // "#.##" drops the leading zero, so 0.5 gives ",5". "00.0" pads 5.55 to "05,6". Quoted text
    // and literal prefixes pass through unchanged.
    const FloatCase cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 999.999, "1.000,00"},
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", 12.345, "12,35"},
        {",0.00", 2.675, "2,68"},   // as typed, not as the nearest double
        {",0.00", 1.005, "1,01"},
        {",0.00", -0.004, "0,00"},  // no negative zero
        {",0.00;-,0.00", -12.5, "-12,50"},
        {",0.00;-,0.00", 12.5, "12,50"},
        {",0.00;(,0.00)", -12.5, "(12,50)"},
        {",0.00;-,0.00;zero", 0.001, "zero"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 1999.4, "1999"},
        {"0", 0.49, "0"},
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.257, "1,26"},
        {"0.0#", 2, "2,0"},
        {"#.##", 0.5, ",5"},
        {"00.0", 5.55, "05,6"},
        {"#,##0.00\" cal\"", 1500, "1.500,00 cal"},
        {"#,##0.00%", 12.3, "12,30%"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
    };
    // Streaming the mask and value names the failing row, since the loop gives all rows one test
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(Formats, FormatSpecs)
{
    // The "n" conversion groups thousands and rounds to the given decimals: 1234.567 gives
    // "1.234,57".
    EXPECT_EQ(formatSpec("%2.2n", 1234.567), "1.234,57");
    EXPECT_EQ(formatSpec("%2.2n", 0), "0,00");
    // The "f" conversion uses the same decimals without grouping.
    EXPECT_EQ(formatSpec("%2.2f", 1234.567), "1234,57");
    // -0.125 rounds away from zero to -0,13, not to even -0,12.
    EXPECT_EQ(formatSpec("%2.2f", -0.125), "-0,13");
    // For "d" the precision is a minimum digit count, so 1 is zero-padded to "01".
    EXPECT_EQ(formatSpec("%2.2d", 1), "01");
    EXPECT_EQ(formatSpec("%2.2d", 10), "10");
    EXPECT_EQ(formatSpec("%2.2d", 90), "90");
    // Width 6 pads on the left with spaces, and 2.25 rounds half away from zero to "2,3".
    EXPECT_EQ(formatSpec("%6.1f", 2.25), "   2,3");
    EXPECT_EQ(formatSpec("%d", 42), "42");
    // A conversion letter outside the supported set throws instead of producing text.
    EXPECT_THROW(formatSpec("%s", 1), std::invalid_argument);
}

TEST(Formats, FloatToStrIsTheShortestText)
{
    EXPECT_EQ(floatToStr(12.5), "12,5");
    EXPECT_EQ(floatToStr(15), "15");
    EXPECT_EQ(floatToStr(8.0), "8");
    // The binary sum is 0.30000000000000004, yet the text is "0,3": at most 15 significant digits
    // are kept, as the 15 threes for 1/3 show.
    EXPECT_EQ(floatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(floatToStr(-3.25), "-3,25");
    EXPECT_EQ(floatToStr(0), "0");
    EXPECT_EQ(floatToStr(1.0 / 3.0), "0,333333333333333");
    EXPECT_EQ(floatToStr(123456789012345.0), "123456789012345");
    // Large or tiny magnitudes switch to an upper-case E exponent with no plus sign or padding,
    // while 15 integer digits still print plainly.
    EXPECT_EQ(floatToStr(1e20), "1E20");
    EXPECT_EQ(floatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(floatToStr(0.00001), "0,00001");
}

TEST(Formats, ParsesTypedNumbersWithTheDecimalComma)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The accepted cases cover surrounding blanks, a sign, a bare leading or trailing comma,
    // points only as groups of three, and an exponent. The refused cases cover the point as
    // decimal separator, broken grouping, two commas and trailing letters.
    const Case cases[] = {
        {"12,5", 12.5}, {" 12,5 ", 12.5}, {"-3", -3.0}, {"+3", 3.0}, {",5", 0.5}, {"5,", 5.0},
        {"1.234,56", 1234.56}, {"1.234.567", 1234567.0}, {"1,5E3", 1500.0}, {"0", 0.0},
        {"", std::nullopt}, {"   ", std::nullopt}, {",", std::nullopt}, {"-", std::nullopt},
        {"12.5", std::nullopt}, {"1.23,4", std::nullopt}, {"1,2,3", std::nullopt}, {"abc", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = parseNumber(QString::fromUtf8(c.text));
        // ASSERT stops this case before *c.value is dereferenced when only one side has a value.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
    // Empty or unparseable text becomes 0 rather than an error.
    EXPECT_EQ(numberOrZero(""), 0.0);
    EXPECT_EQ(numberOrZero("x"), 0.0);
    EXPECT_EQ(parseInteger(" 12 "), 12);
    // A fraction is refused even when it is zero.
    EXPECT_FALSE(parseInteger("12,0"));
    EXPECT_FALSE(parseInteger(""));
    // The result holds values beyond the 32-bit range.
    EXPECT_EQ(integerOrZero("99999999999"), 99999999999LL);
}

TEST(Formats, RoundingRules)
{
    // Whole numbers as Pascal's Round: halves to the even neighbour.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(-3.5), -4);
    EXPECT_EQ(roundHalfEven(2.4999), 2);
    EXPECT_EQ(roundHalfEven(2.5001), 3);
    EXPECT_EQ(roundHalfEven(70.0), 70);
    // NaN and values too large for the integer result raise range_error instead of returning a
    // wrapped number.
    EXPECT_THROW(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), std::range_error);
    EXPECT_THROW(roundHalfEven(1e300), std::range_error);
    // Shown values: half away from zero, on the number as typed.
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(2.5), 3.0);
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(-2.5), -3.0);
    // 2.675 is stored as a double just below it, yet it still rounds up because rounding works on
    // the decimal as typed.
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(1.2345, 3), 1.235);
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(0.0049, 2), 0.0);
    EXPECT_EQ(truncateToInteger(2.99), 2);
    EXPECT_EQ(truncateToInteger(-2.99), -2);
    // A computed value is cut or rounded as the decimal number it stands for,
    // not as the binary double just below it.
    const double pedido = 354 - 6.91 * 20 + 1.0 * (9.36 * 40 + 726 * 1.8); // 1896,9999999999998
    // Truncation goes toward zero, so the negated value gives -1897 with the same decimal
    // correction.
    EXPECT_EQ(truncateToInteger(pedido), 1897);
    EXPECT_EQ(truncateToInteger(-pedido), -1897);
    EXPECT_EQ(roundHalfEven(2.675 * 2 - 1.85), 4); // 3,4999999999999996: a half, to the even 4
}

TEST(Formats, Dates)
{
    // Day and month are zero-padded. An invalid QDate formats to an empty string.
    EXPECT_EQ(formatDate(QDate(2024, 2, 29)), "29/02/2024");
    EXPECT_EQ(formatDate(QDate()), "");
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))), "01/03/2024 09:05:07");
    EXPECT_EQ(parseDate("29/02/2024"), QDate(2024, 2, 29));
    // Surrounding blanks and one-digit day or month are accepted.
    EXPECT_EQ(parseDate(" 1/3/2024 "), QDate(2024, 3, 1));
    // Calendar checks apply: 2023 has no 29 February and April has no 31st.
    EXPECT_FALSE(parseDate("29/02/2023").isValid());
    EXPECT_FALSE(parseDate("31/04/2024").isValid());
    // A blank mask, ISO order and two-digit years all give an invalid date.
    EXPECT_FALSE(parseDate("  /  /    ").isValid());
    EXPECT_FALSE(parseDate("").isValid());
    EXPECT_FALSE(parseDate("2024-02-29").isValid());
    EXPECT_FALSE(parseDate("01/03/24").isValid());
    // The long form names the weekday and month in Portuguese and does not pad the day.
    EXPECT_EQ(formatLongDate(QDate(2025, 5, 5)), QString::fromUtf8("segunda-feira, 5 de maio de 2025"));
}
