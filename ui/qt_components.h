// The logic's component interfaces bound to the real widgets.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/components.h"
#include "ui/batching.h"

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// The logic's texts are 8-bit: file contents (node names, listings, the report) map byte for
// byte to the first 256 code points; file names and messages use the file-system encoding.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

// Nodes go into a top-level item that is not yet in the widget, so a tree of many nodes costs
// no model update per node; the widget takes the whole tree when the batch is flushed.
class QtTreeView : public platform::TreeView, public Batching {
  public:
    explicit QtTreeView(QTreeWidget* tree) : tree_(tree) {}
    ~QtTreeView() override;

    void Clear() override;
    Node AddTop(const std::string& text) override;
    Node AddChild(Node parent, const std::string& text) override;
    void SetData(Node node, std::uint32_t value) override;
    std::uint32_t Data(Node node) const override;
    std::string Text(Node node) const override;
    Node Selected() const override;
    void Flush() override;

  private:
    QTreeWidget* tree_;
    std::vector<QTreeWidgetItem*> pending_;
};

// The pane holds its lines as a text in which every added line ends with a line break, as a
// memo's lines do. Added lines are collected and inserted in one edit.
class QtTextLines : public platform::TextLines, public Batching {
  public:
    explicit QtTextLines(QPlainTextEdit* edit) : edit_(edit) {}

    void Add(const std::string& line) override { pending_.push_back(line); }
    void Clear() override;
    void Assign(const std::vector<std::string>& lines) override;
    void LoadFromFile(const std::string& path) override;
    std::vector<std::string> Lines() const override;
    std::string Text() const override;
    void Flush() override;

  private:
    QString DocumentText() const;
    void Replace(const QString& text);

    QPlainTextEdit* edit_;
    std::vector<std::string> pending_;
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
