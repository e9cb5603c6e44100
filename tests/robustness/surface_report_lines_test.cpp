// A tag of a damaged surface, or the file's name, may hold a carriage return or a line feed;
// the report still has one line per field, in the pane and in the report file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_image.h"
#include "support/memory_components.h"
#include "support/sur_builder.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"

namespace {

using testing_support::Bytes;
using testing_support::LogicEnvironment;
using testing_support::SurBuilder;
using testing_support::SurPart;

class SurfaceReportLinesTest : public ::testing::Test {
  protected:
    // The report of a one-part surface whose box tag is `box_tag`, opened as `name`.
    std::vector<std::string> Report(const std::string& box_tag, const std::string& name) {
        SurPart part;
        part.box_tag = box_tag;
        SURStream = std::make_unique<platform::FileImage>();
        SURStream->Assign(SurBuilder().Part(part).Build());
        ShowSUR(name);
        Bytes file = platform::ReadWholeFile(env.program_folder + "sur.txt");
        report_file.assign(file.begin(), file.end());
        return env.sur_memo.lines;
    }

    LogicEnvironment env;
    std::string report_file;
};

TEST_F(SurfaceReportLinesTest, LineBreaksInTagsAndNamesStayInsideTheirLine) {
    const std::vector<std::string> plain = Report("exts", "a.sur");
    struct Case {
        std::string tag, name, shown_tag, shown_name;
    } cases[] = {
        {"exts", "a.sur", "exts", "a.sur"},
        {"a\rb", "a.sur", "a?b", "a.sur"},
        {"\n", "a.sur", "?", "a.sur"},
        {"\r\n\r\n", "a.sur", "????", "a.sur"},
        {"exts", "dir/a\nb.sur", "exts", "dir/a?b.sur"},
        {"exts", "a\r\n.sur", "exts", "a??.sur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown_tag + " " + c.shown_name);
        std::vector<std::string> expected = plain;
        for (std::string& line : expected) {
            if (line == "tag  : \"exts\"") line = "tag  : \"" + c.shown_tag + "\"";
            if (line == "File : a.sur") line = "File : " + c.shown_name;
        }
        EXPECT_EQ(Report(c.tag, c.name), expected);
        // The file holds those lines, each ended as text mode ends it, and nothing else.
        std::string file;
        for (const std::string& line : expected) file += line + "\r\n";
        EXPECT_EQ(report_file, file);
    }
}

}  // namespace
