// The box of a mesh library's vertices, which every VMeshRef naming the library and the model
// bounds are computed from. Within one pass over the model each library is measured once and
// its box reused until a write to the image touches the bytes it was measured from.
#pragma once

#include <cstdint>
#include <vector>

class ModelImage;

// Per axis the smallest and largest coordinate, both starting at 0.0, so the box always holds
// the origin.
struct VertexBox {
    float xMin, xMax, yMin, yMax, zMin, zMax;
    // A coordinate that is not a number ended the measuring: the box holds what was met before
    // it, and comparing it is an invalid operation for whoever uses the box.
    bool stopped_at_nan;
};

// The ends of a box, grown one coordinate at a time without a branch per value. While no
// coordinate is a NaN, each end is the least or greatest of 0.0 and the values, which is what
// the measuring gives; a NaN is only noted, and then the measuring has to be done the slow way.
class BoxAccumulator {
  public:
    void Add(int axis, float v) {
        nan_ |= v != v;
        Grow(axis, v);
    }
    // For a value that the caller knows is no NaN.
    void Grow(int axis, float v) {
        lo_[axis] = v < lo_[axis] ? v : lo_[axis];
        hi_[axis] = v > hi_[axis] ? v : hi_[axis];
    }
    bool SawNaN() const { return nan_; }
    VertexBox Box() const { return {lo_[0], hi_[0], lo_[1], hi_[1], lo_[2], hi_[2], false}; }

  private:
    float lo_[3] = {0.0f, 0.0f, 0.0f};
    float hi_[3] = {0.0f, 0.0f, 0.0f};
    bool nan_ = false;
};

// The boxes kept between measurings while a pass is open, each with the bytes of the image it
// was measured from. The model image owns one and drops from it every box measured from bytes
// that it changes.
class VertexBoxCache {
  public:
    // The bytes [begin, end) of the image that the box of the section at `offset` was
    // measured from.
    struct Kept {
        std::uint32_t offset;
        std::uint64_t begin, end;
        VertexBox box;
    };

    bool IsOpen() const { return open_; }
    // Opening and closing a pass each start from no box.
    void Open() {
        open_ = true;
        kept_.clear();
    }
    void Close() {
        open_ = false;
        kept_.clear();
    }
    // The box kept for the section at `offset`, or none.
    const VertexBox* Find(std::uint32_t offset) const;
    // Keeps `kept` in place of any box of its section, while a pass is open.
    void Keep(const Kept& kept);
    // Drops every kept box measured from any of the `n` bytes at `pos`.
    void ForgetOver(std::uint64_t pos, std::uint64_t n);
    void Clear() { kept_.clear(); }

  private:
    bool open_ = false;
    std::vector<Kept> kept_;
};

// The box of the whole vertices of the VMeshData section at `offset` in `image`: vertices that
// do not lie wholly inside the image are not measured, nor is anything when the header does
// not.
VertexBox MeasureVertexBox(ModelImage& image, std::uint32_t offset);

// While one of these lives, boxes are kept between calls. Passes nest: an inner one shares the
// boxes of the outer.
class VertexBoxPass {
  public:
    explicit VertexBoxPass(ModelImage& image);
    ~VertexBoxPass();
    VertexBoxPass(const VertexBoxPass&) = delete;
    VertexBoxPass& operator=(const VertexBoxPass&) = delete;

  private:
    ModelImage& image_;
    bool owner_;
};

// Keeps `box` for the section at `offset` while a pass is open: the caller has just measured
// it from the section's whole vertices as they now are (the scaling does, as it writes them).
void KeepVertexBox(ModelImage& image, std::uint32_t offset, const VertexBox& box);
