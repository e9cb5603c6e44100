// Plain in-memory components behind the logic's window interfaces, and one object that puts
// them in place and resets every module's state for a test.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/components.h"

namespace testing_support {

class MemoryTreeView : public platform::TreeView {
  public:
    struct Item {
        std::string text;
        std::uint32_t data = 0;
        Item* parent = nullptr;
        std::vector<Item*> children;
    };

    void Clear() override;
    Node AddTop(const std::string& text) override;
    Node AddChild(Node parent, const std::string& text) override;
    void SetData(Node node, std::uint32_t value) override;
    std::uint32_t Data(Node node) const override;
    std::string Text(Node node) const override;
    Node Selected() const override { return selected_; }

    void Select(Node node) { selected_ = node; }
    const std::vector<Item*>& TopLevel() const { return top_; }
    // Every node in the order it was added.
    const std::vector<std::unique_ptr<Item>>& All() const { return items_; }
    // The first node, in the order added, with this text; nullptr when none.
    Item* Find(const std::string& text) const;
    // One line per node, "  " per depth level, then text and "=" data: "Root=0", "  a=44".
    std::string Outline() const;
    int clears = 0;

  private:
    std::vector<std::unique_ptr<Item>> items_;
    std::vector<Item*> top_;
    Node selected_ = nullptr;
};

class MemoryTextLines : public platform::TextLines {
  public:
    // As in the window's pane, a line feed inside a line ends it.
    void Add(const std::string& line) override { AddTo(lines, line); }
    void Clear() override { lines.clear(); }
    void Assign(const std::vector<std::string>& l) override;
    std::vector<std::string> Lines() const override { return lines; }
    std::string Text() const override;

    std::vector<std::string> lines;

  private:
    static void AddTo(std::vector<std::string>& to, const std::string& line);
};

class MemoryMessages : public platform::Messages {
  public:
    struct Shown {
        enum Kind { Error, Information, Question } kind;
        std::string text;
    };
    void Error(const std::string& text) override { shown.push_back({Shown::Error, text}); }
    void Information(const std::string& text) override {
        shown.push_back({Shown::Information, text});
    }
    bool Question(const std::string& text) override;

    std::vector<Shown> shown;
    std::deque<bool> answers;  // answers to questions in order; Yes once they run out
    // The texts shown, in order.
    std::vector<std::string> Texts() const;
};

class MemoryCaption : public platform::Caption {
  public:
    std::string Text() const override { return text; }
    std::string text = "-";
};

class MemorySurfaceDialog : public platform::SurfaceDialog {
  public:
    bool UniformChecked() const override { return uniform; }
    std::string AllText() const override { return all; }
    std::string XText() const override { return x; }
    std::string YText() const override { return y; }
    std::string ZText() const override { return z; }
    int KindIndex() const override { return kind; }
    void SetKindIndex(int index) override { kind = index; }
    bool MakeRootChecked() const override { return make_root; }

    bool uniform = false;
    std::string all = "1", x = "1", y = "1", z = "1";
    int kind = -1;
    bool make_root = true;
};

// Puts fresh in-memory components into platform::MainWindow() and resets the module state,
// the allocation seam and the program folder; undoes it on destruction.
class LogicEnvironment {
  public:
    LogicEnvironment();
    ~LogicEnvironment();

    MemoryTreeView tree;
    MemoryTextLines cmp_memo;
    MemoryTextLines sur_memo;
    MemoryCaption cmp_file_name;
    MemorySurfaceDialog surface_dialog;
    MemoryMessages messages;
    // A fresh folder that stands in for the program's folder (where "sur.txt" goes).
    std::string program_folder;
};

}  // namespace testing_support
