/*
 * Checks the part-name hash from the bottom up: first the lookup table, then the hashes built on
 * it, then the way back from a hash to a name. Hashing ignores the case of ASCII letters, so a
 * name found by its id comes back in the table's spelling, whatever case was hashed.
 */
#include "partname/name_crc.h"

#include <gtest/gtest.h>

#include <iterator>

#include "partname/part_names.h"

namespace {

TEST(CRCTable, SignCopyingGenerator) {
    EXPECT_EQ(CRCTable[0], 0x00000000u);
    EXPECT_EQ(CRCTable[1], 0x09073096u);
    EXPECT_EQ(CRCTable[2], 0x120E612Cu);
    // Index 8 shifts down to 1 in three steps, the fourth leaves 0xEDB88320, and four more shifts
    // copy its sign bit in, giving 0xFEDB8832; zero-filling shifts would give 0x0EDB8832.
    EXPECT_EQ(CRCTable[8], 0xFEDB8832u);
    EXPECT_EQ(CRCTable[128], 0xEDB88320u);
    EXPECT_EQ(CRCTable[255], 0x0702EF8Du);
    // The entries that hashing "Root" steps through, one per byte.
    EXPECT_EQ(CRCTable[141], 0xE509FF9Du);
    EXPECT_EQ(CRCTable[13], 0x08B17CBDu);
    EXPECT_EQ(CRCTable[210], 0xF4DDB3F8u);
    EXPECT_EQ(CRCTable[6], 0xED63A535u);
}

struct HashCase {
    const char* name;
    std::uint32_t id;
};

TEST(CNameCRC, HashesOfKnownNames) {
    // The hash starts at 0xFFFFFFFF and is inverted at the end, so the empty name gives 0; for
    // "Root" the last state 0xED9770D2 becomes 0x12688F2D.
    const HashCase cases[] = {
        {"Root", 0x12688F2D},       {"root", 0x12688F2D},       {"ROOT", 0x12688F2D},
        {"HpWeapon01", 0x03981F6F}, {"hpweapon01", 0x03981F6F}, {"tail_lod1", 0xE500D7C6},
        {"abc", 0xEBB055C2},        {"", 0x00000000},           {"port wing_lod1", 0x06737E74},
    };
    CNameCRC crc;
    for (const HashCase& c : cases) {
        EXPECT_EQ(crc.GetCRC(c.name), c.id) << c.name;
        EXPECT_EQ(CNameCRC::CalcCRC(c.name), c.id) << c.name;
    }
}

TEST(CNameCRC, HighBytesAreHashedUnchanged) {
    // 0xC4 is not lower-cased: its hash differs from that of its cp1252 lower case 0xE4.
    EXPECT_NE(CNameCRC::CalcCRC("\xC4"), CNameCRC::CalcCRC("\xE4"));
    std::uint32_t h = 0xFFFFFFFFu;
    h = (h >> 8) ^ CRCTable[(0xC4u ^ h) & 0xFFu];
    EXPECT_EQ(CNameCRC::CalcCRC("\xC4"), ~h);
}

TEST(CNameCRC, FindName) {
    CNameCRC crc;
    EXPECT_EQ(crc.FindName(0x12688F2D), "Root");
    EXPECT_EQ(crc.FindName(crc.GetCRC("hpweapon01")), "HpWeapon01");
    EXPECT_EQ(crc.FindName(0xF00FB9DE), "Unknown_Mesh_f00fb9de");
    // 0 is the hash of the empty name, yet it finds no entry; the fallback text pads the id to
    // eight digits.
    EXPECT_EQ(crc.FindName(0), "Unknown_Mesh_00000000");
    EXPECT_EQ(crc.FindName(0xE500D7C6), "tail_lod1");
    EXPECT_EQ(crc.FindName(crc.GetCRC("LI_STARBOARD_SKID_LOD1")), "Li_starboard_skid_lod1");
}

TEST(CNameCRC, EntriesInTableOrder) {
    CNameCRC crc;
    const auto& entries = crc.Entries();
    ASSERT_EQ(entries.size(), 319u);
    EXPECT_STREQ(entries.front()->name, "HpWeapon01");
    EXPECT_STREQ((*std::next(entries.begin(), 154))->name, "Root");
    EXPECT_STREQ(entries.back()->name, "Li_starboard_skid_lod1");
    // tail_lod1 and fins_top_lod1 each stand twice, which fits 319 entries with 317 distinct ids.
    EXPECT_STREQ((*std::next(entries.begin(), 206))->name, "tail_lod1");
    EXPECT_STREQ((*std::next(entries.begin(), 284))->name, "tail_lod1");
    EXPECT_STREQ((*std::next(entries.begin(), 212))->name, "fins_top_lod1");
    EXPECT_STREQ((*std::next(entries.begin(), 219))->name, "fins_top_lod1");
    for (const _PartName* e : entries) EXPECT_EQ(e->id, CNameCRC::CalcCRC(e->name));
}

TEST(CNameCRC, EveryTableNameResolvesToItself) {
    CNameCRC crc;
    for (const char* name : PartNames) EXPECT_EQ(crc.FindName(CNameCRC::CalcCRC(name)), name);
}

TEST(PartNames, TableHolds317DistinctIds) {
    std::vector<std::uint32_t> ids;
    for (const char* name : PartNames) ids.push_back(CNameCRC::CalcCRC(name));
    // std::unique drops only neighbouring equals, so the ids must be sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 317);
}

}  // namespace
