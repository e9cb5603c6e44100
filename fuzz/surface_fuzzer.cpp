// The surface page on arbitrary bytes: the file opened from the disk and its report, then one
// rewrite of it, which ends with the report of its result, then the save of the image. The
// input chooses the rewrite's mode (automatic, uniform, per axis), the hull option, the kind
// and a failing allocation, so that the fuzzer goes through them all.
//
// Input: one byte of switches (bit 0: a model is loaded; bit 1: the answer to the automatic
// mode's question is No; bits 2-3: the mode, 0 automatic, 1 uniform, else per axis; bit 4: the
// hull option; bits 5-6: the kind, 0 none, 1 to 3 the dialog's items), one byte, the checked
// allocation of the rewrite (counted from the first) that fails, 0 for none, four floats (the
// uniform factor, then x, y and z), six floats of the model's bounds (the x, y and z extents,
// then the x, y and z centres), then the surface image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cmp/cmp_state.h"
#include "fuzz_support.h"
#include "platform/alloc_seam.h"
#include "platform/file_image.h"
#include "platform/file_names.h"
#include "platform/format.h"
#include "support/memory_components.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "sur/surface_rewrite.h"

namespace {

using fuzzing::Require;
using fuzzing::RequireLines;
using testing_support::LogicEnvironment;

// A factor as the user would type it; a NaN or an infinity gives a text that does not convert.
std::string FactorText(float f) {
    return platform::Format("%.9g", static_cast<double>(f));
}

bool Shown(const LogicEnvironment& env, const char* text) {
    for (const auto& s : env.messages.shown) {
        if (s.text == text) return true;
    }
    return false;
}

std::string ReportPath() {
    return platform::ProgramFolder() + "sur.txt";
}

// A report file left from an earlier run must not stand in for one that was never written.
void RemoveReport() {
    std::remove(ReportPath().c_str());
}

enum class Mode { Automatic, Uniform, PerAxis };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::CompareLinesWithPrintf();
    fuzzing::InputReader in(data, size);
    const std::uint8_t switches = in.Byte();
    const int failing = in.Byte();
    const float all = in.Float(), fx = in.Float(), fy = in.Float(), fz = in.Float();
    BoundsRecord model = {};
    model.xExtent = in.Float(), model.yExtent = in.Float(), model.zExtent = in.Float();
    model.xCenter = in.Float(), model.yCenter = in.Float(), model.zCenter = in.Float();

    LogicEnvironment env;
    CMPLoaded = (switches & 1) != 0;
    ModelBounds = model;
    const std::vector<std::uint8_t> file = in.Rest();

    // Open: the file as the page reads it from the disk; the report only reads the image.
    const std::string path = env.program_folder + "fuzz.sur";
    platform::WriteFileAtomically(path, file.data(), file.size());
    SURStream = std::make_unique<platform::FileImage>();
    SURStream->LoadFromFile(path);
    Require(SURStream->Bytes() == file, "the opened image is not the file");
    RemoveReport();
    bool reported = fuzzing::Run([] { ShowSUR("fuzz.sur"); });
    Require(SURStream->Bytes() == file, "the report changed the surface image");
    RequireLines(env.sur_memo.lines, "the report");
    if (reported && env.messages.shown.empty()) {
        fuzzing::RequireReportFile(ReportPath(), env.sur_memo.lines);
    }

    const int mode_bits = (switches >> 2) & 3;
    const Mode mode = mode_bits == 0   ? Mode::Automatic
                      : mode_bits == 1 ? Mode::Uniform
                                       : Mode::PerAxis;
    const bool declined = mode == Mode::Automatic && (switches & 2) != 0;
    env.messages.shown.clear();
    env.messages.answers.assign(1, !declined);
    env.surface_dialog.uniform = mode == Mode::Uniform;
    env.surface_dialog.all = FactorText(all);
    env.surface_dialog.x = FactorText(fx);
    env.surface_dialog.y = FactorText(fy);
    env.surface_dialog.z = FactorText(fz);
    env.surface_dialog.make_root = (switches & 0x10) != 0;
    env.surface_dialog.kind = ((switches >> 5) & 3) - 1;

    // A rewrite that stops leaves the image as it was, but for the report of the new image,
    // which comes after the image is replaced: when an error escapes with the image changed,
    // it must be that report's, so the report of that image fails again. Every line shown is
    // whole. Without its temporary image it does nothing at all.
    const std::vector<std::string> opened = env.sur_memo.lines;
    const BoundsRecord bounds = SurfaceBounds;
    RemoveReport();
    platform::FailAllocation(failing);
    bool done = fuzzing::Run([&] { ResizeSUR(mode == Mode::Automatic); });
    if (Shown(env, "Memory allocation failed for the temporary SUR file.")) {
        Require(env.messages.shown.size() == 1, "a rewrite went on without its temporary image");
        Require(SURStream->Bytes() == file && env.sur_memo.lines == opened &&
                    std::memcmp(&bounds, &SurfaceBounds, sizeof bounds) == 0,
                "a rewrite without its temporary image changed the surface");
        std::error_code ec;
        Require(!std::filesystem::exists(ReportPath(), ec),
                "a rewrite without its temporary image wrote a report");
    }
    bool stopped = Shown(env, "No CMP file loaded! Please select...") ||
                   (declined && !env.messages.shown.empty()) ||
                   Shown(env, "Memory allocation failed for the temporary SUR file.");
    if (stopped) Require(SURStream->Bytes() == file, "a rewrite that stopped changed the image");
    if (!done && SURStream->Bytes() != file) {
        RequireLines(env.sur_memo.lines, "a failed report of a rewritten image");
        Require(!fuzzing::Run([] { ShowSUR("Resized File"); }),
                "a rewrite failed after it had changed the image");
    }
    stopped = stopped || !done;
    RequireLines(env.sur_memo.lines, "the rewrite");
    if (!stopped && env.messages.shown.size() == (mode == Mode::Automatic ? 1u : 0u)) {
        // The report of the new image, read back from its file.
        fuzzing::RequireReportFile(ReportPath(), env.sur_memo.lines);
        Require(!env.sur_memo.lines.empty() && env.sur_memo.lines[0] == "File : Resized File",
                "the pane does not show the report of the rewritten image");
    }

    // Save: the image goes out whole, as it stands, over the opened file.
    SURStream->SaveToFile(path);
    Require(platform::ReadWholeFile(path) == SURStream->Bytes(), "the saved file is not the image");
    return 0;
}
