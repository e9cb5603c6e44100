#include "sur/surface_rewrite.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "cmp/cmp_state.h"
#include "partname/name_crc.h"
#include "platform/alloc_seam.h"
#include "platform/components.h"
#include "platform/file_image.h"
#include "platform/float_ops.h"
#include "platform/format.h"
#include "platform/text_to_float.h"
#include "sur/sur_state.h"
#include "sur/surface_format.h"
#include "sur/surface_names.h"
#include "sur/surface_report.h"

using platform::FAdd;
using platform::FMul;
using platform::FSub;

namespace {

// Room beyond the old size: an IDHeader_B and an hpid block that the kind rules add, and the
// missing bytes of one record that the end of the image cuts short.
constexpr std::size_t kGrowth = 4 + 12 + 48;

// The hpid block that follows a part block made a ship: one ID, ExtraHpID.
constexpr std::uint8_t kExtraHpidBlock[12] = {'h', 'p', 'i',  'd',  1,    0,
                                              0,   0,   0xDE, 0xB9, 0x0F, 0xF0};

struct Factors {
    float f[3];
};

void AddLine(const std::string& line) {
    if (platform::TextLines* memo = platform::MainWindow().SURMemo) memo->Add(line);
}

void AddXYZ(float x, float y, float z) {
    AddLine(platform::Format("x : %f\ty : %f\tz : %f", x, y, z));
}

// Copies the surface block by block into `out`, scaling and centring every part block, with
// the kind rules and the hull rule on the way. Every record read is written, whole even when
// the end of the image cut it short; a record of which nothing was left to read is not.
class RewriteHooks : public SurfaceWalkHooks {
  public:
    RewriteHooks(platform::FileImage& out, const CNameCRC& names, const Factors& factors,
                 int kind_index, bool make_root)
        : out_(out), names_(names), f_(factors), kind_index_(kind_index), make_root_(make_root) {}

    bool Header(const SurHeader& h, std::size_t got) override {
        Put(h, got);
        return true;
    }
    void HpidHeader(const HPID_Header& h, std::size_t got) override { Put(h, got); }
    void HpidID(const HPID_Entry& e, std::size_t got) override { Put(e, got); }

    void PartHeader(const IDHeader& in, std::size_t got) override {
        IDHeader h = in;
        if (h.crc_id() == 0 && make_root_) h.set_crc_id(RootID);
        old_kind_ = h.type();
        // Only the first part block of the file takes the dialog's kind.
        if (!kind_applied_) {
            if (kind_index_ >= 0 && kind_index_ <= 2)
                h.set_type(static_cast<std::uint32_t>(kind_index_) + 2);
            kind_applied_ = true;
        }
        new_kind_ = h.type();
        Put(h, got);
    }

    // Kinds above 2 carry the tag: kept as read, or "!fxd" for a block that was of kind 2.
    // A kind-2 block that had a tag all the same keeps that one only.
    void PartTag(const IDHeader_B* tag, std::size_t got) override {
        if (new_kind_ <= 2) return;
        if (tag) {
            Put(*tag, got);
        } else if (old_kind_ == 2) {
            out_.Append("!fxd", 4);
        }
    }

    void Box(const exts_part& in, std::size_t got) override {
        box_ = in;
        float centre[3];
        for (int a = 0; a < 3; ++a) {
            box_.SetMin(a, FMul(box_.Min(a), f_.f[a]));
            box_.SetMax(a, FMul(box_.Max(a), f_.f[a]));
        }
        for (int a = 0; a < 3; ++a) centre[a] = FMul(FAdd(box_.Min(a), box_.Max(a)), 0.5f);
        SurfaceBounds.xCenter = centre[0];
        SurfaceBounds.yCenter = centre[1];
        SurfaceBounds.zCenter = centre[2];
        shift_[0] = FSub(ModelBounds.xCenter, centre[0]);
        shift_[1] = FSub(ModelBounds.yCenter, centre[1]);
        shift_[2] = FSub(ModelBounds.zCenter, centre[2]);
        AddLine("");
        AddLine("Center Shift :");
        AddXYZ(shift_[0], shift_[1], shift_[2]);
        for (int a = 0; a < 3; ++a) {
            box_.SetMin(a, FAdd(box_.Min(a), shift_[a]));
            box_.SetMax(a, FAdd(box_.Max(a), shift_[a]));
        }
        Put(box_, got);
    }

    void SurfaceHeader(const surface_header& h, std::size_t got) override { Put(h, got); }

    void SurfaceRecord(const Surface& in, std::size_t got) override {
        Surface s = in;
        for (int a = 0; a < 3; ++a) s.SetCenter(a, FAdd(s.Center(a), shift_[a]));
        // Per axis the larger of |min| and max of the box as written.
        float r_axis[3];
        for (int a = 0; a < 3; ++a) {
            float lo = std::fabs(box_.Min(a));
            r_axis[a] = platform::FGreaterEq(lo, box_.Max(a)) ? lo : box_.Max(a);
        }
        using platform::DAdd;
        using platform::DMul;
        double squares = DAdd(DAdd(DMul(r_axis[0], r_axis[0]), DMul(r_axis[1], r_axis[1])),
                              DMul(r_axis[2], r_axis[2]));
        float r = platform::ToFloat(platform::DSqrt(squares));
        radius_ = FAdd(FMul(r, 0.25f), r);
        s.SetRadius(radius_);
        AddLine("radius components :");
        AddXYZ(r_axis[0], r_axis[1], r_axis[2]);
        Put(s, got);
    }

    void GroupHeader(const TriangleGroupHeader& in, std::size_t got, bool) override {
        TriangleGroupHeader g = in;
        if (ToHull(g.TriangleID())) g.set_TriangleID(RootID);
        Put(g, got);
    }

    void Triangle(const SurTriangle& t, std::size_t got) override { Put(t, got); }

    void Vertex(const SurVertex& in, std::size_t got) override {
        SurVertex v = in;
        for (int a = 0; a < 3; ++a) v.SetCoord(a, Place(v.Coord(a), a));
        if (ToHull(v.MeshID())) v.set_MeshID(RootID);
        Put(v, got);
    }

    void Node(const BitsNode& in, std::size_t got) override {
        BitsNode n = in;
        for (int a = 0; a < 3; ++a) n.SetCenter(a, Place(n.Center(a), a));
        n.SetRadius(radius_);
        Put(n, got);
    }

    // A block made a ship gets the hardpoint list that ships carry.
    void PartEnd() override {
        if (new_kind_ == 4 && static_cast<std::int32_t>(old_kind_) < 4) {
            out_.Append(kExtraHpidBlock, sizeof kExtraHpidBlock);
        }
    }

  private:
    template <typename Record>
    void Put(const Record& record, std::size_t got) {
        if (got) out_.Append(record.raw, Record::kSize);
    }

    // Scaled, then moved by the part's centre shift, rounded to float at each step.
    float Place(float v, int axis) const { return FAdd(FMul(v, f_.f[axis]), shift_[axis]); }

    // With the hull option, every ID but Root, ExtraHpID, 1 to 65535 and the hardpoint names
    // becomes Root.
    bool ToHull(std::uint32_t id) const {
        return make_root_ && id != RootID && id != ExtraHpID && (id > 0xFFFFu || id == 0) &&
               !HasHpName(names_, id);
    }

    platform::FileImage& out_;
    const CNameCRC& names_;
    const Factors f_;
    const int kind_index_;
    const bool make_root_;
    bool kind_applied_ = false;
    std::uint32_t old_kind_ = 0;
    std::uint32_t new_kind_ = 0;
    exts_part box_;
    float shift_[3] = {};
    float radius_ = 0.0f;
};

Factors ReadFactors(bool automatic, const platform::SurfaceDialog& dialog) {
    using platform::TextToFloat;
    if (automatic) {
        using platform::FDiv;
        return {{FDiv(ModelBounds.xExtent, SurfaceBounds.xExtent),
                 FDiv(ModelBounds.yExtent, SurfaceBounds.yExtent),
                 FDiv(ModelBounds.zExtent, SurfaceBounds.zExtent)}};
    }
    if (dialog.UniformChecked()) {
        float f = TextToFloat(dialog.AllText());
        return {{f, f, f}};
    }
    float x = TextToFloat(dialog.XText());
    float y = TextToFloat(dialog.YText());
    float z = TextToFloat(dialog.ZText());
    return {{x, y, z}};
}

}  // namespace

void ResizeSUR(bool automatic) {
    platform::Window& window = platform::MainWindow();
    if (!SURStream || !window.ResizeSurForm) return;
    const platform::SurfaceDialog& dialog = *window.ResizeSurForm;

    std::unique_ptr<platform::FileImage> temp = platform::TryAllocate<platform::FileImage>();
    if (!temp) {
        if (window.messages)
            window.messages->Error("Memory allocation failed for the temporary SUR file.");
        return;
    }
    CNameCRC names;
    const Factors factors = ReadFactors(automatic, dialog);
    if (automatic) {
        if (!CMPLoaded) {
            if (window.messages) window.messages->Error("No CMP file loaded! Please select...");
            return;
        }
        std::string model =
            window.CMPFileNameLabel ? window.CMPFileNameLabel->Text() : std::string();
        if (!window.messages || !window.messages->Question("Use " + model + " for resize data?")) {
            return;
        }
    }
    AddLine("Scaling Factor :");
    AddXYZ(factors.f[0], factors.f[1], factors.f[2]);

    temp->Reserve(static_cast<std::size_t>(SURStream->Size()) + kGrowth);
    RewriteHooks hooks(*temp, names, factors, dialog.KindIndex(), dialog.MakeRootChecked());
    WalkSurface(*SURStream, hooks);

    SURStream->Assign(temp->TakeBytes());
    temp.reset();
    if (window.SURMemo) window.SURMemo->Clear();
    ShowSUR("Resized File");
}
