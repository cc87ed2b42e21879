// Numbers as text, byte for byte as the standard library's shortest form writes
// them (`std::to_chars` without a format) and as `std::from_chars` reads them.
//
// Saved values are compared and hashed as text, so every build must write the
// same bytes. The web build's standard library has no floating-point
// `to_chars` / `from_chars`, so these are built on the C library's correctly
// rounded `snprintf` and `strtod`, in the "C" locale whatever the program's.
#pragma once
#include <string>
#include <string_view>

namespace snip {

/// The shortest text that reads back as exactly `value` (fixed or exponent form,
/// whichever is shorter, fixed on a tie): "0.1", "1e+05", "-0", "inf", "nan".
std::string ShortestNumberText(double value);
std::string ShortestNumberText(float value);

/// Reads the whole of `text` as a decimal number: an optional '-', digits with an
/// optional point and exponent, or inf / infinity / nan (any case). No spaces, no
/// '+' in front, no hexadecimal. False (and `value` untouched) when the text is
/// not such a number or its value is too large or too small for the type (a
/// subnormal result is kept).
bool ParseNumberText(std::string_view text, double& value);
bool ParseNumberText(std::string_view text, float& value);

}  // namespace snip
