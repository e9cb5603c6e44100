// What makes a failed scaling undoable, on models that write the same bytes over and over: it
// stays within about the image's size and is freed when the scaling ends, and it still puts
// the image back exactly. Every operator new and delete of this test program is counted, so
// that a test sees the most that an operation held at once; under AddressSanitizer the heap is
// the sanitizer's own, and the memory is not measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "platform/file_image.h"
#include "platform/float_ops.h"
#include "support/memory_components.h"
#include "support/mesh_builder.h"
#include "support/utf_builder.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESSALINE_OWN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALINE_OWN_HEAP 0
#endif
#endif
#ifndef TESSALINE_OWN_HEAP
#define TESSALINE_OWN_HEAP 1
#endif

namespace {

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

// What this program holds of the heap now, and the most it held since the last ResetPeak.
std::size_t InUse() {
    return g_in_use.load();
}
std::size_t Peak() {
    return g_peak.load();
}
void ResetPeak() {
    g_peak.store(g_in_use.load());
}

}  // namespace

#if TESSALINE_OWN_HEAP

namespace {

// Each block carries its size in front of it.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
};

}  // namespace

void* operator new(std::size_t n) {
    auto* block = static_cast<BlockHeader*>(std::malloc(n + sizeof(BlockHeader)));
    if (!block) throw std::bad_alloc();
    block->size = n;
    const std::size_t now = g_in_use += n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block + 1;
}

// The block came from malloc in the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<BlockHeader*>(p) - 1;
    g_in_use -= block->size;
    std::free(block);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

#endif

namespace {

using testing_support::Bytes;
using testing_support::LogicEnvironment;
using testing_support::UtfBuilder;

constexpr int kLeaves = 300;
constexpr int kVertices = 4096;

void OpenModel(Bytes image) {
    CMPStream = std::make_unique<ModelImage>(std::move(image));
    ScanMeshLibraries();
    LoadUTFTree();
}

// root > VMeshLibrary > Ship.vms > kLeaves "VMeshData" leaves over one run of bytes whose every
// vertex position is `position`. Shared, they all start at the one section of kVertices
// vertices. Staggered, leaf k starts 32 k bytes in: there every 32-byte slot begins with a
// header of kVertices vertices, in the normal and texture coordinates of the vertex before it,
// so each leaf scales kVertices vertices of the run, overlapping the others but each a span of
// its own.
Bytes LeavesOverOneRun(bool staggered, float position) {
    Bytes run;
    const int slots = staggered ? kLeaves + kVertices : kVertices;
    for (int i = 0; i < slots; ++i) {
        const std::size_t at = 32u * i;
        testing_support::PutU32(run, at, 1);
        testing_support::PutU32(run, at + 4, 4);
        testing_support::PutU16(run, at + 8, 0);
        testing_support::PutU16(run, at + 10, 0);
        testing_support::PutU16(run, at + 12, 0x0112);
        testing_support::PutU16(run, at + 14, kVertices);
        for (int axis = 0; axis < 3; ++axis)
            testing_support::PutF32(run, at + 16 + 4 * axis, position);
        testing_support::PutF32(run, at + 28, 0.5f);
    }
    UtfBuilder b;
    const int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    const int first = b.Leaf(lib, "VMeshData", run);
    for (int k = 1; k < kLeaves; ++k)
        b.SharingLeaf(lib, "VMeshData", first, staggered ? 32u * k : 0u);
    return b.Build();
}

class RepeatedWrites : public ::testing::TestWithParam<bool> {};

TEST_P(RepeatedWrites, TheScalingStaysWithinTheImagesSizeAndFreesItAfterwards) {
    if (!TESSALINE_OWN_HEAP) GTEST_SKIP() << "the heap is AddressSanitizer's";
    LogicEnvironment env;
    OpenModel(LeavesOverOneRun(GetParam(), 1.5f));
    const std::size_t image = CMPStream->Size();
    env.cmp_memo.Clear();
    const std::size_t before = InUse();
    ResetPeak();

    ResizeCMP(1.001f, -1.0f, 0.999f);  // stays finite, however often it is applied
    EXPECT_LE(Peak() - before, image + image / 2) << "the image is " << image << " bytes";
    // The tree and the pane are as large as before, but for the three closing lines.
    EXPECT_LE(InUse(), before + 1024);
    ASSERT_EQ(env.cmp_memo.lines.size(), 3u);
}

// Every vertex is 2^100 and each scaling multiplies it by 2^10: the third leaf that reaches a
// vertex overflows, after the scaling has written the same bytes twice.
TEST_P(RepeatedWrites, AFailedScalingLeavesTheImageAndTheBoundsAsTheyWere) {
    LogicEnvironment env;
    OpenModel(LeavesOverOneRun(GetParam(), 0x1p100f));
    const Bytes before = CMPStream->Bytes();
    const BoundsRecord bounds = ModelBounds;
    try {
        ResizeCMP(0x1p10f, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const platform::FloatError& e) {
        EXPECT_EQ(e.kind(), platform::FloatError::Kind::Overflow);
    }
    EXPECT_TRUE(CMPStream->Bytes() == before);
    EXPECT_EQ(std::memcmp(&ModelBounds, &bounds, sizeof bounds), 0);
}

INSTANTIATE_TEST_SUITE_P(LeavesOverOneRun, RepeatedWrites, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Staggered" : "Shared"; });

}  // namespace
