/*
 * Stores what the logic shows in its window in plain vectors and strings that a test can read
 * back. The logic reaches these objects through the pointers that LogicEnvironment's constructor
 * puts in platform::MainWindow(), so they must not be used after that object is gone. The window
 * and the module state are shared by the whole program: a second environment alive at the same
 * time would replace the first one's components, and its destructor would empty the window for
 * both.
 */
#include "support/memory_components.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "platform/file_names.h"
#include "platform/text_to_float.h"
#include "sur/sur_state.h"

namespace testing_support {

// Destroys the items, so every Node handed out before is dangling afterwards; the selection is
// dropped for the same reason.
void MemoryTreeView::Clear() {
    items_.clear();
    top_.clear();
    selected_ = nullptr;
    ++clears;
}

platform::TreeView::Node MemoryTreeView::AddTop(const std::string& text) {
    // Each item is allocated on its own, so its address, which serves as the Node, stays the same
    // when items_ grows.
    items_.push_back(std::make_unique<Item>());
    Item* item = items_.back().get();
    item->text = text;
    top_.push_back(item);
    return item;
}

// As in the window's tree, nullptr is no node: nothing goes under it, it has no text and its
// data is 0.
platform::TreeView::Node MemoryTreeView::AddChild(Node parent, const std::string& text) {
    if (!parent) return nullptr;
    items_.push_back(std::make_unique<Item>());
    Item* item = items_.back().get();
    item->text = text;
    item->parent = static_cast<Item*>(parent);
    item->parent->children.push_back(item);
    return item;
}

void MemoryTreeView::SetData(Node node, std::uint32_t value) {
    if (node) static_cast<Item*>(node)->data = value;
}
std::uint32_t MemoryTreeView::Data(Node node) const {
    return node ? static_cast<Item*>(node)->data : 0;
}
std::string MemoryTreeView::Text(Node node) const {
    return node ? static_cast<Item*>(node)->text : std::string();
}

MemoryTreeView::Item* MemoryTreeView::Find(const std::string& text) const {
    for (const auto& item : items_) {
        if (item->text == text) return item.get();
    }
    return nullptr;
}

std::string MemoryTreeView::Outline() const {
    std::string out;
    // Goes depth first, children in the order they were added; a std::function, because the lambda
    // calls itself by name.
    std::function<void(const Item*, int)> put = [&](const Item* item, int depth) {
        out += std::string(2 * depth, ' ') + item->text + "=" + std::to_string(item->data) + "\n";
        for (const Item* child : item->children) put(child, depth + 1);
    };
    for (const Item* item : top_) put(item, 0);
    return out;
}

// Appends at least one line: "a\nb\n" gives "a", "b" and "", and an empty text gives one empty
// line.
void MemoryTextLines::AddTo(std::vector<std::string>& to, const std::string& line) {
    std::size_t start = 0;
    for (std::size_t feed; (feed = line.find('\n', start)) != std::string::npos; start = feed + 1) {
        to.push_back(line.substr(start, feed - start));
    }
    to.push_back(line.substr(start));
}

void MemoryTextLines::Assign(const std::vector<std::string>& l) {
    // Lines without a line feed are copied as they are, into the strings already there.
    if (std::none_of(l.begin(), l.end(),
                     [](const std::string& line) { return line.find('\n') != line.npos; })) {
        lines = l;
        return;
    }
    // Built aside and swapped in at the end, so `l` may be `lines` itself.
    std::vector<std::string> fresh;
    fresh.reserve(l.size());
    for (const std::string& line : l) AddTo(fresh, line);
    lines.swap(fresh);
}

std::string MemoryTextLines::Text() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

bool MemoryMessages::Question(const std::string& text) {
    // Recorded whether or not an answer is queued. One queued answer serves one question: with
    // {false}, the first gets No and the next Yes.
    shown.push_back({Shown::Question, text});
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> MemoryMessages::Texts() const {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
}

LogicEnvironment::LogicEnvironment() {
    ResetModelState();
    ResetSurfaceState();
    platform::ResetAllocationSeam();
    platform::SetDecimalSeparator('.');
    // In the system's temporary folder ($TMPDIR when set, so that the fuzz targets can make
    // one for every input in memory).
    std::error_code ec;
    std::string folder =
        (std::filesystem::temp_directory_path(ec) / "tessaline-program-XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, program_folder stays empty.
    if (!ec && mkdtemp(folder.data())) program_folder = folder + "/";
    platform::SetProgramFolder(program_folder);
    platform::Window& w = platform::MainWindow();
    w.UTFTreeView = &tree;
    w.CMPMemo = &cmp_memo;
    w.SURMemo = &sur_memo;
    w.CMPFileNameLabel = &cmp_file_name;
    w.ResizeSurForm = &surface_dialog;
    w.messages = &messages;
}

LogicEnvironment::~LogicEnvironment() {
    // Drops the pointers to the members before those are destroyed.
    platform::MainWindow() = platform::Window{};
    if (!program_folder.empty()) {
        std::error_code ec;
        // With `ec`, a file system error is not thrown; an exception leaving a destructor would
        // end the test program.
        std::filesystem::remove_all(program_folder, ec);
    }
    platform::SetProgramFolder("");
    ResetModelState();
    ResetSurfaceState();
    platform::ResetAllocationSeam();
}

}  // namespace testing_support
