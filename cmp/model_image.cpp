/*
 * Owns the model's bytes and makes each change pay its dues first: measured boxes are dropped and
 * an open journal receives the old bytes. Small writes go through Writable, replacement of the
 * contents through BeforeReplace, and runs of vertex positions through VertexPositionWrite, which
 * saves each old position as it is overwritten.
 */
#include "cmp/model_image.h"

#include <cstring>
#include <utility>

#include "cmp/image_journal.h"
#include "platform/file_image.h"

// Defined here because the header only declares ImageJournal, and destroying its unique_ptr needs
// the complete type.
ModelImage::ModelImage() = default;
ModelImage::ModelImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
ModelImage::~ModelImage() = default;

void ModelImage::LoadFromFile(const std::string& path) {
    Assign(platform::ReadWholeFile(path));
}

void ModelImage::SaveToFile(const std::string& path) const {
    platform::WriteFileAtomically(path, bytes_.data(), bytes_.size());
}

void ModelImage::Assign(std::vector<std::uint8_t>&& bytes) {
    BeforeReplace();
    bytes_ = std::move(bytes);
}

void ModelImage::Assign(const std::vector<std::uint8_t>& bytes) {
    BeforeReplace();
    bytes_ = bytes;  // into the buffer the image has, where it is large enough
}

void ModelImage::BeforeReplace() {
    // Must come before bytes_ changes: the new contents may differ in size, so pieces kept by
    // position could no longer rebuild the old ones.
    if (journal_) journal_->KeepWholeImage(bytes_);
    boxes_.Clear();
}

std::uint8_t* ModelImage::Writable(std::uint64_t pos, std::uint64_t n) {
    if (!Holds(pos, n)) return nullptr;
    boxes_.ForgetOver(pos, n);
    std::uint8_t* at = bytes_.data() + pos;
    if (journal_) {
        if (std::uint8_t* kept = journal_->Keep(bytes_, pos, 0, static_cast<std::uint32_t>(n), 1))
            std::memcpy(kept, at, static_cast<std::size_t>(n));
    }
    return at;
}

bool ModelImage::WriteBytes(std::uint64_t pos, const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t* at = Writable(pos, n);
    if (!at) return false;
    std::memcpy(at, bytes, n);
    return true;
}

ModelImage::Journal::Journal(ModelImage& image) : image_(image) {
    image_.journal_ = std::make_unique<ImageJournal>(image_.Size());
}

ModelImage::Journal::~Journal() {
    image_.journal_.reset();
}

void ModelImage::Journal::Restore() {
    if (!image_.journal_) return;
    image_.journal_->Restore(image_.bytes_);
    // Restore writes to bytes_ directly, past Writable, so boxes measured from the undone bytes
    // would otherwise remain.
    image_.boxes_.Clear();
}

VertexPositionWrite::VertexPositionWrite(ModelImage& image, std::uint64_t pos, std::uint32_t count)
    : image_(image), count_(count) {
    const std::uint64_t n = std::uint64_t{VMeshVertex::kSize} * count;
    if (!image.Holds(pos, n)) return;
    image.boxes_.ForgetOver(pos, n);
    vertices_ = image.bytes_.data() + pos;
    if (image.journal_) {
        kept_ = image.journal_->Keep(image.bytes_, pos, VMeshVertex::kSize,
                                     VMeshVertex::kPositionSize, count);
    }
}

VertexPositionWrite::~VertexPositionWrite() {
    // Set never filled the slots of kept_ from changed_ on, so the journal must not put them back.
    if (kept_ && changed_ < count_ && image_.journal_) image_.journal_->KeptFirst(kept_, changed_);
}
