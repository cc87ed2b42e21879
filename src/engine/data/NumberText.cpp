#include "engine/data/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace snip {

namespace {

// The "C" locale, made once: the decimal point is always '.'.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

double ReadAs(const char* s, double) { return strtod_l(s, nullptr, CLocale()); }
float ReadAs(const char* s, float) { return strtof_l(s, nullptr, CLocale()); }

// Decimal digits (no leading or trailing zeros) and the exponent of the first digit.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Splits printf's "%.*e" text "d.ddde±XX" into digits and exponent.
Digits Split(const char* text) {
    Digits d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    d.exponent = std::atoi(p + 1);
    return d;
}

std::string Join(const Digits& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    return s + "e" + std::to_string(d.exponent);
}

// The p-digit decimal one unit of the last digit above (+1) or below (-1) `d`;
// false when that leaves p digits (a carry or borrow across a power of ten: such
// numbers have fewer digits and were tried at a shorter length).
bool Step(Digits& d, int dir) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (dir > 0) {
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) return false;
        ++s[i];
    } else {
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        if (i < 0) return false;
        --s[i];
        if (s[0] == '0') return false;
    }
    return true;
}

// A p-digit decimal that reads back as `v`, the closest such if there are several.
// printf gives the nearest p-digit decimal; when that misses the interval reading back
// as `v` (narrower on one side at a power of two), the only other p-digit candidate
// is its neighbour across `v`.
template <typename T>
bool DigitsOfLength(T v, int p, Digits& out) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    const T back = ReadAs(buf, T{});
    out = Split(buf);
    if (back == v) return true;
    Digits other = out;
    if (Step(other, back < v ? +1 : -1) && ReadAs(Join(other).c_str(), T{}) == v) {
        out = other;
        return true;
    }
    return false;
}

// The shortest digits that read back as `v` (finite, positive). Some p-digit decimal
// reads back as `v` for every p from the shortest on (append a zero), so the shortest
// length is found by bisection; `maxDigits` always reads back.
template <typename T>
Digits ShortestDigits(T v, int maxDigits) {
    Digits best;
    DigitsOfLength(v, maxDigits, best);
    int lo = 1, hi = maxDigits;  // the answer lies in [lo, hi]; `best` has length hi
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        Digits d;
        if (DigitsOfLength(v, mid, d)) {
            hi = mid;
            best = d;
        } else {
            lo = mid + 1;
        }
    }
    return best;
}

template <typename T>
std::string Shortest(T value, int maxDigits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";

    Digits d = ShortestDigits(std::fabs(value), maxDigits);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;

    std::string sci = d.digits.substr(0, 1);
    if (n > 1) sci += "." + d.digits.substr(1);
    const int ae = e < 0 ? -e : e;
    sci += std::string(e < 0 ? "e-" : "e+") + (ae < 10 ? "0" : "") + std::to_string(ae);

    std::string fixed;
    if (e < 0) fixed = "0." + std::string(-e - 1, '0') + d.digits;
    else if (e + 1 >= n) fixed = d.digits + std::string(e + 1 - n, '0');  // an integer: see below
    else fixed = d.digits.substr(0, e + 1) + "." + d.digits.substr(e + 1);

    if (sci.size() < fixed.size()) return sign + sci;
    // An integer written in full shows its exact digits, not the shortest digits
    // padded with zeros (the library's choice; same length either way).
    if (e + 1 > n) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = buf;
    }
    return sign + fixed;
}

bool MatchWord(std::string_view s, size_t& i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
    i += word.size();
    return true;
}

// True when the whole of `s` is a number in the grammar above.
bool WellFormed(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    if (size_t w = i; MatchWord(s, w, "inf")) {
        size_t w2 = w;
        return w == s.size() || (MatchWord(s, w2, "inity") && w2 == s.size());
    }
    if (size_t w = i; MatchWord(s, w, "nan")) {
        if (w == s.size()) return true;
        if (s[w] != '(' || s.back() != ')') return false;
        for (size_t k = w + 1; k + 1 < s.size(); ++k)
            if (!std::isalnum(static_cast<unsigned char>(s[k])) && s[k] != '_') return false;
        return true;
    }
    auto digits = [&] {
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    size_t count = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        count += digits();
    }
    if (count == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

template <typename T>
bool Parse(std::string_view text, T& value) {
    if (!WellFormed(text)) return false;
    const std::string s(text);
    errno = 0;
    const T v = ReadAs(s.c_str(), T{});
    // Out of range: a result that overflowed or underflowed to zero (a subnormal is kept).
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
    value = v;
    return true;
}

}  // namespace

std::string ShortestNumberText(double value) { return Shortest(value, 17); }
std::string ShortestNumberText(float value) { return Shortest(value, 9); }

bool ParseNumberText(std::string_view text, double& value) { return Parse(text, value); }
bool ParseNumberText(std::string_view text, float& value) { return Parse(text, value); }

}  // namespace snip
