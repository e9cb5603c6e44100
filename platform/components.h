// The interfaces through which the file logic writes to the window and reads its controls.
// The window binds them to real widgets; the tests to plain in-memory objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class TreeView {
  public:
    // A node handle; nullptr is no node: nothing is added under it, its text is empty and its
    // data 0.
    using Node = void*;

    virtual ~TreeView() = default;
    virtual void Clear() = 0;
    virtual Node AddTop(const std::string& text) = 0;
    virtual Node AddChild(Node parent, const std::string& text) = 0;
    virtual void SetData(Node node, std::uint32_t value) = 0;
    virtual std::uint32_t Data(Node node) const = 0;
    virtual std::string Text(Node node) const = 0;
    virtual Node Selected() const = 0;
};

class TextLines {
  public:
    virtual ~TextLines() = default;
    // A line feed inside a line, added or assigned, ends it: the rest is a line of its own.
    virtual void Add(const std::string& line) = 0;
    virtual void Clear() = 0;
    // Replaces every line with the given ones, in one batch.
    virtual void Assign(const std::vector<std::string>& lines) = 0;
    virtual std::vector<std::string> Lines() const = 0;
    // The whole text, lines joined by carriage return and line feed, as a text save writes it.
    virtual std::string Text() const = 0;
};

class Messages {
  public:
    virtual ~Messages() = default;
    virtual void Error(const std::string& text) = 0;        // error icon, OK
    virtual void Information(const std::string& text) = 0;  // information icon, OK
    virtual bool Question(const std::string& text) = 0;     // Yes and No; true for Yes
};

class Caption {
  public:
    virtual ~Caption() = default;
    virtual std::string Text() const = 0;
};

// The surface scale dialog's controls that the surface report and rewrite read and set.
class SurfaceDialog {
  public:
    virtual ~SurfaceDialog() = default;
    virtual bool UniformChecked() const = 0;  // "Scale all by :"
    virtual std::string AllText() const = 0;
    virtual std::string XText() const = 0;
    virtual std::string YText() const = 0;
    virtual std::string ZText() const = 0;
    virtual int KindIndex() const = 0;  // -1 no kind, 0 Scenery, 1 Weapon/Ammo/Damage, 2 Ship
    virtual void SetKindIndex(int index) = 0;
    virtual bool MakeRootChecked() const = 0;
};

// What the logic reaches of the window. The window fills it at start-up, a test with its own
// objects; a missing one is never dereferenced by the logic's callers.
struct Window {
    TreeView* UTFTreeView = nullptr;
    TextLines* CMPMemo = nullptr;
    TextLines* SURMemo = nullptr;
    Caption* CMPFileNameLabel = nullptr;
    SurfaceDialog* ResizeSurForm = nullptr;
    Messages* messages = nullptr;
};

Window& MainWindow();

}  // namespace platform
