#include "cmp/mesh_bounds.h"

#include <cmath>
#include <optional>

#include "cmp/cmp_state.h"
#include "cmp/memo_lines.h"
#include "cmp/mesh_records.h"
#include "cmp/model_image.h"
#include "cmp/vertex_boxes.h"
#include "platform/float_ops.h"

using platform::FAdd;
using platform::FMul;

namespace {

// The VMeshData offset of the library named `vmesh_id`, when it is one of the open model's.
// Only entries that the model's own scan filled count: an id that matches nothing, or only an
// entry for which the scan met no VMeshData leaf, names no section to measure.
std::optional<std::uint32_t> LibraryOffset(std::uint32_t vmesh_id) {
    for (int i = 0; i < MeshLibFilled.libraries; ++i) {
        if (MeshLibTable[i].id != vmesh_id) continue;
        if (i >= MeshLibFilled.data) return std::nullopt;
        return MeshLibTable[i].offset;
    }
    return std::nullopt;
}

// A comparison with a coordinate that is not a number is an invalid operation.
void RaiseIfStopped(const VertexBox& box) {
    if (box.stopped_at_nan) platform::RaiseFloatError(platform::FloatError::Kind::Invalid);
}

// Half the sum of the two ends, or 0.0 when they cancel.
float Centre(float max, float min) {
    float s = FAdd(max, min);
    return platform::FNotZero(s) ? FMul(s, 0.5f) : s;
}

// The largest absolute coordinate on an axis.
double Reach(float max, float min) {
    float a = std::fabs(min);
    return platform::FGreaterEq(a, max) ? a : max;
}

void ListBox(MemoLines& lines, const VMeshRef& r) {
    lines.Add("Bounding box info :");
    lines.Addf("x1 %.6f\tx2 %.6f", double{r.xmax()}, double{r.xmin()});
    lines.Addf("y1 %.6f\ty2 %.6f", double{r.ymax()}, double{r.ymin()});
    lines.Addf("z1 %.6f\tz2 %.6f", double{r.zmax()}, double{r.zmin()});
    lines.Add("Center :");
    lines.Addf("%.6f\t%.6f\t%.6f", double{r.center_x()}, double{r.center_y()},
               double{r.center_z()});
    lines.Add("Radius :");
    lines.Addf("%.6f", double{r.Radius()});
    lines.Add("");
}

}  // namespace

void RecalcVMeshRef(std::uint32_t offset) {
    if (!CMPStream) return;
    ModelImage& image = *CMPStream;
    VMeshRef ref;
    // A record cut short by the end of the image is neither listed nor written.
    if (!image.Read(offset, ref)) return;
    std::optional<std::uint32_t> library = LibraryOffset(ref.vmesh_id());

    MemoLines lines;
    lines.Add("Original Data");
    lines.Add("-------------");
    lines.Add("");
    ListBox(lines, ref);
    // Without a library of this model there is nothing to measure: the record stays as it was.
    if (!library) return;

    VertexBox box = MeasureVertexBox(image, *library);
    RaiseIfStopped(box);
    ref.set_xmax(box.xMax), ref.set_xmin(box.xMin);
    ref.set_ymax(box.yMax), ref.set_ymin(box.yMin);
    ref.set_zmax(box.zMax), ref.set_zmin(box.zMin);
    ref.set_center_x(Centre(box.xMax, box.xMin));
    ref.set_center_y(Centre(box.yMax, box.yMin));
    ref.set_center_z(Centre(box.zMax, box.zMin));

    // The sphere is centred on the mesh's origin: r reaches the box corner farthest from it.
    double dx = Reach(box.xMax, box.xMin);
    double dy = Reach(box.yMax, box.yMin);
    double dz = Reach(box.zMax, box.zMin);
    using platform::DAdd;
    using platform::DMul;
    float r =
        platform::ToFloat(platform::DSqrt(DAdd(DAdd(DMul(dx, dx), DMul(dy, dy)), DMul(dz, dz))));
    // r x 0.25 + r is exact in double, so the radius is rounded to float once; a quarter of r
    // rounded to float on its own would lose bits when it is subnormal.
    ref.set_Radius(platform::ToFloat(DAdd(DMul(r, 0.25), r)));

    lines.Add("New Data");
    lines.Add("--------");
    lines.Add("");
    ListBox(lines, ref);
    lines.Add("Hit Save button to finalise new values");
    image.Write(offset, ref);
}

void CalcModelBounds() {
    BoundsRecord& b = ModelBounds;
    b.xMin = b.xMax = b.yMin = b.yMax = b.zMin = b.zMax = 0.0f;
    // A model without a VMeshData leaf of its own keeps the zero box.
    if (MeshLibFilled.data > 0 && CMPStream) {
        VertexBox box = MeasureVertexBox(*CMPStream, MeshLibTable[0].offset);
        b.xMin = box.xMin, b.xMax = box.xMax;
        b.yMin = box.yMin, b.yMax = box.yMax;
        b.zMin = box.zMin, b.zMax = box.zMax;
        RaiseIfStopped(box);
    }
    b.xExtent = FAdd(std::fabs(b.xMin), b.xMax);
    b.yExtent = FAdd(std::fabs(b.yMin), b.yMax);
    b.zExtent = FAdd(std::fabs(b.zMin), b.zMax);
    b.xCenter = Centre(b.xMax, b.xMin);
    b.yCenter = Centre(b.yMax, b.yMin);
    b.zCenter = Centre(b.zMax, b.zMin);
}
