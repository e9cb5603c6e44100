#include "sur/surface_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "partname/name_crc.h"
#include "platform/components.h"
#include "platform/fast_format.h"
#include "platform/file_image.h"
#include "platform/file_names.h"
#include "platform/float_ops.h"
#include "sur/report_lines.h"
#include "sur/sur_state.h"
#include "sur/surface_format.h"
#include "sur/surface_names.h"

namespace {

// A text that the report prints inside a line: a carriage return or a line feed in it (a
// damaged tag, an odd file name) shows as "?", so that it cannot end the line early.
std::string InLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
    return text;
}

std::string ShownTag(const std::uint8_t* tag) {
    return InLine(TagText(tag));
}

// Builds the report text, "\n" at every line end, while the walk goes through the image; and
// keeps SurfaceBounds and the dialog's kind on the way.
class ReportHooks : public SurfaceWalkHooks {
  public:
    ReportHooks(std::string& out, const CNameCRC& names) : out_(out), names_(names) {}

    bool old_style() const { return old_style_; }

    bool Header(const SurHeader& header, std::size_t) override {
        if (!TagIs(header.tag(), "vers")) {
            old_style_ = true;
            return false;
        }
        Write(report_lines::kSurHeader, ShownTag(header.tag()).c_str(), header.version());
        return true;
    }

    void HpidHeader(const HPID_Header& h, std::size_t) override {
        Write(report_lines::kHpidHeader, ShownTag(h.tag()).c_str(), static_cast<int>(h.noBlocks()));
    }

    void HpidID(const HPID_Entry& e, std::size_t) override {
        Write(report_lines::kHpidID, e.id(), Name(e.id()));
    }

    void HpidEnd() override { Write(report_lines::kBlockEnd); }

    void PartHeader(const IDHeader& h, std::size_t) override {
        Write(report_lines::kPartHeader, h.crc_id(), Name(h.crc_id()));
        switch (h.type()) {
            case 2:
                Write(report_lines::kKindScenery);
                break;
            case 3:
                Write(report_lines::kKindEquipment);
                break;
            case 4:
                Write(report_lines::kKindShip);
                break;
            default:
                Write(report_lines::kKindUnknown);
                return;
        }
        // The first part block of a known kind preselects it when no kind is chosen.
        platform::SurfaceDialog* dialog = platform::MainWindow().ResizeSurForm;
        if (dialog && dialog->KindIndex() == -1) {
            dialog->SetKindIndex(static_cast<int>(h.type()) - 2);
        }
    }

    void PartTag(const IDHeader_B* tag, std::size_t) override {
        if (!tag) return;
        Write(report_lines::kPartTag, ShownTag(tag->tag()).c_str());
    }

    void Box(const exts_part& b, std::size_t) override {
        Write(report_lines::kBoxTag, ShownTag(b.tag()).c_str());
        Write(report_lines::kBoxMin, b.xMin(), b.yMin(), b.zMin());
        Write(report_lines::kBoxMax, b.xMax(), b.yMax(), b.zMax());
    }

    void SurfaceHeader(const surface_header& h, std::size_t) override {
        Write(report_lines::kSurfaceHeaderTag, ShownTag(h.tag()).c_str());
        Write(report_lines::kOffset1, unsigned{h.Offset1()}, int{h.Offset1()});
        Write(report_lines::kPadding, unsigned{h.Padding()});
    }

    void SurfaceRecord(const Surface& s, std::size_t) override {
        Write(report_lines::kSurface);
        Write(report_lines::kCenter, s.CenterX(), s.CenterY(), s.CenterZ());
        Write(report_lines::kInertia, s.InertiaX(), s.InertiaY(), s.InertiaZ());
        Write(report_lines::kRadius, s.Radius());
        Write(report_lines::kUnknownByte, unsigned{s.unknown_byte()}, int{s.unknown_byte()},
              ByteToBinary(s.unknown_byte()).c_str());
        Write(report_lines::kOffset1b, unsigned{s.Offset1b()}, int{s.Offset1b()});
        Write(report_lines::kPaddingByte, unsigned{s.padding_byte()});
        Write(report_lines::kOffset2, s.Offset2());
        Write(report_lines::kPadding3, s.Padding3(0), s.Padding3(1), s.Padding3(2));
    }

    void GroupHeader(const TriangleGroupHeader& g, std::size_t, bool opens_group) override {
        if (!opens_group) return;
        Write(report_lines::kGroupHeader, g.Offset3(), static_cast<int>(g.Offset3()));
        Write(report_lines::kTriangleID, g.TriangleID(), Name(g.TriangleID()));
        switch (g.type()) {
            case 4:
                Write(report_lines::kPrimitiveList);
                break;
            case 5:
                Write(report_lines::kPrimitiveStrip);
                break;
            default:
                Write(report_lines::kPrimitiveUnknown);
                break;
        }
        Write(report_lines::kRefVerts, int{g.no_ref_verts()}, unsigned{g.Padding4()});
        Write(report_lines::kTricount, static_cast<int>(g.Tricount()));
        Write(report_lines::kTriangleList);
    }

    void Triangle(const SurTriangle& t, std::size_t) override {
        Write(report_lines::kTriangle, int(t.Number()), int(t.OppTri()), int(t.Flag()),
              int(t.Vert1()), t.Offset1(), t.Flags1(), int(t.Vert2()), t.Offset2(), t.Flag2(),
              int(t.Vert3()), t.Offset3(), t.Flag3());
    }

    void GroupEnd() override { Write(report_lines::kBlockEnd); }

    void VertexListStart() override {
        Write(report_lines::kVertexList);
        vertex_number_ = 0;
    }

    void Vertex(const SurVertex& v, std::size_t) override {
        CountInBounds(v);
        // Numbered from 0 within the part, as the triangles' Vert fields count.
        Write(report_lines::kVertex, vertex_number_++, v.VertexX(), v.VertexY(), v.VertexZ(),
              Name(v.MeshID()));
    }

    void VertexListEnd() override {
        using platform::FAdd;
        // The box holds every vertex counted so far, in all part blocks.
        SurfaceBounds.xExtent = FAdd(std::fabs(SurfaceBounds.xMin), SurfaceBounds.xMax);
        SurfaceBounds.yExtent = FAdd(std::fabs(SurfaceBounds.yMin), SurfaceBounds.yMax);
        SurfaceBounds.zExtent = FAdd(std::fabs(SurfaceBounds.zMin), SurfaceBounds.zMax);
        Write(report_lines::kBitsSection);
    }

    void Node(const BitsNode& n, std::size_t) override {
        Write(report_lines::kNode, n.Sibling(), n.Triangles(), n.CenterX(), n.CenterY(),
              n.CenterZ(), n.Radius(), n.Unknown());
    }

  private:
    // The report file is written in text mode: a carriage return before every line feed.
    template <typename... Args>
    void Write(platform::Pattern<Args...> format, const Args&... args) {
        platform::FormatTextModeTo(out_, format, args...);
    }

    const char* Name(std::uint32_t id) { return RegistryName(names_, id, name_buffer_); }

    // Hardpoint vertices stay out of the bounds: ExtraHpID and every name with "Hp".
    void CountInBounds(const SurVertex& v) {
        if (v.MeshID() == ExtraHpID || HasHpName(names_, v.MeshID())) return;
        Extend(v.VertexX(), SurfaceBounds.xMin, SurfaceBounds.xMax);
        Extend(v.VertexY(), SurfaceBounds.yMin, SurfaceBounds.yMax);
        Extend(v.VertexZ(), SurfaceBounds.zMin, SurfaceBounds.zMax);
    }

    static void Extend(float v, float& min, float& max) {
        if (platform::FGreater(v, max)) {
            max = v;
        } else if (!platform::FGreaterEq(v, min)) {
            min = v;
        }
    }

    std::string& out_;
    const CNameCRC& names_;
    NameBuffer name_buffer_;
    unsigned vertex_number_ = 0;
    bool old_style_ = false;
};

// What loading the report file into a memo gives: a carriage return, a line feed or the two
// together end a line, and a last line without an end counts when it is not empty.
std::vector<std::string> ReportLines(const std::string& file) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
    const char* p = file.data();
    const char* const end = p + file.size();
    while (p < end) {
        const auto* feed = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = feed ? feed : end;
        const char* line_end = stop > p && stop[-1] == '\r' ? stop - 1 : stop;
        // A carriage return on its own ends a line too.
        while (const auto* cr = static_cast<const char*>(std::memchr(p, '\r', line_end - p))) {
            lines.emplace_back(p, cr);
            p = cr + 1;
        }
        if (!feed) {
            if (p < end) lines.emplace_back(p, end);
            break;
        }
        lines.emplace_back(p, line_end);
        p = feed + 1;
    }
    return lines;
}

// "sur.txt" in the program's folder, replaced whole or not at all, or written in place when the
// folder takes no new file but the file may be written. The folder of an installed program is
// often read-only; the pane has the report all the same, so a failure is silent.
void WriteReportFile(const std::string& bytes) {
    try {
        platform::WriteFileAtomically(platform::ProgramFolder() + "sur.txt", bytes.data(),
                                      bytes.size());
    } catch (const platform::FileError&) {
    } catch (const std::system_error&) {
    }
}

}  // namespace

std::string ByteToBinary(std::uint8_t b) {
    std::string bits(8, '0');
    for (int i = 0; i < 8; ++i) {
        if (b & (0x80u >> i)) bits[i] = '1';
    }
    return bits;
}

void ShowSUR(std::string name) {
    if (!SURStream) return;
    CNameCRC names;
    SurfaceBounds.xMin = SurfaceBounds.xMax = 0.0f;
    SurfaceBounds.yMin = SurfaceBounds.yMax = 0.0f;
    SurfaceBounds.zMin = SurfaceBounds.zMax = 0.0f;

    // The report as the file holds it: about three and a half bytes of text for every byte of
    // records.
    std::string text;
    text.reserve(static_cast<std::size_t>(SURStream->Size()) * 4 + 256);
    platform::FormatTextModeTo(text, report_lines::kFile, InLine(name).c_str());
    ReportHooks hooks(text, names);
    WalkSurface(*SURStream, hooks);

    WriteReportFile(text);
    const std::vector<std::string> lines = ReportLines(text);
    std::string().swap(text);

    platform::Window& window = platform::MainWindow();
    if (hooks.old_style()) {
        if (window.messages)
            window.messages->Information("Old style sur file, check with HEX Editor");
        return;
    }
    if (window.SURMemo) window.SURMemo->Assign(lines);
}
