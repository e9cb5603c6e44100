// The fixed table of known part and hardpoint names.
#pragma once

inline constexpr int kPartNameCount = 319;

extern const char* const PartNames[kPartNameCount];
