// What every surface test starts from: fresh components and state, and a program folder of its
// own in which the report file lands.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_image.h"
#include "platform/file_names.h"
#include "support/bytes.h"
#include "support/memory_components.h"
#include "sur/sur_state.h"

namespace testing_support {

// Two Name IDs of the registry.
inline constexpr std::uint32_t kHpWeapon01 = 0x03981F6F;
inline constexpr std::uint32_t kTail = 0xE500D7C6;  // "tail_lod1"

class SurfaceTest : public ::testing::Test {
  protected:
    SurfaceTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaline-sur-XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
        platform::SetProgramFolder(folder_);
    }
    ~SurfaceTest() override {
        platform::SetProgramFolder("");
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    void Load(const Bytes& bytes) {
        SURStream = std::make_unique<platform::FileImage>();
        SURStream->Assign(bytes);
    }
    const Bytes& Image() const { return SURStream->Bytes(); }
    std::string ReportPath() const { return folder_ + "/sur.txt"; }
    std::string ReportFile() const {
        Bytes b = platform::ReadWholeFile(ReportPath());
        return std::string(b.begin(), b.end());
    }

    LogicEnvironment env;
    std::string folder_;
};

}  // namespace testing_support
