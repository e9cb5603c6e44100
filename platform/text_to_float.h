// Text-to-float conversion of the factor fields.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The decimal separator of the user's locale; '.' until the window sets it.
char DecimalSeparator();
void SetDecimalSeparator(char c);

// Accepts optional leading spaces, an optional sign, decimal digits with at most one decimal
// separator (at least one digit or the separator), an optional exponent and optional trailing
// spaces. The value is rounded once to the nearest float. Throws ConvertError with
// "'<text>' is not a valid floating point value"; a value beyond the float range throws the
// floating-point overflow error.
float TextToFloat(const std::string& text);

}  // namespace platform
