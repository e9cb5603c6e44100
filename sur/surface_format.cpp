#include "sur/surface_format.h"

std::string TagText(const std::uint8_t* tag) {
    std::size_t n = 0;
    while (n < 4 && tag[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(tag), n);
}

bool TagIs(const std::uint8_t* tag, const char* literal) {
    for (int i = 0; i < 4; ++i) {
        unsigned a = tag[i];
        unsigned b = static_cast<unsigned char>(literal[i]);
        if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

namespace {

class Walk {
  public:
    Walk(const platform::FileImage& image, SurfaceWalkHooks& hooks)
        : in_(image.View(), 0), size_(image.Size()), hooks_(hooks) {}

    std::uint64_t Run() {
        std::size_t got = Read(header_);
        if (!hooks_.Header(header_, got)) return in_.Position();
        while (More()) {
            PeekTag();
            if (TagIs(tag_, "hpid")) {
                HpidBlock();
            } else {
                PartBlock();
            }
        }
        return in_.Position();
    }

  private:
    // A record that the end of the image cuts short keeps, past what was read, what the
    // previous read of its kind left.
    template <typename Record>
    std::size_t Read(Record& record) {
        return in_.ReadPart(record);
    }

    // The next four bytes into the tag buffer, the position unchanged. Near the end only the
    // bytes that remain are copied; the rest of the buffer keeps what it held.
    void PeekTag() { in_.Peek(tag_, 4); }

    bool More() const { return !in_.AtEnd(); }
    bool Before(std::uint32_t bound) const { return in_.Position() < bound; }
    std::uint32_t Position32() const { return static_cast<std::uint32_t>(in_.Position()); }

    void HpidBlock() {
        std::size_t got = Read(hpid_);
        const std::uint32_t count = hpid_.noBlocks();
        hooks_.HpidHeader(hpid_, got);
        for (std::uint32_t i = 0; i < count && More(); ++i) {
            got = Read(entry_);
            hooks_.HpidID(entry_, got);
        }
        hooks_.HpidEnd();
    }

    void PartBlock() {
        std::size_t got = Read(id_);
        hooks_.PartHeader(id_, got);
        PeekTag();
        if (TagIs(tag_, "!fxd")) {
            got = Read(fxd_);
            hooks_.PartTag(&fxd_, got);
        } else {
            hooks_.PartTag(nullptr, 0);
        }
        got = Read(box_);
        hooks_.Box(box_, got);

        got = Read(surface_header_);
        const std::uint32_t data_start = Position32();
        std::uint32_t part_end = data_start + surface_header_.Offset1();
        if (part_end > size_) part_end = static_cast<std::uint32_t>(size_);
        hooks_.SurfaceHeader(surface_header_, got);

        got = Read(surface_);
        const std::uint32_t bits_start = data_start + surface_.Offset2();
        hooks_.SurfaceRecord(surface_, got);

        // Only the first header's Offset3 places the vertex list; the loops never seek, so a
        // section that runs past its bound starts the next one later.
        const std::uint32_t first_header = Position32();
        got = Read(group_);
        const std::uint32_t vertex_start = first_header + group_.Offset3();
        bool opens = Before(vertex_start) && More();
        hooks_.GroupHeader(group_, got, opens);
        while (opens) {
            const std::uint32_t count = group_.Tricount();
            for (std::uint32_t i = 0; i < count && More(); ++i) {
                got = Read(triangle_);
                hooks_.Triangle(triangle_, got);
            }
            hooks_.GroupEnd();
            if (!Before(vertex_start) || !More()) break;
            got = Read(group_);
            opens = Before(vertex_start) && More();
            hooks_.GroupHeader(group_, got, opens);
        }

        hooks_.VertexListStart();
        while (Before(bits_start) && More()) {
            got = Read(vertex_);
            hooks_.Vertex(vertex_, got);
        }
        hooks_.VertexListEnd();

        while (Before(part_end) && More()) {
            got = Read(node_);
            hooks_.Node(node_, got);
        }
        hooks_.PartEnd();
    }

    platform::RecordCursor in_;
    const std::uint64_t size_;
    SurfaceWalkHooks& hooks_;
    // One buffer per record kind, zero at the start of the walk and reused by every read of
    // that kind; the tag buffer's fifth byte stays zero.
    std::uint8_t tag_[5] = {};
    SurHeader header_;
    HPID_Header hpid_;
    HPID_Entry entry_;
    IDHeader id_;
    IDHeader_B fxd_;
    exts_part box_;
    surface_header surface_header_;
    Surface surface_;
    TriangleGroupHeader group_;
    SurTriangle triangle_;
    SurVertex vertex_;
    BitsNode node_;
};

}  // namespace

std::uint64_t WalkSurface(const platform::FileImage& image, SurfaceWalkHooks& hooks) {
    Walk walk(image, hooks);
    return walk.Run();
}
