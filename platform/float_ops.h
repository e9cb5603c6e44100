// Floating-point arithmetic that stops with an error where the hardware would trap: an invalid
// operation, a division by zero or an overflow. The checks sit where the arithmetic happens;
// no trap is ever switched on. Underflow, denormals and inexact results pass silently.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

class FloatError : public std::runtime_error {
  public:
    enum class Kind { Invalid, DivideByZero, Overflow };
    explicit FloatError(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

[[noreturn]] void RaiseFloatError(FloatError::Kind kind);

// The result of an operation on the operands a and b: a NaN from two non-NaN operands is an
// invalid operation, an infinity from two finite ones an overflow. A NaN operand flows through.
template <typename T>
inline T CheckResult(T r, T a, T b) {
    if (std::isfinite(r)) [[likely]]
        return r;
    if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b)) RaiseFloatError(FloatError::Kind::Invalid);
    } else if (std::isfinite(a) && std::isfinite(b)) {
        RaiseFloatError(FloatError::Kind::Overflow);
    }
    return r;
}

inline float FMul(float a, float b) {
    return CheckResult(a * b, a, b);
}
inline float FAdd(float a, float b) {
    return CheckResult(a + b, a, b);
}
inline float FSub(float a, float b) {
    return CheckResult(a - b, a, b);
}
inline double DMul(double a, double b) {
    return CheckResult(a * b, a, b);
}
inline double DAdd(double a, double b) {
    return CheckResult(a + b, a, b);
}

// A finite non-zero number divided by zero is a division by zero, zero by zero invalid; an
// infinity divided by zero is infinite without an error.
inline float FDiv(float a, float b) {
    if (b == 0.0f && std::isfinite(a)) {
        RaiseFloatError(a == 0.0f ? FloatError::Kind::Invalid : FloatError::Kind::DivideByZero);
    }
    return CheckResult(a / b, a, b);
}

// Rounds a double to float; a finite value beyond the float range overflows.
inline float ToFloat(double d) {
    float f = static_cast<float>(d);
    if (std::isinf(f) && std::isfinite(d)) [[unlikely]]
        RaiseFloatError(FloatError::Kind::Overflow);
    return f;
}

inline double DSqrt(double d) {
    if (d < 0.0) RaiseFloatError(FloatError::Kind::Invalid);
    return std::sqrt(d);
}

// Ordered comparisons: a NaN on either side is an invalid operation.
inline void CheckOrdered(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) [[unlikely]]
        RaiseFloatError(FloatError::Kind::Invalid);
}
inline bool FLess(float a, float b) {
    CheckOrdered(a, b);
    return a < b;
}
inline bool FGreater(float a, float b) {
    CheckOrdered(a, b);
    return a > b;
}
inline bool FGreaterEq(float a, float b) {
    CheckOrdered(a, b);
    return a >= b;
}
inline bool FNotZero(float a) {
    CheckOrdered(a, 0.0f);
    return a != 0.0f;
}

}  // namespace platform
