#include "sur/surface_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/bytes.h"
#include "support/sur_builder.h"

namespace {

using testing_support::Bytes;
using testing_support::SurBuilder;
using testing_support::SurGroup;
using testing_support::SurNode;
using testing_support::SurPart;
using testing_support::SurVert;

template <typename Record>
Record Counting() {
    Record r;
    for (std::size_t i = 0; i < Record::kSize; ++i) r.raw[i] = static_cast<std::uint8_t>(i);
    return r;
}

TEST(SurfaceRecords, SizesAndFieldOffsets) {
    EXPECT_EQ(SurHeader::kSize, 8u);
    EXPECT_EQ(HPID_Header::kSize, 8u);
    EXPECT_EQ(HPID_Entry::kSize, 4u);
    EXPECT_EQ(IDHeader::kSize, 8u);
    EXPECT_EQ(IDHeader_B::kSize, 4u);
    EXPECT_EQ(exts_part::kSize, 28u);
    EXPECT_EQ(surface_header::kSize, 8u);
    EXPECT_EQ(Surface::kSize, 48u);
    EXPECT_EQ(TriangleGroupHeader::kSize, 16u);
    EXPECT_EQ(SurTriangle::kSize, 16u);
    EXPECT_EQ(SurVertex::kSize, 16u);
    EXPECT_EQ(BitsNode::kSize, 28u);

    // Byte i holds i, so every field shows where it is read from.
    Surface s = Counting<Surface>();
    EXPECT_EQ(s.unknown_byte(), 28);
    EXPECT_EQ(s.Offset1b(), 0x1E1D);  // unaligned, at 29
    EXPECT_EQ(s.padding_byte(), 31);
    EXPECT_EQ(s.Offset2(), 0x23222120u);
    EXPECT_EQ(s.Padding3(0), 0x27262524u);
    EXPECT_EQ(s.Padding3(2), 0x2F2E2D2Cu);

    TriangleGroupHeader g = Counting<TriangleGroupHeader>();
    EXPECT_EQ(g.Offset3(), 0x03020100u);
    EXPECT_EQ(g.TriangleID(), 0x07060504u);
    EXPECT_EQ(g.type(), 8);
    EXPECT_EQ(g.no_ref_verts(), 0x0A09);  // unaligned, at 9
    EXPECT_EQ(g.Padding4(), 11);
    EXPECT_EQ(g.Tricount(), 0x0F0E0D0Cu);

    surface_header h = Counting<surface_header>();
    EXPECT_EQ(h.Offset1(), 0x0504);
    EXPECT_EQ(h.Padding(), 0x0706);

    BitsNode n = Counting<BitsNode>();
    EXPECT_EQ(n.Sibling(), 0x03020100);
    EXPECT_EQ(n.Triangles(), 0x07060504);
    EXPECT_EQ(n.Unknown(), 0x1B1A1918u);

    SurVertex v = Counting<SurVertex>();
    EXPECT_EQ(v.MeshID(), 0x0F0E0D0Cu);

    IDHeader id = Counting<IDHeader>();
    EXPECT_EQ(id.crc_id(), 0x03020100u);
    EXPECT_EQ(id.type(), 0x07060504u);
}

TEST(SurfaceRecords, BoxHoldsMinimaBeforeMaxima) {
    exts_part b;
    float values[7] = {0, 1, 2, 3, 4, 5, 6};
    std::memcpy(b.raw, values, sizeof values);  // the tag word is the first float slot
    EXPECT_EQ(b.xMin(), 1);
    EXPECT_EQ(b.yMin(), 2);
    EXPECT_EQ(b.zMin(), 3);
    EXPECT_EQ(b.xMax(), 4);
    EXPECT_EQ(b.yMax(), 5);
    EXPECT_EQ(b.zMax(), 6);
}

struct TriangleCase {
    std::uint8_t bytes[16];
    unsigned number, opp, flag, vert1;
    int offset1, flags1;
    unsigned vert2;
    int offset2, flag2;
    unsigned vert3;
    int offset3, flag3;
};

TEST(SurfaceRecords, TriangleBitFields) {
    const TriangleCase cases[] = {
        // Every bit set: the 15-bit offsets read -1, the one-bit flags -1.
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF},
         4095,
         4095,
         255,
         65535,
         -1,
         -1,
         65535,
         -1,
         -1,
         65535,
         -1,
         -1},
        // Word 0x12345678; offsets 0x7FFF, 0x4000 and 0x3FFF with their flags clear.
        {{0x78, 0x56, 0x34, 0x12, 0x01, 0x00, 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x40, 0x03, 0x00, 0xFF,
          0x3F},
         0x678,
         0x345,
         0x12,
         1,
         -1,
         0,
         2,
         -16384,
         0,
         3,
         16383,
         0},
        // Only the flag bits set.
        {{0, 0, 0, 0, 0, 0, 0x00, 0x80, 0, 0, 0x00, 0x80, 0, 0, 0x00, 0x80},
         0,
         0,
         0,
         0,
         0,
         -1,
         0,
         0,
         -1,
         0,
         0,
         -1},
    };
    for (const TriangleCase& c : cases) {
        SurTriangle t;
        std::memcpy(t.raw, c.bytes, 16);
        EXPECT_EQ(t.Number(), c.number);
        EXPECT_EQ(t.OppTri(), c.opp);
        EXPECT_EQ(t.Flag(), c.flag);
        EXPECT_EQ(t.Vert1(), c.vert1);
        EXPECT_EQ(t.Offset1(), c.offset1);
        EXPECT_EQ(t.Flags1(), c.flags1);
        EXPECT_EQ(t.Vert2(), c.vert2);
        EXPECT_EQ(t.Offset2(), c.offset2);
        EXPECT_EQ(t.Flag2(), c.flag2);
        EXPECT_EQ(t.Vert3(), c.vert3);
        EXPECT_EQ(t.Offset3(), c.offset3);
        EXPECT_EQ(t.Flag3(), c.flag3);
    }
}

struct TagCase {
    const char bytes[4];
    const char* literal;
    bool match;
    const char* text;
};

TEST(SurfaceTags, CaseInsensitiveOverFourBytes) {
    const TagCase cases[] = {
        {{'h', 'p', 'i', 'd'}, "hpid", true, "hpid"},
        {{'H', 'P', 'I', 'D'}, "hpid", true, "HPID"},
        {{'H', 'p', 'i', 'd'}, "hpid", true, "Hpid"},
        {{'!', 'F', 'X', 'D'}, "!fxd", true, "!FXD"},
        {{'V', 'e', 'R', 's'}, "vers", true, "VeRs"},
        {{'h', 'p', 'i', 0}, "hpid", false, "hpi"},
        {{0, 'p', 'i', 'd'}, "hpid", false, ""},
        {{'h', 'p', 'i', 'x'}, "hpid", false, "hpix"},
        {{'h', 'p', 'i', 'd'}, "vers", false, "hpid"},
        {{'\xC8', 'P', 'I', 'D'}, "hpid", false, "\xC8PID"},
    };
    for (const TagCase& c : cases) {
        const auto* tag = reinterpret_cast<const std::uint8_t*>(c.bytes);
        EXPECT_EQ(TagIs(tag, c.literal), c.match) << c.text;
        EXPECT_EQ(TagText(tag), c.text);
    }
}

// Writes one token per walk event: S header, P/i/p hpid header, ID and end, I IDHeader,
// F IDHeader_B, X box, H surface header, R surface record, G a group header that opens a group
// and g one that does not, t triangle, e group end, [ v ] the vertex list, n node, . part end.
// A record read short gets its byte count in parentheses.
class Trace : public SurfaceWalkHooks {
  public:
    std::string text;
    Bytes last_vertex;

    bool Header(const SurHeader& r, std::size_t got) override {
        Put("S", r, got);
        return true;
    }
    void HpidHeader(const HPID_Header& r, std::size_t got) override { Put("P", r, got); }
    void HpidID(const HPID_Entry& r, std::size_t got) override { Put("i", r, got); }
    void HpidEnd() override { text += "p "; }
    void PartHeader(const IDHeader& r, std::size_t got) override { Put("I", r, got); }
    void PartTag(const IDHeader_B* r, std::size_t got) override {
        if (r) Put("F", *r, got);
    }
    void Box(const exts_part& r, std::size_t got) override { Put("X", r, got); }
    void SurfaceHeader(const surface_header& r, std::size_t got) override { Put("H", r, got); }
    void SurfaceRecord(const Surface& r, std::size_t got) override { Put("R", r, got); }
    void GroupHeader(const TriangleGroupHeader& r, std::size_t got, bool opens) override {
        Put(opens ? "G" : "g", r, got);
    }
    void Triangle(const SurTriangle& r, std::size_t got) override { Put("t", r, got); }
    void GroupEnd() override { text += "e "; }
    void VertexListStart() override { text += "[ "; }
    void Vertex(const SurVertex& r, std::size_t got) override {
        Put("v", r, got);
        last_vertex.assign(r.raw, r.raw + 16);
    }
    void VertexListEnd() override { text += "] "; }
    void Node(const BitsNode& r, std::size_t got) override { Put("n", r, got); }
    void PartEnd() override { text += ". "; }

  private:
    template <typename Record>
    void Put(const char* token, const Record&, std::size_t got) {
        text += token;
        if (got != Record::kSize) text += "(" + std::to_string(got) + ")";
        text += ' ';
    }
};

std::string Walked(const Bytes& bytes, Trace* keep = nullptr) {
    platform::FileImage image;
    image.Assign(bytes);
    Trace trace;
    EXPECT_EQ(WalkSurface(image, trace), image.Size()) << "the walk ends at the end of the image";
    if (keep) *keep = trace;
    if (!trace.text.empty()) trace.text.pop_back();
    return trace.text;
}

SurPart Plain() {
    SurPart p;
    SurGroup g;
    g.triangles.resize(2);
    p.groups = {g};
    p.vertices.resize(2);
    p.nodes.resize(1);
    return p;
}

TEST(SurfaceWalk, BlocksInOrder) {
    SurPart tagged = Plain();
    tagged.fxd = "!FXD";
    SurGroup one;
    one.triangles.resize(1);
    tagged.groups.push_back(one);
    Bytes image =
        SurBuilder().Hpid({1, 2}).Part(tagged).Hpid({}, std::nullopt, "HPID").Part(Plain()).Build();
    EXPECT_EQ(Walked(image),
              "S P i i p I F X H R G t t e G t e [ v v ] n . P p I X H R G t t e [ v v ] n .");
}

TEST(SurfaceWalk, ShortHeaders) {
    EXPECT_EQ(Walked(SurBuilder().Build()), "S");
    EXPECT_EQ(Walked(Bytes{'v', 'e', 'r', 's', 1}), "S(5)");
    EXPECT_EQ(Walked(Bytes{}), "S(0)");
}

TEST(SurfaceWalk, FirstOffset3OfSixteenOrLessOpensNoGroup) {
    for (std::uint32_t offset3 : {0u, 16u}) {
        SurPart p = Plain();
        p.groups[0].triangles.clear();
        p.groups[0].tricount = 3;  // not used
        p.groups[0].offset3 = offset3;
        EXPECT_EQ(Walked(SurBuilder().Part(p).Build()), "S I X H R g [ v v ] n .") << offset3;
    }
}

TEST(SurfaceWalk, OnlyTheFirstOffset3PlacesTheVertexList) {
    SurPart p = Plain();
    SurGroup last;          // Tricount 0, ends right at the vertex list: opens no group
    last.offset3 = 0x1000;  // shown only
    p.groups.push_back(last);
    EXPECT_EQ(Walked(SurBuilder().Part(p).Build()), "S I X H R G t t e g [ v v ] n .");
}

TEST(SurfaceWalk, OffsetsPastTheImageAndWrapping) {
    // End of part beyond the image: the bits section runs to the end of the file.
    SurPart far = Plain();
    far.offset1 = 0xFFFF;
    Bytes tail(2 * 28 + 10, 0);
    EXPECT_EQ(Walked(SurBuilder().Part(far).Raw(tail).Build()),
              "S I X H R G t t e [ v v ] n n n n(10) .");

    // Surface-data start + Offset2 wraps below the position: no vertex is read, and the two
    // vertices and the node are read as bits nodes up to the end of the part.
    SurPart wrap = Plain();
    wrap.offset2 = 0xFFFFFFF0u;
    EXPECT_EQ(Walked(SurBuilder().Part(wrap).Build()), "S I X H R G t t e [ ] n n n(4) .");
}

TEST(SurfaceWalk, ImageCutInsideAPart) {
    SurPart p = Plain();
    p.vertices = {{1, 2, 3, 0x11111111}, {4, 5, 6, 0x22222222}};
    SurBuilder b;
    b.Part(p);
    Bytes image = b.Build();
    image.resize(b.Layouts()[0].vertices + 16 + 6);
    Trace trace;
    EXPECT_EQ(Walked(image, &trace), "S I X H R G t t e [ v v(6) ] .");
    // The short read keeps the rest of the first vertex in the buffer.
    SurVertex v;
    std::memcpy(v.raw, trace.last_vertex.data(), 16);
    EXPECT_EQ(v.VertexX(), 4);
    EXPECT_EQ(v.VertexZ(), 3);
    EXPECT_EQ(v.MeshID(), 0x11111111u);

    // Cut inside the box: the records after it read nothing and every loop ends at once.
    image.resize(b.Layouts()[0].box + 10);
    EXPECT_EQ(Walked(image), "S I X(10) H(0) R(0) g(0) [ ] .");
}

TEST(SurfaceWalk, HpidCountsEndAtTheImageEnd) {
    Bytes image = SurBuilder().Hpid({7, 8}, 5).Build();
    image.push_back(9);
    image.push_back(0);
    EXPECT_EQ(Walked(image), "S P i i i(2) p");
    // A count of 2^31 reads what there is.
    EXPECT_EQ(Walked(SurBuilder().Hpid({7}, 0x80000000u).Build()), "S P i p");
}

TEST(SurfaceWalk, ShortTagPeekKeepsTheRestOfTheBuffer) {
    // After an hpid block three bytes "hpi" remain: the peek copies them over "hpid" from the
    // last peek, so they start an hpid block, read short.
    Bytes image = SurBuilder().Hpid({}).Build();
    image.insert(image.end(), {'h', 'p', 'i'});
    EXPECT_EQ(Walked(image), "S P p P(3) p");
    // "hpx" does not: a part block, cut.
    image.back() = 'x';
    EXPECT_EQ(Walked(image), "S P p I(3) X(0) H(0) R(0) g(0) [ ] .");
}

}  // namespace
