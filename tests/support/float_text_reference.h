// A conversion of factor texts written independently of the program's, to hold it against: the
// accepted grammar checked piece by piece, then the C library's strtod of the same digits in
// the C locale, rounded once to float.
#pragma once

#include <string>

namespace testing_support {

struct ReferenceFloat {
    enum class Outcome { Value, NotANumber, Overflow };
    Outcome outcome = Outcome::NotANumber;
    float value = 0.0f;
};

// `text` as the factor fields' conversion reads it with `separator` as the decimal separator:
// optional spaces, an optional sign, digits with at most one separator (at least one digit or
// the separator; the separator alone is zero), an optional exponent of 'e' or 'E', an optional
// sign and at least one digit, optional spaces. A value beyond the float range overflows.
ReferenceFloat ReferenceTextToFloat(const std::string& text, char separator);

}  // namespace testing_support
