// The registry names that the surface code prints and tests, without building a string for
// every record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "partname/name_crc.h"

// Room for the registry's fallback text, "Unknown_Mesh_" and eight hexadecimal digits.
struct NameBuffer {
    char text[24];
};

// What CNameCRC::FindName gives for `id`: the table's name, or "Unknown_Mesh_%08x".
inline const char* RegistryName(const CNameCRC& names, std::uint32_t id, NameBuffer& buffer) {
    if (const char* known = names.KnownName(id)) return known;
    std::snprintf(buffer.text, sizeof buffer.text, "Unknown_Mesh_%08x", static_cast<unsigned>(id));
    return buffer.text;
}

// True when the registry name of `id` contains "Hp" (case-sensitive). The fallback text is
// "Unknown_Mesh_" and lower-case digits, so only a table name can.
inline bool HasHpName(const CNameCRC& names, std::uint32_t id) {
    const char* known = names.KnownName(id);
    return known && std::strstr(known, "Hp") != nullptr;
}
