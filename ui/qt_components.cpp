#include "ui/qt_components.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>

#include "platform/file_image.h"
#include "ui/message_box.h"

namespace ui {

QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QModelIndex UTFTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) return {};
    const std::size_t owner = parent.isValid() ? NodeOf(parent) : published_;
    if (owner == kNoNode || static_cast<std::size_t>(row) >= ChildCount(owner)) return {};
    return createIndex(row, 0, static_cast<quintptr>(children_[places_[owner].first_child + row]));
}

QModelIndex UTFTreeModel::parent(const QModelIndex& child) const {
    const std::size_t node = NodeOf(child);
    if (node == kNoNode) return {};
    const std::size_t up = nodes_[node].parent;
    if (up == kNoNode) return {};
    return createIndex(places_[up].row, 0, static_cast<quintptr>(up));
}

int UTFTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(ChildCount(published_));
    const std::size_t node = parent.column() == 0 ? NodeOf(parent) : kNoNode;
    return node == kNoNode ? 0 : static_cast<int>(ChildCount(node));
}

int UTFTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant UTFTreeModel::data(const QModelIndex& index, int role) const {
    const std::size_t node = NodeOf(index);
    if (node == kNoNode) return {};
    const Entry& e = nodes_[node];
    if (role == Qt::DisplayRole) {
        return QString::fromLatin1(texts_.data() + e.text_begin,
                                   static_cast<qsizetype>(e.text_size));
    }
    if (role == Qt::UserRole) return QVariant::fromValue<uint>(e.data);
    return {};
}

Qt::ItemFlags UTFTreeModel::flags(const QModelIndex& index) const {
    if (NodeOf(index) == kNoNode) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;  // never editable
}

void UTFTreeModel::Clear() {
    const bool shown = published_ > 0;
    if (shown) beginResetModel();
    nodes_.clear();
    texts_.clear();
    published_ = 0;
    places_.clear();
    children_.clear();
    if (shown) endResetModel();
}

std::size_t UTFTreeModel::Add(std::size_t parent, const std::string& text) {
    if (parent != kNoNode && !Holds(parent)) return kNoNode;
    nodes_.push_back({texts_.size(), text.size(), parent, 0});
    texts_ += text;
    return nodes_.size() - 1;
}

void UTFTreeModel::Publish() {
    const std::size_t count = nodes_.size();
    if (count == published_) return;
    // Children grouped by parent, each group in the order the nodes were added; the top nodes,
    // children of the invisible root (key `count`), come last. Built before the reset, so a
    // failed allocation leaves the view with the tree it had.
    std::vector<Place> places(count + 2, Place{0, 0});
    auto key = [&](std::size_t node) {
        return nodes_[node].parent == kNoNode ? count : nodes_[node].parent;
    };
    for (std::size_t i = 0; i < count; ++i) ++places[key(i) + 1].first_child;
    for (std::size_t k = 1; k < places.size(); ++k) {
        places[k].first_child += places[k - 1].first_child;
    }
    std::vector<std::size_t> fill(count + 1);
    for (std::size_t k = 0; k <= count; ++k) fill[k] = places[k].first_child;
    std::vector<std::size_t> children(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = key(i);
        places[i].row = static_cast<int>(fill[k] - places[k].first_child);
        children[fill[k]++] = i;
    }
    beginResetModel();
    places_.swap(places);
    children_.swap(children);
    published_ = count;
    endResetModel();
}

std::string UTFTreeModel::Text(std::size_t node) const {
    const Entry& e = nodes_[node];
    return texts_.substr(e.text_begin, e.text_size);
}

std::size_t UTFTreeModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return kNoNode;
    const auto node = static_cast<std::size_t>(index.internalId());
    return node < published_ ? node : kNoNode;
}

std::size_t UTFTreeModel::ChildCount(std::size_t node) const {
    if (node > published_ || places_.empty()) return 0;
    return places_[node + 1].first_child - places_[node].first_child;
}

namespace {

// A node handle is its index plus one, so that no node is nullptr.
platform::TreeView::Node Handle(std::size_t node) {
    if (node == UTFTreeModel::kNoNode) return nullptr;
    return reinterpret_cast<platform::TreeView::Node>(static_cast<std::uintptr_t>(node) + 1);
}

std::size_t NodeOf(platform::TreeView::Node node) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(node)) - 1;
}

}  // namespace

void QtTreeView::Clear() {
    model_->Clear();
}

platform::TreeView::Node QtTreeView::AddTop(const std::string& text) {
    return Handle(model_->Add(UTFTreeModel::kNoNode, text));
}

platform::TreeView::Node QtTreeView::AddChild(Node parent, const std::string& text) {
    if (!parent) return nullptr;
    return Handle(model_->Add(NodeOf(parent), text));
}

void QtTreeView::SetData(Node node, std::uint32_t value) {
    if (node && model_->Holds(NodeOf(node))) model_->SetData(NodeOf(node), value);
}

std::uint32_t QtTreeView::Data(Node node) const {
    return node && model_->Holds(NodeOf(node)) ? model_->Data(NodeOf(node)) : 0;
}

std::string QtTreeView::Text(Node node) const {
    return node && model_->Holds(NodeOf(node)) ? model_->Text(NodeOf(node)) : std::string();
}

platform::TreeView::Node QtTreeView::Selected() const {
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : Handle(model_->NodeOf(selected.first()));
}

void QtTreeView::Flush() {
    model_->Publish();
}

void QtTextLines::Clear() {
    pending_.clear();
    edit_->clear();
}

namespace {

// The lines as one text, each ended by a line break, converted in one go.
QString JoinedLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return FromBytes(bytes);
}

}  // namespace

void QtTextLines::Assign(const std::vector<std::string>& lines) {
    pending_.clear();
    Replace(JoinedLines(lines));
}

void QtTextLines::LoadFromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char16_t c = bytes[i];
        if (c == u'\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            c = u'\n';
        }
        text += QChar(c);
    }
    pending_.clear();
    Replace(text);
}

std::vector<std::string> QtTextLines::Lines() const {
    const_cast<QtTextLines*>(this)->Flush();
    const QString text = DocumentText();
    std::vector<std::string> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        lines.push_back(ToBytes(text.mid(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::string QtTextLines::Text() const {
    const_cast<QtTextLines*>(this)->Flush();
    QString text = DocumentText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return ToBytes(text);
}

void QtTextLines::Flush() {
    if (pending_.empty()) return;
    QString batch = JoinedLines(pending_);
    pending_.clear();
    QTextDocument* doc = edit_->document();
    if (doc->isEmpty()) {
        Replace(batch);
    } else {
        // A line added after text that the user left without a final line break starts a line.
        QTextBlock last = doc->lastBlock();
        if (last.length() > 1) batch.prepend(u'\n');
        doc->setUndoRedoEnabled(false);
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(batch);
        doc->setUndoRedoEnabled(true);
    }
    // Like a memo after added lines, the caret stands at the end and the end is in view.
    QTextCursor end = edit_->textCursor();
    end.movePosition(QTextCursor::End);
    edit_->setTextCursor(end);
    edit_->ensureCursorVisible();
}

QString QtTextLines::DocumentText() const {
    QString text = edit_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void QtTextLines::Replace(const QString& text) {
    edit_->setPlainText(text);
}

void QtMessages::Error(const std::string& text) {
    ShowMessage({QMessageBox::Critical, QStringLiteral("Error"), FromPath(text), QMessageBox::Ok});
}

void QtMessages::Information(const std::string& text) {
    ShowMessage(
        {QMessageBox::Information, QStringLiteral("Information"), FromPath(text), QMessageBox::Ok});
}

bool QtMessages::Question(const std::string& text) {
    return ShowMessage({QMessageBox::Question, QStringLiteral("Confirm"), FromPath(text),
                        QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

std::string QtCaption::Text() const {
    return ToPath(label_->text());
}

}  // namespace ui
