// The components the logic writes to, as the logic tests have them (in memory) and as the
// window has them (a text pane and the model page's tree), put through the same steps: what a
// logic test reads back is what the window shows.
#include "platform/components.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QModelIndex>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "support/memory_components.h"
#include "ui/batching.h"
#include "ui/main_form.h"
#include "ui/qt_components.h"

namespace {

using Lines = std::vector<std::string>;
using Node = platform::TreeView::Node;

// The in-memory half of the comparison. It and WindowComponents offer the same names (lines, tree,
// ReturnToEventLoop, Select, Outline), so each typed test below compiles against either one; a
// member used by a test has to exist in both.
struct MemoryComponents {
    testing_support::MemoryTextLines lines;
    testing_support::MemoryTreeView tree;

    // Nothing here waits for the end of an event handler.
    void ReturnToEventLoop() {}
    // Selects the node at these rows, top node first.
    void Select(std::initializer_list<int> rows) {
        // `level` is the list that the next row indexes and `item` the last node reached: {0, 0,
        // 1} goes to the first top node, its first child, then that child's second child. A row
        // past the end of its list makes at() throw, and an empty path selects nullptr.
        const std::vector<testing_support::MemoryTreeView::Item*>* level = &tree.TopLevel();
        testing_support::MemoryTreeView::Item* item = nullptr;
        for (int row : rows) {
            item = level->at(static_cast<std::size_t>(row));
            level = &item->children;
        }
        tree.Select(item);
    }
    std::string Outline() const { return tree.Outline(); }
};

// The widgets are declared before the adapters that take their addresses. Members are built in
// declaration order and destroyed in reverse, so a widget outlives its adapter; keep each pair in
// this order.
struct WindowComponents {
    ui::TextPane pane{nullptr};
    ui::QtTextLines lines{&pane};
    ui::UTFTree view{nullptr};
    ui::QtTreeView tree{&view, view.Nodes()};

    // As the application does when an event handler returns: the adapters hand what they
    // collected to their widgets.
    void ReturnToEventLoop() { ui::FlushBatches(); }
    // Selects the node at these rows, top node first, in the tree the view shows.
    void Select(std::initializer_list<int> rows) {
        // The rows are looked up in the view's model, so nodes still held by the adapter have to
        // be handed over first.
        ReturnToEventLoop();
        QModelIndex index;
        for (int row : rows) index = view.model()->index(row, 0, index);
        view.setCurrentIndex(index);
    }
    // The tree as the view shows it, written as MemoryTreeView::Outline writes its own.
    std::string Outline() {
        // This reads the view's model and not the adapter, so pending nodes are flushed first. As
        // a result, calling Outline in a test also ends the current batch.
        ReturnToEventLoop();
        const QAbstractItemModel* model = view.model();
        std::string out;
        // A std::function, because the lambda calls itself by name, which an `auto` lambda could
        // not do.
        std::function<void(const QModelIndex&, int)> put = [&](const QModelIndex& parent,
                                                               int depth) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                // Two spaces for each level, then text=data. The data is read as unsigned, so
                // 0xFFFFFFFF prints as 4294967295 and not as -1.
                out += std::string(2 * depth, ' ') + ui::ToBytes(index.data().toString()) + "=" +
                       std::to_string(index.data(Qt::UserRole).toUInt()) + "\n";
                put(index, depth + 1);
            }
        };
        // A default QModelIndex stands for the invisible root, whose rows are the top nodes.
        put({}, 0);
        return out;
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own components.
// Loops inside one test share them and have to clear up between rounds.
template <typename Components>
class StandIn : public ::testing::Test {
  protected:
    Components c;
};

// Supplies the suffix of the suite names in the test output. Whatever is not MemoryComponents is
// called "Window", so a third implementation would need a branch here.
struct ImplementationName {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryComponents> ? "Memory" : "Window";
    }
};

using Implementations = ::testing::Types<MemoryComponents, WindowComponents>;
TYPED_TEST_SUITE(StandIn, Implementations, ImplementationName);

// Every line is terminated, the last one too. That keeps no lines ("") apart from one empty line
// ("\r\n").
std::string CrLf(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Every byte but the line feed, NUL and carriage return too, in lines of 16.
Lines EveryByteButLineFeed() {
    // Starts with one empty line so that back() is valid. The length is tested before a byte is
    // appended, so no empty line is left at the end: the 255 bytes make 15 lines of 16 and one of
    // 15.
    Lines lines(1);
    for (int b = 0; b < 256; ++b) {
        if (b == '\n') continue;
        if (lines.back().size() == 16) lines.emplace_back();
        lines.back() += static_cast<char>(b);
    }
    return lines;
}

struct LineSet {
    const char* what;
    Lines lines;
};

// No line here holds a line feed, since that would split it and the lines read back would no
// longer equal the set.
std::vector<LineSet> LineSets() {
    return {
        {"no line", {}},
        {"one empty line", {""}},
        {"empty lines only", {"", "", ""}},
        {"a final empty line", {"Hit Save button to finalise new values", ""}},
        {"empty lines between", {"VMeshData Section", "", "", "Triangles :"}},
        {"tabs", {"Vertex 0\tVertex 1\tVertex 2", "\t", "x\t\t", "\tleading"}},
        {"8-bit text", {"caf\xE9", "\xFF\xFE", "\x80"}},
        {"every byte but the line feed", EveryByteButLineFeed()},
    };
}

// Reads the lines twice, before and after the last hand-over, so the result may not depend on
// whether the latest lines are still pending.
TYPED_TEST(StandIn, LinesAddedOneByOneReadBackByteForByte) {
    for (const LineSet& set : LineSets()) {
        SCOPED_TRACE(set.what);
        this->c.lines.Clear();
        // Half of them in one event handler, the rest in the next.
        const std::size_t half = set.lines.size() / 2;
        // With three lines, half is 1: the first is added, the event loop runs, and the other two
        // follow. With a single line half is 0, so the loop runs before it is added.
        for (std::size_t i = 0; i < set.lines.size(); ++i) {
            if (i == half) this->c.ReturnToEventLoop();
            this->c.lines.Add(set.lines[i]);
        }
        EXPECT_EQ(this->c.lines.Lines(), set.lines);
        EXPECT_EQ(this->c.lines.Text(), CrLf(set.lines));
        this->c.ReturnToEventLoop();
        EXPECT_EQ(this->c.lines.Lines(), set.lines);
    }
}

TYPED_TEST(StandIn, LinesAssignedInOneBatchReadBackByteForByte) {
    for (const LineSet& set : LineSets()) {
        SCOPED_TRACE(set.what);
        // Old content that the next Assign has to replace entirely; its empty last line would show
        // up as an extra line if it survived.
        this->c.lines.Assign({"before", ""});
        this->c.lines.Assign(set.lines);
        EXPECT_EQ(this->c.lines.Lines(), set.lines);
        EXPECT_EQ(this->c.lines.Text(), CrLf(set.lines));
        // Lines added afterwards follow the batch.
        this->c.lines.Add("after");
        // For the sets that end in an empty line, "after" has to come behind that line and not
        // fill it.
        Lines more = set.lines;
        more.push_back("after");
        EXPECT_EQ(this->c.lines.Lines(), more);
        EXPECT_EQ(this->c.lines.Text(), CrLf(more));
    }
}

// Clear and Assign drop every line before them: those already shown and those added in the
// same event handler, not yet handed on.
TYPED_TEST(StandIn, ClearAndAssignDropEveryLineBefore) {
    struct Before {
        const char* what;
        std::function<void(TypeParam&)> fill;
    };
    const std::vector<Before> befores = {
        {"lines shown",
         [](TypeParam& c) {
             c.lines.Assign({"shown", ""});
         }},
        {"lines added",
         [](TypeParam& c) {
             c.lines.Add("added");
             c.lines.Add("");
         }},
        {"lines shown and added",
         [](TypeParam& c) {
             c.lines.Add("shown");
             c.ReturnToEventLoop();
             c.lines.Add("added");
         }},
    };
    for (const Before& before : befores) {
        SCOPED_TRACE(before.what);
        before.fill(this->c);
        this->c.lines.Clear();
        EXPECT_EQ(this->c.lines.Lines(), Lines{});
        EXPECT_EQ(this->c.lines.Text(), "");
        // Lines that were pending when Clear ran must not reappear once the adapters hand over
        // what they hold.
        this->c.ReturnToEventLoop();
        EXPECT_EQ(this->c.lines.Lines(), Lines{});
        this->c.lines.Add("x");
        EXPECT_EQ(this->c.lines.Lines(), Lines{"x"});

        this->c.lines.Clear();
        before.fill(this->c);
        this->c.lines.Assign({"new", "\tnew"});
        this->c.ReturnToEventLoop();
        // The extra parentheses are needed because braces do not shield the comma from the macro,
        // which would see three arguments.
        EXPECT_EQ(this->c.lines.Lines(), (Lines{"new", "\tnew"}));
        EXPECT_EQ(this->c.lines.Text(), "new\r\n\tnew\r\n");
        this->c.lines.Clear();
    }
}

// A line feed inside a line ends it: the text after it is a line of its own.
TYPED_TEST(StandIn, ALineFeedInsideALineStartsANewLine) {
    // A text with n line feeds makes n + 1 lines: "a\nb" gives two, and "\n" alone gives two empty
    // ones.
    this->c.lines.Add("a\nb");
    this->c.lines.Add("\n");
    EXPECT_EQ(this->c.lines.Lines(), (Lines{"a", "b", "", ""}));
    EXPECT_EQ(this->c.lines.Text(), "a\r\nb\r\n\r\n\r\n");
    this->c.lines.Assign({"c\n", "d\ne\nf"});
    EXPECT_EQ(this->c.lines.Lines(), (Lines{"c", "", "d", "e", "f"}));
    EXPECT_EQ(this->c.lines.Text(), "c\r\n\r\nd\r\ne\r\nf\r\n");
}

// Children are added to a and b in turn, so the expected outline follows the order within each
// parent and not the overall order of the calls.
TYPED_TEST(StandIn, TreeShowsChildrenInTheOrderAdded) {
    auto& tree = this->c.tree;
    const Node root = tree.AddTop("Root");
    const Node a = tree.AddChild(root, "a");
    const Node b = tree.AddChild(root, "b");
    const Node a1 = tree.AddChild(a, "a1");
    const Node b1 = tree.AddChild(b, "b1");
    const Node a2 = tree.AddChild(a, "a2");
    // Nodes added in a later event handler, under nodes already shown.
    this->c.ReturnToEventLoop();
    // The handles a1, root and b date from before the hand-over and have to remain usable as
    // parents after it.
    const Node c = tree.AddChild(root, "c");
    const Node a11 = tree.AddChild(a1, "a11");
    const Node second = tree.AddTop("Second");
    const Node b2 = tree.AddChild(b, "b2");

    EXPECT_EQ(this->c.Outline(),
              "Root=0\n"
              "  a=0\n"
              "    a1=0\n"
              "      a11=0\n"
              "    a2=0\n"
              "  b=0\n"
              "    b1=0\n"
              "    b2=0\n"
              "  c=0\n"
              "Second=0\n");
    const std::vector<std::pair<Node, std::string>> nodes = {
        {root, "Root"}, {a, "a"}, {b, "b"},     {a1, "a1"}, {b1, "b1"},
        {a2, "a2"},     {c, "c"}, {a11, "a11"}, {b2, "b2"}, {second, "Second"},
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_NE(nodes[i].first, nullptr) << nodes[i].second;
        EXPECT_EQ(tree.Text(nodes[i].first), nodes[i].second);
        // Comparing with the earlier nodes only covers each pair once; two nodes sharing a handle
        // would fail here.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(nodes[i].first, nodes[j].first);
    }
}

TYPED_TEST(StandIn, NodeTextsKeptByteForByte) {
    std::string every_byte;
    // NUL is left out, but the line feed is included: unlike a text line, a node's text keeps it
    // as an ordinary byte.
    for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::vector<std::string> texts = {
        "", "VMeshLibrary", "caf\xE9", "\x80\xFF", "tab\there", "line\nfeed\rreturn", every_byte,
    };
    auto& tree = this->c.tree;
    // The hex escape ends at 't' because that is no hex digit. A letter from a to f there would be
    // taken into the escape.
    const Node top = tree.AddTop("\xC0top");
    std::vector<Node> nodes;
    std::string outline = "\xC0top=0\n";
    for (const std::string& text : texts) {
        nodes.push_back(tree.AddChild(top, text));
        outline += "  " + text + "=0\n";
    }
    EXPECT_EQ(tree.Text(top), "\xC0top");
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(tree.Text(nodes[i]), texts[i]);
    EXPECT_EQ(this->c.Outline(), outline);
    // Read again because Outline has made the window show the nodes in between; the texts have to
    // be the same on both sides of that.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(tree.Text(nodes[i]), texts[i]);
}

TYPED_TEST(StandIn, NodeDataIsZeroUntilSetThenTheLastValueSet) {
    auto& tree = this->c.tree;
    const Node root = tree.AddTop("Root");
    const Node a = tree.AddChild(root, "a");
    const Node b = tree.AddChild(a, "b");
    EXPECT_EQ(tree.Data(root), 0u);
    EXPECT_EQ(tree.Data(a), 0u);
    tree.SetData(a, 44);
    tree.SetData(b, 0xFFFFFFFFu);
    EXPECT_EQ(tree.Data(root), 0u);
    EXPECT_EQ(tree.Data(a), 44u);
    EXPECT_EQ(tree.Data(b), 0xFFFFFFFFu);
    EXPECT_EQ(this->c.Outline(), "Root=0\n  a=44\n    b=4294967295\n");
    // Set again on a node already shown.
    tree.SetData(a, 0x80000000u);
    // Zero is also the value of a node never set, so this checks that it really replaces the
    // earlier 0xFFFFFFFF.
    tree.SetData(b, 0);
    EXPECT_EQ(tree.Data(a), 0x80000000u);
    EXPECT_EQ(tree.Data(b), 0u);
    EXPECT_EQ(this->c.Outline(), "Root=0\n  a=2147483648\n    b=0\n");
}

TYPED_TEST(StandIn, ClearRemovesEveryNode) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "tree shown" : "tree not shown yet");
        auto& tree = this->c.tree;
        const Node root = tree.AddTop("Root");
        tree.SetData(tree.AddChild(tree.AddChild(root, "a"), "b"), 7);
        // Only the second round calls Outline before Clear, since Outline itself flushes; in the
        // first round the nodes are still pending when Clear comes.
        if (shown) {
            EXPECT_EQ(this->c.Outline(), "Root=0\n  a=0\n    b=7\n");
        }
        tree.Clear();
        EXPECT_EQ(this->c.Outline(), "");
        EXPECT_EQ(tree.Selected(), nullptr);

        const Node top = tree.AddTop("New");
        const Node child = tree.AddChild(top, "child");
        tree.SetData(child, 3);
        EXPECT_EQ(tree.Text(top), "New");
        EXPECT_EQ(tree.Data(child), 3u);
        EXPECT_EQ(this->c.Outline(), "New=0\n  child=3\n");
        tree.Clear();
    }
}

TYPED_TEST(StandIn, SelectedIsTheNodeTheUserSelected) {
    auto& tree = this->c.tree;
    const Node root = tree.AddTop("Root");
    const Node a = tree.AddChild(root, "a");
    const Node b = tree.AddChild(root, "b");
    const Node a1 = tree.AddChild(a, "a1");
    const Node a2 = tree.AddChild(a, "a2");
    tree.SetData(b, 12);
    tree.SetData(a2, 34);
    this->c.ReturnToEventLoop();
    EXPECT_EQ(tree.Selected(), nullptr);

    this->c.Select({0, 1});
    // Compares handles, not texts: the selection has to come back as the very node AddChild
    // returned. Rows {0, 1} are Root and its second child.
    EXPECT_EQ(tree.Selected(), b);
    EXPECT_EQ(tree.Data(tree.Selected()), 12u);
    this->c.Select({0, 0, 1});
    EXPECT_EQ(tree.Selected(), a2);
    EXPECT_EQ(tree.Text(tree.Selected()), "a2");
    EXPECT_EQ(tree.Data(tree.Selected()), 34u);
    this->c.Select({0, 0, 0});
    EXPECT_EQ(tree.Selected(), a1);
    this->c.Select({0});
    EXPECT_EQ(tree.Selected(), root);

    tree.Clear();
    // Asked before and after the hand-over, so a cleared tree reports no selection even if the
    // widget has yet to catch up.
    EXPECT_EQ(tree.Selected(), nullptr);
    this->c.ReturnToEventLoop();
    EXPECT_EQ(tree.Selected(), nullptr);
}

// nullptr is no node: nothing is added under it, it has no text and no data.
TYPED_TEST(StandIn, NoNodeHasNoTextNoDataAndNoChildren) {
    auto& tree = this->c.tree;
    tree.SetData(tree.AddTop("Root"), 5);
    EXPECT_EQ(tree.AddChild(nullptr, "orphan"), nullptr);
    tree.SetData(nullptr, 9);
    EXPECT_EQ(tree.Text(nullptr), "");
    EXPECT_EQ(tree.Data(nullptr), 0u);
    // The orphan has not turned into a top node, and the 9 set on nullptr has not landed on Root.
    EXPECT_EQ(this->c.Outline(), "Root=5\n");
}

}  // namespace
