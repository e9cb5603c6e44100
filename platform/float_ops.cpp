/*
 * Turns an error kind into a thrown FloatError that carries both the kind and its fixed message.
 */
#include "platform/float_ops.h"

namespace platform {

namespace {

const char* MessageOf(FloatError::Kind kind) {
    switch (kind) {
        case FloatError::Kind::DivideByZero:
            return "Floating point division by zero";
        case FloatError::Kind::Overflow:
            return "Floating point overflow";
        case FloatError::Kind::Invalid:
            // Leaves the switch for the final return, which also covers values outside the enum.
            break;
    }
    return "Invalid floating point operation";
}

}  // namespace

FloatError::FloatError(Kind kind) : std::runtime_error(MessageOf(kind)), kind_(kind) {}

void RaiseFloatError(FloatError::Kind kind) {
    throw FloatError(kind);
}

}  // namespace platform
