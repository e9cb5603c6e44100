// The twelve fields of a bounds record in their order, for code that walks them one by one.
#pragma once

#include "cmp/cmp_state.h"

namespace testing_support {

inline constexpr float BoundsRecord::*kBoundsFields[12] = {
    &BoundsRecord::xMin,    &BoundsRecord::xMax,    &BoundsRecord::yMin,    &BoundsRecord::yMax,
    &BoundsRecord::zMin,    &BoundsRecord::zMax,    &BoundsRecord::xExtent, &BoundsRecord::yExtent,
    &BoundsRecord::zExtent, &BoundsRecord::xCenter, &BoundsRecord::yCenter, &BoundsRecord::zCenter,
};

}  // namespace testing_support
