// The part-name registry: the Name ID hash and the look-up from an ID to a known name.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>

// The hash table: the reflected CRC-32 generator for 0xEDB88320, except that each shift
// copies the top bit instead of bringing in a zero.
constexpr std::array<std::uint32_t, 256> MakeCRCTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            bool odd = (c & 1u) != 0;
            c = (c >> 1) | (c & 0x80000000u);
            if (odd) c ^= 0xEDB88320u;
        }
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> CRCTable = MakeCRCTable();

struct _PartName {
    std::uint32_t id;
    char name[64];
};

class CNameCRC {
  public:
    CNameCRC();
    virtual ~CNameCRC();
    CNameCRC(const CNameCRC&) = delete;
    CNameCRC& operator=(const CNameCRC&) = delete;

    std::uint32_t GetCRC(const char* name) const { return CalcCRC(name); }
    std::uint32_t GetCRC(const std::string& name) const { return CalcCRC(name.c_str()); }
    // The table's name for `id`, or "Unknown_Mesh_%08x".
    std::string FindName(std::uint32_t id) const;
    // The table's name for `id`, or nullptr when it has none.
    const char* KnownName(std::uint32_t id) const;

    static std::uint32_t CalcCRC(const char* name) {
        std::uint32_t h = 0xFFFFFFFFu;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
            unsigned c = *p;
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';  // bytes of 0x80 and above stay as they are
            h = (h >> 8) ^ (*table_)[(c ^ h) & 0xFFu];
        }
        return ~h;
    }

    const std::list<_PartName*>& Entries() const { return *entries_; }

  private:
    std::list<_PartName*>* entries_;
    static constexpr const std::array<std::uint32_t, 256>* table_ = &CRCTable;
};
