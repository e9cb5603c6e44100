// The registry names that the surface code prints and tests, without building a string for
// every record.
#pragma once

#include <cstdint>
#include <cstring>

#include "partname/name_crc.h"

// Room for the registry's fallback text, "Unknown_Mesh_" and eight hexadecimal digits.
struct NameBuffer {
    char text[24];
};

// What CNameCRC::FindName gives for `id`: the table's name, or "Unknown_Mesh_%08x".
inline const char* RegistryName(const CNameCRC& names, std::uint32_t id, NameBuffer& buffer) {
    if (const char* known = names.KnownName(id)) return known;
    // "Unknown_Mesh_%08x", digit by digit: a report can hold tens of thousands of them.
    std::memcpy(buffer.text, "Unknown_Mesh_", 13);
    for (int i = 0; i < 8; ++i)
        buffer.text[13 + i] = "0123456789abcdef"[(id >> (28 - 4 * i)) & 0xFu];
    buffer.text[21] = '\0';
    return buffer.text;
}

// True when the registry name of `id` contains "Hp" (case-sensitive). The fallback text is
// "Unknown_Mesh_" and lower-case digits, so only a table name can.
inline bool HasHpName(const CNameCRC& names, std::uint32_t id) {
    const char* known = names.KnownName(id);
    return known && std::strstr(known, "Hp") != nullptr;
}
