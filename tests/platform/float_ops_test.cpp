/*
 * Checks which single-precision operations raise a FloatError and which return a plain IEEE
 * result. The error cases go through one helper that runs an operation and compares both the kind
 * and the exact text of what it throws. The quiet cases compare returned values directly, so an
 * unexpected throw fails the test.
 */
#include "platform/float_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using platform::FloatError;
using Kind = FloatError::Kind;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

// The message serves twice: as the expected what() text and as the label when nothing is thrown.
// ADD_FAILURE does not throw, so the catch sees only what op raises.
void ExpectError(const std::function<void()>& op, Kind kind, const char* message) {
    try {
        op();
        ADD_FAILURE() << "no error for " << message;
    } catch (const FloatError& e) {
        EXPECT_EQ(e.kind(), kind);
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(FloatOps, ErrorsWhereTheHardwareWouldTrap) {
    ExpectError([] { platform::FMul(kMax, 2.0f); }, Kind::Overflow, "Floating point overflow");
    ExpectError([] { platform::FAdd(kMax, kMax); }, Kind::Overflow, "Floating point overflow");
    ExpectError([] { platform::FMul(0.0f, kInf); }, Kind::Invalid,
                "Invalid floating point operation");
    ExpectError([] { platform::FAdd(kInf, -kInf); }, Kind::Invalid,
                "Invalid floating point operation");
    ExpectError([] { platform::FDiv(1.0f, 0.0f); }, Kind::DivideByZero,
                "Floating point division by zero");
    ExpectError([] { platform::FDiv(-1.0f, -0.0f); }, Kind::DivideByZero,
                "Floating point division by zero");
    // Zero over zero is Invalid, not DivideByZero, which needs a nonzero finite dividend.
    ExpectError([] { platform::FDiv(0.0f, 0.0f); }, Kind::Invalid,
                "Invalid floating point operation");
    // 1e39 is finite as a double but above the float maximum of about 3.4e38.
    ExpectError([] { platform::ToFloat(1e39); }, Kind::Overflow, "Floating point overflow");
    ExpectError([] { platform::FLess(kNaN, 1.0f); }, Kind::Invalid,
                "Invalid floating point operation");
    ExpectError([] { platform::FGreater(1.0f, kNaN); }, Kind::Invalid,
                "Invalid floating point operation");
    ExpectError([] { platform::FNotZero(kNaN); }, Kind::Invalid,
                "Invalid floating point operation");
}

TEST(FloatOps, QuietResultsPass) {
    EXPECT_EQ(platform::FMul(kInf, 2.0f), kInf);  // an infinite operand is no overflow
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(platform::FMul(kNaN, 2.0f)));
    EXPECT_EQ(platform::FMul(1e-30f, 1e-30f), 0.0f);  // underflow passes
    EXPECT_EQ(platform::FDiv(kInf, 0.0f), kInf);
    EXPECT_EQ(platform::ToFloat(1e-60), 0.0f);
    EXPECT_EQ(platform::ToFloat(std::numeric_limits<double>::infinity()), kInf);
    EXPECT_EQ(platform::FMul(3.0f, 0.5f), 1.5f);
    EXPECT_TRUE(platform::FGreaterEq(kInf, kInf));
}

}  // namespace
