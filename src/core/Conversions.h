// Locale-independent conversions between text and numbers.
//
// Every conversion of the program (INI readers, console arguments, XML values,
// log formatting) goes through these: the decimal point is "." whatever the
// user's locale, and nothing here reads or changes the C locale.
// Failures raise EConvertError; the Try forms return false and leave the
// value alone.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Integers: optional blanks around, optional sign, decimal digits or a "$" or
// "0x" hexadecimal prefix. Out of range is an error.
bool TryStrToInt(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// Floating point: optional blanks around, optional sign, digits with "." and
// an optional exponent. "," is never a decimal separator; "inf" and "nan" are
// not numbers here.
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, float& value);
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double fallback);

// Booleans: "True" or "False" in any letter case, or a number (non-zero is
// true).
bool TryStrToBool(std::string_view text, bool& value);
bool StrToBool(std::string_view text);

std::string IntToStr(int64_t value);
// Shortest form with up to 15 significant digits ("0.5", "1E20" style is
// written as "1e+20").
std::string FloatToStr(double value);
// Fixed number of decimals ("%.*f" without the locale).
std::string FloatToStrFixed(double value, int decimals);
// The boolean texts of the variant conversion: "-1" and "0".
std::string BoolToStr(bool value);
// "True" / "False".
std::string BoolToText(bool value);

// Blanks (space, tab, CR, LF) removed at both ends.
std::string_view TrimBlanks(std::string_view text);
// ASCII letter case only: the data files' names are ASCII.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// Ordering without regard to ASCII letter case: negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);
