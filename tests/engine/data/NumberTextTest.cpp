// The number text must be the desktop standard library's, byte for byte: these
// tests compare it with std::to_chars / std::from_chars over edge values and a
// large random sample of bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/data/NumberText.h"

namespace snip {
namespace {

// The reference text. Without a format or precision std::to_chars picks the shortest text that
// reads back to the same value. It writes no terminator, hence the string ends at ptr, and 64
// characters are ample for a double, so ec needs no look.
template <typename T>
std::string Library(T v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ptr);
}

// The powers of two begin at the smallest subnormal, for double at -1021 - 53 = -1074, and stop
// below max_exponent, where the value would overflow to infinity.
template <typename T>
std::vector<T> EdgeValues() {
    using L = std::numeric_limits<T>;
    // Zero appears with both signs because their texts differ. 16777217 is 2^24 + 1: a double
    // holds it, a float rounds it to 16777216.
    std::vector<T> v = {0, -T(0), 1, -1, T(0.1), T(0.2), T(0.3), T(1) / 3, T(2) / 3, 100, 1e4, 1e5, 123456,
                        T(1e-4), T(1e-5), T(0.001), T(1.5e-7), T(2.5e15), T(1e15), T(1e16), T(9.5), T(0.5),
                        L::min(), L::denorm_min(), L::max(), L::lowest(), L::epsilon(), L::infinity(),
                        -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), T(16777216), T(16777217), T(1e7), T(1e8)};
    // Powers of two (the interval reading back is lopsided there) and of ten.
    for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) v.push_back(std::ldexp(T(1), e));
    // Starting five below min_exponent10 takes in subnormal values: 1e-312 for double, 1e-42 for
    // float.
    for (int e = L::min_exponent10 - 5; e <= L::max_exponent10; ++e) v.push_back(std::pow(T(10), T(e)));
    return v;
}

TEST(NumberText, WritesTheLibrarysShortestTextForEdgeValues) {
    for (double v : EdgeValues<double>()) EXPECT_EQ(ShortestNumberText(v), Library(v)) << Library(v);
    for (float v : EdgeValues<float>()) EXPECT_EQ(ShortestNumberText(v), Library(v)) << Library(v);
}

TEST(NumberText, WritesTheLibrarysShortestTextForRandomBitPatterns) {
    // The fixed seed gives the same sample on every run, so a failure can be repeated.
    std::mt19937_64 rng(16);
    int mismatches = 0;
    // Ends the run after about ten mismatches to keep the log readable; one pass makes four
    // comparisons, so the count can go slightly over.
    for (int i = 0; i < 20000 && mismatches < 10; ++i) {
        // Random bits, unlike random numbers from a range, reach all exponents and also NaN and
        // subnormal values.
        const auto d = std::bit_cast<double>(rng());
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Also values of everyday size, where the fixed and exponent forms compete.
        const double everyday = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 80));
        for (const auto& [mine, theirs] : {std::pair{ShortestNumberText(d), Library(d)},
                                           std::pair{ShortestNumberText(f), Library(f)},
                                           std::pair{ShortestNumberText(everyday), Library(everyday)},
                                           std::pair{ShortestNumberText(float(everyday)), Library(float(everyday))}})
            if (mine != theirs) {
                ADD_FAILURE() << mine << " != " << theirs;
                ++mismatches;
            }
    }
}

// Both results start at -7 so that a failed parse that still wrote to its output shows up.
template <typename T>
void ExpectReadsLikeTheLibrary(const std::string& text) {
    T mine = T(-7), theirs = T(-7);
    const bool ok = ParseNumberText(text, mine);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), theirs);
    // std::from_chars is content with a valid beginning: for "1 " it reports success and stops at
    // the space. Here only a text used up to its end counts as read.
    const bool libraryOk = ec == std::errc() && ptr == text.data() + text.size();
    EXPECT_EQ(ok, libraryOk) << '"' << text << '"';
    if (ok && libraryOk) {
        // Compared as text because NaN is not equal to itself and -0 equals 0, while their texts
        // tell them apart.
        EXPECT_EQ(Library(mine), Library(theirs)) << '"' << text << '"';
    }
    if (!ok) {
        EXPECT_EQ(Library(mine), Library(T(-7))) << "changed on failure: " << text;
    }
}

// Each text is tried in both widths, as the answer may differ: 3.4e39 fits a double but exceeds
// the largest float.
TEST(NumberText, ReadsWholeTextsAsTheLibraryDoes) {
    const char* cases[] = {
        "0", "-0", "1", "-1.5", ".5", "5.", "-.5", "00012", "1e5", "1E5", "1e+5", "1e-5", "1.5e3", "0.1",
        "123456789012345680", "1.7976931348623157e+308", "5e-324", "4e-320", "1e-310", "1e-45", "1e-46",
        "1.4e-45", "3.4e38", "3.4e39", "1e400", "-1e400", "1e-400", "0e-400", "inf", "-Infinity", "INF",
        "infinity", "infin", "nan", "-nan", "NaN", "nan()", "nan(123)", "nan(a_b)", "nan(1)(2)", "nan(",
        // Not numbers, or not only a number.
        "", "-", ".", "-.", "+1", " 1", "1 ", "1_", "e5", ".e5", "1e", "1e+", "1e-", "0x10", "1.5x", "1..2",
        "--1", "1e5.5", "١"};
    for (const char* c : cases) {
        ExpectReadsLikeTheLibrary<double>(c);
        ExpectReadsLikeTheLibrary<float>(c);
    }
}

TEST(NumberText, ReadsBackEveryTextItWrites) {
    std::mt19937_64 rng(61);
    for (int i = 0; i < 2000; ++i) {
        const auto d = std::bit_cast<double>(rng());
        // The text of a NaN does not carry all its bits, so the comparison of bits below could not
        // hold.
        if (std::isnan(d)) continue;
        double back = 0;
        ASSERT_TRUE(ParseNumberText(ShortestNumberText(d), back)) << ShortestNumberText(d);
        // Comparing bits is stricter than ==, which would let a lost sign of zero pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << ShortestNumberText(d);
    }
}

}  // namespace
}  // namespace snip
