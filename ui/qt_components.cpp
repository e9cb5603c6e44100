#include "ui/qt_components.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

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

namespace {

QTreeWidgetItem* Item(platform::TreeView::Node node) {
    return static_cast<QTreeWidgetItem*>(node);
}

}  // namespace

QtTreeView::~QtTreeView() {
    for (QTreeWidgetItem* item : pending_) delete item;
}

void QtTreeView::Clear() {
    for (QTreeWidgetItem* item : pending_) delete item;
    pending_.clear();
    tree_->clear();
}

platform::TreeView::Node QtTreeView::AddTop(const std::string& text) {
    auto* item = new QTreeWidgetItem(QStringList(FromBytes(text)));
    pending_.push_back(item);
    return item;
}

platform::TreeView::Node QtTreeView::AddChild(Node parent, const std::string& text) {
    return new QTreeWidgetItem(Item(parent), QStringList(FromBytes(text)));
}

void QtTreeView::SetData(Node node, std::uint32_t value) {
    Item(node)->setData(0, Qt::UserRole, QVariant::fromValue<uint>(value));
}

std::uint32_t QtTreeView::Data(Node node) const {
    return Item(node)->data(0, Qt::UserRole).toUInt();
}

std::string QtTreeView::Text(Node node) const {
    return ToBytes(Item(node)->text(0));
}

platform::TreeView::Node QtTreeView::Selected() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void QtTreeView::Flush() {
    if (pending_.empty()) return;
    QList<QTreeWidgetItem*> items(pending_.begin(), pending_.end());
    pending_.clear();
    tree_->addTopLevelItems(items);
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
