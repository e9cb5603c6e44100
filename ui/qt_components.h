// The logic's component interfaces bound to the real widgets.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QAbstractItemModel>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "ui/batching.h"

class QLabel;
class QTreeView;

namespace ui {

// The logic's texts are 8-bit: file contents (node names, listings, the report) map byte for
// byte to the first 256 code points; file names and messages use the file-system encoding.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

// The nodes of the model page's tree in flat arrays: the texts as the file's bytes in one
// buffer, converted for display only when the view asks. Nodes are added while the view sees
// none of them; Publish hands the view everything added since in one reset, so a tree of many
// nodes costs no model update per node.
class UTFTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    static constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);

    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The text for display; Qt::UserRole is the node's data value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Removes every node; the view sees the empty tree at once.
    void Clear();
    // Adds a node under `parent` (kNoNode: a top node) and returns it; nothing and kNoNode when
    // `parent` is not a node.
    std::size_t Add(std::size_t parent, const std::string& text);
    void Publish();

    bool Holds(std::size_t node) const { return node < nodes_.size(); }
    void SetData(std::size_t node, std::uint32_t value) { nodes_[node].data = value; }
    std::uint32_t Data(std::size_t node) const { return nodes_[node].data; }
    std::string Text(std::size_t node) const;
    // The node of a published index; kNoNode for none.
    std::size_t NodeOf(const QModelIndex& index) const;

  private:
    struct Entry {
        std::size_t text_begin;
        std::size_t text_size;
        std::size_t parent;
        std::uint32_t data;
    };
    // Where a published node stands: its row among its siblings and its children's range in
    // children_. The range of the invisible root, whose children are the top nodes, is last.
    struct Place {
        int row;
        std::size_t first_child;
    };

    std::size_t ChildCount(std::size_t node) const;

    std::vector<Entry> nodes_;
    std::string texts_;
    std::size_t published_ = 0;  // the nodes_ that the view knows: the first ones
    std::vector<Place> places_;  // published_ + 1 of them, then one end mark
    std::vector<std::size_t> children_;
};

// The logic's tree bound to the view of the model page.
class QtTreeView : public platform::TreeView, public Batching {
  public:
    QtTreeView(QTreeView* view, UTFTreeModel* model) : view_(view), model_(model) {}

    void Clear() override;
    Node AddTop(const std::string& text) override;
    Node AddChild(Node parent, const std::string& text) override;
    void SetData(Node node, std::uint32_t value) override;
    std::uint32_t Data(Node node) const override;
    std::string Text(Node node) const override;
    Node Selected() const override;
    void Flush() override;

  private:
    QTreeView* view_;
    UTFTreeModel* model_;
};

// A text pane of the main window: an editor component set up as a plain memo. No margins,
// folding or styling, no line wrap, both scroll bars always shown, a tab stop every 8
// characters; editable with undo, the usual keys, the clipboard and its own context menu. It
// holds 8-bit text byte for byte (no UTF-8 decoding; each byte shows as the code point of the
// same number) with a line feed at every line end; Tab moves on to the next control.
class TextPane : public QsciScintillaBase {
    Q_OBJECT
  public:
    explicit TextPane(QWidget* parent);

    // The text as the pane holds it.
    std::string Bytes() const;
    bool Empty() const;
    bool EndsWithLineFeed() const;
    // Replaces the whole text, with the caret at the start, or adds to its end, with the caret
    // at the end and the end in view. Neither can be undone, nor can what the user typed
    // before.
    void SetBytes(std::string_view bytes);
    void AppendBytes(std::string_view bytes);

    // A message to the component with numbers for both of its parameters.
    long Send(unsigned message, unsigned long w = 0, long l = 0) const {
        return SendScintilla(message, w, l);
    }

  protected:
    bool focusNextPrevChild(bool next) override;
    // The selected text for the clipboard and for the X primary selection, which every change
    // of the selection offers anew: made into text only when another program asks for it.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

  private:
    void Change(bool replace, std::string_view bytes);
};

// The pane holds its lines as a text in which every added line ends with a line break, as a
// memo's lines do. Added lines are collected and inserted in one edit.
class QtTextLines : public platform::TextLines, public Batching {
  public:
    explicit QtTextLines(TextPane* pane) : pane_(pane) {}

    void Add(const std::string& line) override {
        pending_ += line;
        pending_ += '\n';
    }
    void Clear() override;
    void Assign(const std::vector<std::string>& lines) override;
    std::vector<std::string> Lines() const override;
    std::string Text() const override;
    void Flush() override;

  private:
    TextPane* pane_;
    std::string pending_;  // the added lines, each with its line feed
};

class QtMessages : public platform::Messages {
  public:
    void Error(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Question(const std::string& text) override;
};

class QtCaption : public platform::Caption {
  public:
    explicit QtCaption(QLabel* label) : label_(label) {}
    std::string Text() const override;

  private:
    QLabel* label_;
};

}  // namespace ui
