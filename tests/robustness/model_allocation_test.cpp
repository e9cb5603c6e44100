// Every checked allocation of a model's open (the mesh-library scan, then the load pass) and of
// a model's scaling made to fail in turn, on a model with several libraries, mesh references
// at every depth the passes look at, and a node with children at depth 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "partname/name_crc.h"
#include "platform/alloc_seam.h"
#include "platform/text.h"
#include "support/memory_components.h"
#include "support/mesh_builder.h"
#include "support/utf_builder.h"

namespace {

using testing_support::Bytes;
using testing_support::LogicEnvironment;
using testing_support::MemoryMessages;
using testing_support::UtfBuilder;
using testing_support::VertexRecord;
using testing_support::VMeshDataBytes;
using testing_support::VMeshRefRecord;

constexpr char kHeaderFailed[] = "Memory allocation failed - UTF header.";
constexpr char kNodeFailed[] = "Memory allocation failed - UTF node.";

// The model as a plain tree, so that the test knows, independently of the walk, which node
// buffer each allocation is and what each failure must leave out.
struct Shape {
    std::string name;
    bool folder = false;
    Bytes data;
    std::vector<Shape> kids;
    int id = 0;  // the builder's node
};

Shape F(std::string name, std::vector<Shape> kids) {
    return {std::move(name), true, {}, std::move(kids)};
}
Shape L(std::string name, Bytes data = Bytes(4, 0)) {
    return {std::move(name), false, std::move(data), {}};
}

Bytes Mesh(std::vector<VertexRecord> vertices) {
    VMeshDataBytes mesh;
    mesh.meshes.resize(1);
    mesh.triangles.resize(1);
    mesh.vertices = std::move(vertices);
    return mesh.Build();
}

Bytes Ref(const char* library) {
    VMeshRefRecord ref;
    ref.vmesh_id = CNameCRC::CalcCRC(library);
    ref.xmax = 7, ref.xmin = -7, ref.radius = 99;
    return ref.Build();
}

Shape TestModel() {
    return F("\\",
             {
                 F("VMeshLibrary",
                   {
                       F("a.lod0.vms", {L("VMeshData", Mesh({{-3, 0, 0}, {1, 4, 0}}))}),
                       F("b.vms", {L("other"), L("VMeshData", Mesh({{2, 2, 2}, {-1, -5, 0.5f}}))}),
                       F("c.vms", {L("vmeshdata", Mesh({{0, 0, 9}}))}),
                   }),
                 F("Hull",
                   {
                       L("VMeshRef", Ref("a.lod0.vms")),
                       F("MultiLevel",
                         {
                             F("Level0",
                               {
                                   L("VMeshRef", Ref("b.vms")),
                                   F("HpMount",
                                     {
                                         L("Position", testing_support::PositionBytes(1, 2, 3)),
                                         L("vmeshref", Ref("c.vms")),
                                         F("Deep", {F("Deeper", {L("hidden")})}),
                                     }),
                               }),
                             L("VMeshRef", Ref("b.vms")),
                         }),
                   }),
                 F("Wing", {L("VMESHREF", Ref("c.vms")),
                            L("position", testing_support::PositionBytes(4, 5, 6))}),
             });
}

// One node as the walk meets it: its depth and the chains (sibling chains, numbered in the
// order the walk enters them) that hold it or one of its ancestors.
struct Visit {
    const Shape* node;
    int depth;
    std::vector<int> chains;
};

class Model {
  public:
    Model() : shape_(TestModel()) {
        Add(shape_, -1);
        file_ = builder_.Build();
        std::vector<int> stack{chains_++};
        Walk(shape_, 1, stack);
    }

    const Bytes& file() const { return file_; }
    int chains() const { return chains_; }
    // Checked allocations of one pass that allocates its header: header, root, one per chain.
    int per_pass() const { return 2 + chains_; }
    const std::vector<Visit>& visits() const { return visits_; }
    std::uint32_t data(const Shape& leaf) const { return builder_.DataOffset(leaf.id); }

    static bool Skipped(const Visit& v, int chain) {
        return std::find(v.chains.begin(), v.chains.end(), chain) != v.chains.end();
    }

    // The tree view the walk must show when the chain `skip` is left out (-1: none).
    std::string Outline(int skip) const {
        std::string out = shape_.name + "=0\n";
        for (const Visit& v : visits_) {
            if (Skipped(v, skip)) continue;
            std::uint32_t value = 0;
            if (v.depth == 6) {
                value = builder_.DataBlock() +
                        (v.node->folder ? builder_.NodeRelative(v.node->kids.front().id)
                                        : builder_.DataOffset(v.node->id) - builder_.DataBlock());
            } else if (!v.node->folder) {
                value = data(*v.node);
            }
            out +=
                std::string(2 * v.depth, ' ') + v.node->name + "=" + std::to_string(value) + "\n";
        }
        return out;
    }

    // What the scan must leave in the table when the chain `skip` is left out; returns how
    // many entries it fills.
    MeshLibFill ExpectedTable(int skip, MeshLibEntry (&table)[kMeshLibCount]) const {
        std::memset(table, 0, sizeof table);
        int libraries = 0, offsets = 0;
        for (const Visit& v : visits_) {
            if (Skipped(v, skip)) continue;
            if (v.depth == 2 && v.node->folder && platform::Contains(v.node->name, ".vms")) {
                table[libraries++].id = CNameCRC::CalcCRC(v.node->name.c_str());
            }
            if (v.depth == 3 && !v.node->folder &&
                platform::LowerEquals(v.node->name, "vmeshdata")) {
                table[offsets++].offset = data(*v.node);
            }
        }
        return {libraries, offsets};
    }

    // The mesh references the load pass recomputes, in tree order.
    std::vector<const Visit*> Recomputed() const {
        std::vector<const Visit*> out;
        for (const Visit& v : visits_) {
            if (v.depth >= 2 && v.depth <= 5 && !v.node->folder &&
                platform::LowerEquals(v.node->name, "vmeshref")) {
                out.push_back(&v);
            }
        }
        return out;
    }

  private:
    void Add(Shape& s, int parent) {
        if (parent >= 0)
            s.id =
                s.folder ? builder_.Folder(parent, s.name) : builder_.Leaf(parent, s.name, s.data);
        for (Shape& k : s.kids) Add(k, s.id);
    }

    void Walk(const Shape& s, int depth, std::vector<int>& stack) {
        for (const Shape& k : s.kids) {
            visits_.push_back({&k, depth, stack});
            if (k.folder && depth < 6) {
                stack.push_back(chains_++);
                Walk(k, depth + 1, stack);
                stack.pop_back();
            }
        }
    }

    Shape shape_;
    UtfBuilder builder_;
    Bytes file_;
    int chains_ = 0;
    std::vector<Visit> visits_;
};

// What one open or scaling left behind.
struct Outcome {
    std::vector<MemoryMessages::Shown> shown;
    std::string outline;
    std::vector<std::string> memo;
    Bytes image;
    MeshLibEntry table[kMeshLibCount];
    MeshLibFill filled;
    BoundsRecord bounds;
    int allocations;
};

class ModelAllocationTest : public ::testing::Test {
  protected:
    // Runs `operation` on a fresh copy of the model (or of `image`) with the k-th checked
    // allocation failing (0: none), after `prepare`.
    Outcome Run(
        int k, const std::function<void()>& operation, const std::function<void()>& prepare = [] {},
        const Bytes* image = nullptr) {
        LogicEnvironment env;
        CMPStream = std::make_unique<ModelImage>(image ? *image : model_.file());
        prepare();
        env.messages.shown.clear();
        env.cmp_memo.Clear();
        int start = platform::AllocationCount();
        platform::FailAllocation(k);
        operation();
        Outcome out;
        out.allocations = platform::AllocationCount() - start;
        platform::FailAllocation(0);
        out.shown = env.messages.shown;
        out.outline = env.tree.Outline();
        out.memo = env.cmp_memo.lines;
        out.image = CMPStream->Bytes();
        std::memcpy(out.table, MeshLibTable, sizeof out.table);
        out.filled = MeshLibFilled;
        out.bounds = ModelBounds;
        return out;
    }

    static void Open() {
        ScanMeshLibraries();
        LoadUTFTree();
    }

    // What an earlier model left in the table: the IDs of this model's libraries with offsets
    // of bytes that are no VMeshData section here.
    void StaleTable() const {
        for (int i = 0; i < kMeshLibCount; ++i) {
            MeshLibTable[i] = {CNameCRC::CalcCRC(i % 2 ? "b.vms" : "c.vms"), 7u * i};
        }
        MeshLibFilled = {kMeshLibCount, kMeshLibCount};
    }

    // The load pass alone over `image` (the model file when none) with the given table,
    // nothing failing.
    Outcome LoadWith(const MeshLibEntry (&table)[kMeshLibCount], MeshLibFill filled,
                     const Bytes* image = nullptr) {
        return Run(
            0, LoadUTFTree,
            [&] {
                std::memcpy(MeshLibTable, table, sizeof MeshLibTable);
                MeshLibFilled = filled;
            },
            image);
    }

    // The memo and image of `full` without the load pass's recomputation of the references
    // that `skipped` names: those that `kept` says keep the bytes of `before`, the others those
    // of `full`. `closing` lines follow the blocks.
    using Filter = std::function<bool(const Visit&)>;
    void ExpectWithout(const Outcome& got, const Outcome& full, const Filter& skipped,
                       const Bytes& before, const Filter& kept, std::size_t closing = 0) {
        std::vector<std::string> memo;
        Bytes image = full.image;
        std::vector<const Visit*> refs = model_.Recomputed();
        ASSERT_EQ(full.memo.size(), 25 * refs.size() + closing);
        for (std::size_t i = 0; i < refs.size(); ++i) {
            std::uint32_t at = model_.data(*refs[i]->node);
            if (!skipped(*refs[i])) {
                memo.insert(memo.end(), full.memo.begin() + 25 * i,
                            full.memo.begin() + 25 * (i + 1));
            } else if (kept(*refs[i])) {
                std::copy(before.begin() + at, before.begin() + at + 60, image.begin() + at);
            }
        }
        memo.insert(memo.end(), full.memo.end() - closing, full.memo.end());
        EXPECT_EQ(got.memo, memo);
        EXPECT_EQ(got.image, image);
    }

    static void ExpectOneError(const Outcome& got, const char* text, int k) {
        ASSERT_EQ(got.shown.size(), 1u) << "allocation " << k;
        EXPECT_EQ(got.shown[0].kind, MemoryMessages::Shown::Error) << "allocation " << k;
        EXPECT_EQ(got.shown[0].text, text) << "allocation " << k;
    }

    static bool SameTable(const MeshLibEntry (&a)[kMeshLibCount],
                          const MeshLibEntry (&b)[kMeshLibCount]) {
        return std::memcmp(a, b, sizeof a) == 0;
    }
    static bool SameBounds(const BoundsRecord& a, const BoundsRecord& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    Model model_;
    int k_ = 0;  // the allocation a scaling's test makes fail
};

TEST_F(ModelAllocationTest, OpenWithoutFailureAllocatesOneBufferPerChain) {
    Outcome full = Run(0, Open);
    EXPECT_TRUE(full.shown.empty());
    EXPECT_EQ(full.allocations, 2 * model_.per_pass());
    EXPECT_EQ(full.outline, model_.Outline(-1));
    MeshLibEntry table[kMeshLibCount];
    model_.ExpectedTable(-1, table);
    EXPECT_TRUE(SameTable(full.table, table));
    EXPECT_EQ(full.filled.libraries, 3);
    EXPECT_EQ(full.filled.data, 3);
    EXPECT_EQ(full.memo.size(), 25 * model_.Recomputed().size());
    EXPECT_NE(full.image, model_.file());  // the references were recomputed
}

TEST_F(ModelAllocationTest, EveryFailingAllocationOfAnOpen) {
    const Outcome full = Run(0, Open, [&] { StaleTable(); });
    const int per_pass = model_.per_pass();
    for (int k = 1;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        Outcome got = Run(k, Open, [&] { StaleTable(); });
        if (k > full.allocations) {
            // Past the last allocation nothing fails and the open is whole.
            EXPECT_TRUE(got.shown.empty());
            EXPECT_EQ(got.outline, full.outline);
            EXPECT_EQ(got.image, full.image);
            break;
        }
        EXPECT_EQ(got.image.size(), model_.file().size());
        if (k <= per_pass) {
            // The scan: its table lacks what it skipped; the load pass then runs whole on that
            // table.
            ExpectOneError(got, k == 1 ? kHeaderFailed : kNodeFailed, k);
            // Without a header the table is not touched, but none of it counts as this model's;
            // without a root nothing is found. Either way no reference is measured, so none is
            // written.
            MeshLibEntry table[kMeshLibCount];
            MeshLibFill filled = model_.ExpectedTable(k - 3, table);
            if (k == 1) {
                StaleTable();
                std::memcpy(table, MeshLibTable, sizeof table);
                filled = {};
            } else if (k == 2) {
                std::memset(table, 0, sizeof table);
                filled = {};
            }
            if (k <= 2) {
                EXPECT_EQ(got.image, model_.file());
            }
            EXPECT_TRUE(SameTable(got.table, table));
            EXPECT_EQ(got.filled.libraries, filled.libraries);
            EXPECT_EQ(got.filled.data, filled.data);
            Outcome reference = LoadWith(table, filled);
            EXPECT_EQ(got.outline, full.outline);
            EXPECT_EQ(got.memo, reference.memo);
            EXPECT_EQ(got.image, reference.image);
            EXPECT_TRUE(SameBounds(got.bounds, reference.bounds));
            continue;
        }
        const int in_load = k - per_pass;
        ExpectOneError(got, in_load == 1 ? kHeaderFailed : kNodeFailed, k);
        EXPECT_TRUE(SameTable(got.table, full.table));
        if (in_load == 1) {
            // The load pass stops at once: the scan's tree stays, nothing is recomputed and
            // the bounds keep their earlier values.
            EXPECT_EQ(got.outline, full.outline);
            EXPECT_TRUE(got.memo.empty());
            EXPECT_EQ(got.image, model_.file());
            EXPECT_TRUE(SameBounds(got.bounds, BoundsRecord{}));
        } else if (in_load == 2) {
            // No root: an empty tree, nothing recomputed, the bounds still computed.
            EXPECT_EQ(got.outline, "");
            EXPECT_TRUE(got.memo.empty());
            EXPECT_EQ(got.image, model_.file());
            EXPECT_TRUE(SameBounds(got.bounds, full.bounds));
        } else {
            // A chain: its parent stands without children, the rest of the tree is whole.
            const int chain = in_load - 3;
            EXPECT_EQ(got.outline, model_.Outline(chain));
            ExpectWithout(
                got, full, [&](const Visit& v) { return Model::Skipped(v, chain); }, model_.file(),
                [](const Visit&) { return true; });
            EXPECT_TRUE(SameBounds(got.bounds, full.bounds));
        }
    }
}

// A scaling walks the tree without a header record of its own, then runs the load pass.
TEST_F(ModelAllocationTest, EveryFailingAllocationOfAScaling) {
    const Outcome opened = Run(0, Open);
    auto scale = [&] {
        ScanMeshLibraries();
        LoadUTFTree();
        platform::FailAllocation(k_);
        ResizeCMP(2, -1, 0.5f);
    };
    k_ = 0;
    const Outcome full = Run(0, scale);
    ASSERT_TRUE(full.shown.empty());
    const std::vector<std::string> closing = {"", "Resize Complete...",
                                              "Hit Save button to finalise new values"};
    ASSERT_GE(full.memo.size(), 3u);
    EXPECT_TRUE(std::equal(closing.begin(), closing.end(), full.memo.end() - 3));
    const int walk = 1 + model_.chains();  // the root's buffer and one per chain
    EXPECT_EQ(full.allocations, 2 * model_.per_pass() + walk + model_.per_pass());
    // The scaling walk recomputes the references at depths 2, 3 and 5 after the libraries
    // (which come first in the tree) were scaled; those at depth 4 only the load pass does.
    auto depth4 = [](const Visit& v) { return v.depth == 4; };

    for (k_ = 1;; ++k_) {
        SCOPED_TRACE("allocation " + std::to_string(k_));
        Outcome got = Run(0, scale);
        const int used = got.allocations - 2 * model_.per_pass();
        if (k_ > used) {
            EXPECT_TRUE(got.shown.empty());
            EXPECT_EQ(got.image, full.image);
            EXPECT_EQ(got.memo, full.memo);
            break;
        }
        EXPECT_EQ(got.image.size(), model_.file().size());
        EXPECT_TRUE(SameTable(got.table, opened.table));
        if (k_ <= walk) {
            // The sections below the skipped chain (all of them without the root) are not
            // scaled, nor are the references there recomputed; the load pass then recomputes
            // every reference from what was scaled.
            ExpectOneError(got, kNodeFailed, k_);
            const int chain = k_ == 1 ? -2 : k_ - 2;
            auto walked = [&](const Visit& v) { return k_ != 1 && !Model::Skipped(v, chain); };
            Bytes partly = opened.image;
            for (const Visit& v : model_.visits()) {
                bool scaled = (v.depth == 3 && platform::LowerEquals(v.node->name, "vmeshdata")) ||
                              ((v.depth == 4 || v.depth == 5) &&
                               platform::LowerEquals(v.node->name, "position"));
                if (!scaled || !walked(v)) continue;
                std::uint32_t at = model_.data(*v.node);
                std::copy(full.image.begin() + at, full.image.begin() + at + v.node->data.size(),
                          partly.begin() + at);
            }
            const Bytes measured = LoadWith(opened.table, opened.filled, &partly).image;
            for (const Visit* v : model_.Recomputed()) {
                if (v->depth == 4 || !walked(*v)) continue;
                std::uint32_t at = model_.data(*v->node);
                std::copy(measured.begin() + at, measured.begin() + at + 60, partly.begin() + at);
            }
            Outcome reference = LoadWith(opened.table, opened.filled, &partly);
            std::vector<std::string> memo = reference.memo;
            memo.insert(memo.end(), closing.begin(), closing.end());
            EXPECT_EQ(got.outline, full.outline);
            EXPECT_EQ(got.image, reference.image);
            EXPECT_EQ(got.memo, memo);
            EXPECT_TRUE(SameBounds(got.bounds, reference.bounds));
            continue;
        }
        const int in_load = k_ - walk;
        ExpectOneError(got, in_load == 1 ? kHeaderFailed : kNodeFailed, k_);
        EXPECT_TRUE(SameBounds(got.bounds, full.bounds));
        if (in_load <= 2) {
            // Without the load pass's header the scaling walk's tree stays; without its root
            // the tree is empty. Either way only the closing lines are listed.
            EXPECT_EQ(got.outline, in_load == 1 ? full.outline : "");
            EXPECT_EQ(got.memo, closing);
            ExpectWithout(
                got, full, [](const Visit&) { return true; }, opened.image, depth4, 3);
        } else {
            const int chain = in_load - 3;
            EXPECT_EQ(got.outline, model_.Outline(chain));
            ExpectWithout(
                got, full, [&](const Visit& v) { return Model::Skipped(v, chain); }, opened.image,
                depth4, 3);
        }
    }
}

}  // namespace
