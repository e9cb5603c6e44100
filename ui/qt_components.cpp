/*
 * Puts Qt widgets behind the program's tree, text, message and caption interfaces. Nodes gathered
 * for the tree stay invisible to the view until Publish builds their index, and added text waits
 * in a pending buffer until Flush appends it to the pane, so a long run of additions costs the
 * widgets one update. Reading the text flushes first, so callers get what they have added. Clear
 * and Assign act on the widget at once and drop what is pending. Text travels as single bytes,
 * each shown as the Latin-1 character of the same number, while paths go through the file system's
 * encoding.
 */
#include "ui/qt_components.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QTreeView>
#include <algorithm>

#include "platform/fast_format.h"
#include "ui/message_box.h"
#include "ui/window_fonts.h"

namespace ui {

// Maps each byte to the code point of the same number, so any byte string survives the way to
// QString and back through ToBytes.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Reverses FromBytes for characters up to U+00FF; a character above that has no single byte and
// does not survive.
std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

// Paths use the encoding of file names rather than Latin-1, so a name with multi-byte characters
// is shown correctly; ToPath is the way back.
QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The index carries the node's number as its internal id, which lets parent and data find the node
// without searching. An invalid parent stands for the invisible root, whose children are filed
// under the key published_.
QModelIndex UTFTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) return {};
    const std::size_t owner = parent.isValid() ? NodeOf(parent) : published_;
    if (owner == kNoNode || static_cast<std::size_t>(row) >= ChildCount(owner)) return {};
    return createIndex(row, 0, static_cast<quintptr>(children_[places_[owner].first_child + row]));
}

// The parent's row comes from places_, filled by Publish, so no siblings are counted here. A top
// node returns an invalid index, which is how Qt recognises the root.
QModelIndex UTFTreeModel::parent(const QModelIndex& child) const {
    const std::size_t node = NodeOf(child);
    if (node == kNoNode) return {};
    const std::size_t up = nodes_[node].parent;
    if (up == kNoNode) return {};
    return createIndex(places_[up].row, 0, static_cast<quintptr>(up));
}

int UTFTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(ChildCount(published_));
    // In Qt's tree models only column 0 has children.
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
    // The 32-bit value attached to the node, not its text.
    if (role == Qt::UserRole) return QVariant::fromValue<uint>(e.data);
    return {};
}

Qt::ItemFlags UTFTreeModel::flags(const QModelIndex& index) const {
    if (NodeOf(index) == kNoNode) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;  // never editable
}

void UTFTreeModel::Clear() {
    // The view is told only when it has been shown nodes. Nodes that were added but never
    // published can go silently, since no index of them was given out.
    const bool shown = published_ > 0;
    if (shown) beginResetModel();
    nodes_.clear();
    texts_.clear();
    published_ = 0;
    places_.clear();
    children_.clear();
    if (shown) endResetModel();
}

// A parent must already be in the model, so it always has a smaller number than its children. An
// unknown parent adds nothing and returns kNoNode; kNoNode as the parent makes a top node. The
// view is not told until Publish.
std::size_t UTFTreeModel::Add(std::size_t parent, const std::string& text) {
    if (parent != kNoNode && !Holds(parent)) return kNoNode;
    // The text's start is taken before the text is appended. After "AB", the text "CDE" gets start
    // 2 and size 3 in the shared string.
    nodes_.push_back({texts_.size(), text.size(), parent, 0});
    texts_ += text;
    return nodes_.size() - 1;
}

void UTFTreeModel::Publish() {
    const std::size_t count = nodes_.size();
    // Nodes are only ever added or cleared all together, and Clear sets published_ to 0, so equal
    // counts mean there is no node the view lacks. Returning here also spares the view a reset,
    // which would lose its selection.
    if (count == published_) return;
    // Children grouped by parent, each group in the order the nodes were added; the top nodes,
    // children of the invisible root (key `count`), come last. Built before the reset, so a
    // failed allocation leaves the view with the tree it had.
    std::vector<Place> places(count + 2, Place{0, 0});
    auto key = [&](std::size_t node) {
        return nodes_[node].parent == kNoNode ? count : nodes_[node].parent;
    };
    // Each child is counted one slot past its parent's key, so that the running sum below turns
    // the counts into start positions. Take node 0 on top with nodes 1 and 2 under it: the keys
    // are 3, 0, 0, the counts 0, 2, 0, 0, 1 and the starts 0, 2, 2, 2, 3.
    for (std::size_t i = 0; i < count; ++i) ++places[key(i) + 1].first_child;
    for (std::size_t k = 1; k < places.size(); ++k) {
        places[k].first_child += places[k - 1].first_child;
    }
    // The next free slot of each group. It is a copy because first_child must keep the group's
    // start, from which rows and child counts are computed.
    std::vector<std::size_t> fill(count + 1);
    for (std::size_t k = 0; k <= count; ++k) fill[k] = places[k].first_child;
    std::vector<std::size_t> children(count);
    // In the example, node 0 goes to slot 2 as row 0, node 1 to slot 0 as row 0 and node 2 to slot
    // 1 as row 1, so children becomes 1, 2, 0.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = key(i);
        places[i].row = static_cast<int>(fill[k] - places[k].first_child);
        children[fill[k]++] = i;
    }
    // Between the two reset calls there are only swaps and an assignment, so the index and
    // published_ change together and the view never sees one without the other.
    beginResetModel();
    places_.swap(places);
    children_.swap(children);
    published_ = count;
    endResetModel();
}

// The node is not checked here; callers ask Holds first.
std::string UTFTreeModel::Text(std::size_t node) const {
    const Entry& e = nodes_[node];
    return texts_.substr(e.text_begin, e.text_size);
}

std::size_t UTFTreeModel::NodeOf(const QModelIndex& index) const {
    // Indexes of other models are refused, as their internal ids mean nothing here.
    if (!index.isValid() || index.model() != this) return kNoNode;
    const auto node = static_cast<std::size_t>(index.internalId());
    // A node added since the last Publish has no entry in places_ yet, so it counts as unknown to
    // the view.
    return node < published_ ? node : kNoNode;
}

std::size_t UTFTreeModel::ChildCount(std::size_t node) const {
    // The node equal to published_ is let through, as it is the key of the invisible root. places_
    // has published_ + 2 entries, so node + 1 is in range even for the root; before the first
    // Publish and after Clear it is empty.
    if (node > published_ || places_.empty()) return 0;
    return places_[node + 1].first_child - places_[node].first_child;
}

namespace {

// A node handle is its index plus one, so that no node is nullptr.
platform::TreeView::Node Handle(std::size_t node) {
    // Handles are plain numbers and do not outlive Clear: one kept across it may name a different
    // node of the next tree.
    if (node == UTFTreeModel::kNoNode) return nullptr;
    return reinterpret_cast<platform::TreeView::Node>(static_cast<std::uintptr_t>(node) + 1);
}

// The handle must not be null, as the subtraction would wrap round to the largest size_t. Handle 1
// is node 0.
std::size_t NodeOf(platform::TreeView::Node node) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(node)) - 1;
}

}  // namespace

void QtTreeView::Clear() {
    // Takes effect in the view at once, unlike additions, which wait for Flush.
    model_->Clear();
}

platform::TreeView::Node QtTreeView::AddTop(const std::string& text) {
    return Handle(model_->Add(UTFTreeModel::kNoNode, text));
}

platform::TreeView::Node QtTreeView::AddChild(Node parent, const std::string& text) {
    // A refused addition returns null, so what is added below it is refused as well.
    if (!parent) return nullptr;
    return Handle(model_->Add(NodeOf(parent), text));
}

void QtTreeView::SetData(Node node, std::uint32_t value) {
    if (node && model_->Holds(NodeOf(node))) model_->SetData(NodeOf(node), value);
}

std::uint32_t QtTreeView::Data(Node node) const {
    // A null handle or one the model does not hold reads as 0, which cannot be told from a stored
    // 0.
    return node && model_->Holds(NodeOf(node)) ? model_->Data(NodeOf(node)) : 0;
}

std::string QtTreeView::Text(Node node) const {
    return node && model_->Holds(NodeOf(node)) ? model_->Text(NodeOf(node)) : std::string();
}

platform::TreeView::Node QtTreeView::Selected() const {
    // The selection can only hold published nodes. With nothing selected the result is null.
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : Handle(model_->NodeOf(selected.first()));
}

void QtTreeView::Flush() {
    model_->Publish();
}

namespace {

using Sci = QsciScintillaBase;

// The component's colours are blue, green, red from the low byte up.
long Colour(const QColor& c) {
    // Red lands in the low byte: red 0x11, green 0x22 and blue 0x33 give 0x332211.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// What assistive tools see of a pane: its text, caret and selection, with offsets that are the
// pane's byte positions, as one byte is one character here. It stands in for the component's
// own, which counts the characters from the start of the text up to the caret at every repaint:
// a twentieth of a second for each step of scrolling at the end of the longest report.
class TextPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TextPaneAccessible(TextPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText), pane_(pane) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the text interface is a second base at its own address, and the caller
        // gets only a void pointer.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? FromBytes(pane_->Bytes()) : QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The pane offers one selection, number 0. For any other number, or when nothing is
        // selected, both ends stay 0.
        if (index != 0 || selectionCount() == 0) return;
        *start = static_cast<int>(pane_->Send(Sci::SCI_GETSELECTIONSTART));
        *end = static_cast<int>(pane_->Send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override {
        // The comparison yields 0 or 1: an empty selection is just the caret and does not count.
        return pane_->Send(Sci::SCI_GETSELECTIONSTART) != pane_->Send(Sci::SCI_GETSELECTIONEND);
    }
    // Replaces the current selection, since only one is offered.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        pane_->Send(Sci::SCI_SETEMPTYSELECTION, Position(cursorPosition()));
    }
    void setSelection(int, int start, int end) override {
        // The start becomes the anchor and the end the caret.
        pane_->Send(Sci::SCI_SETSEL, Position(start), static_cast<long>(Position(end)));
    }
    int cursorPosition() const override {
        return static_cast<int>(pane_->Send(Sci::SCI_GETCURRENTPOS));
    }
    void setCursorPosition(int position) override {
        pane_->Send(Sci::SCI_GOTOPOS, Position(position));
    }

    QString text(int start, int end) const override {
        const unsigned long from = Position(start), to = Position(end);
        // Both ends are clamped already, so this covers an empty, a reversed and an entirely
        // outside range.
        if (to <= from) return {};
        const auto* bytes = reinterpret_cast<const char*>(
            pane_->Send(Sci::SCI_GETRANGEPOINTER, from, static_cast<long>(to - from)));
        // Copied right away, because the pointer leads into the document's own buffer and holds
        // only until the next change.
        return QString::fromLatin1(bytes, static_cast<qsizetype>(to - from));
    }
    int characterCount() const override {
        return static_cast<int>(pane_->Send(Sci::SCI_GETLENGTH));
    }

    QRect characterRect(int offset) const override {
        const unsigned long at = Position(offset);
        const long x = pane_->Send(Sci::SCI_POINTXFROMPOSITION, 0, static_cast<long>(at));
        const long y = pane_->Send(Sci::SCI_POINTYFROMPOSITION, 0, static_cast<long>(at));
        const long next = pane_->Send(Sci::SCI_POINTXFROMPOSITION, 0, static_cast<long>(at + 1));
        const long line = pane_->Send(Sci::SCI_LINEFROMPOSITION, at);
        // The width is the distance to the next position. With x at 40 and next at 48 it is 8; at
        // the end of a line the next position is further left, and at the end of the text it is
        // the same, so the width falls back to 1.
        const QRect rect(static_cast<int>(x), static_cast<int>(y),
                         static_cast<int>(next > x ? next - x : 1),
                         static_cast<int>(pane_->Send(Sci::SCI_TEXTHEIGHT, line)));
        return QRect(pane_->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = pane_->viewport()->mapFromGlobal(point);
        // Points left of or above the viewport are moved to its edge. Where no character is close,
        // the component answers -1.
        return static_cast<int>(pane_->Send(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                            static_cast<unsigned long>(std::max(p.x(), 0)),
                                            std::max(p.y(), 0)));
    }
    void scrollToSubstring(int start, int end) override {
        // The second position has priority, so when the range does not fit in the view its start
        // is what remains visible.
        pane_->Send(Sci::SCI_SCROLLRANGE, Position(end), static_cast<long>(Position(start)));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    // An offset as a position of the text, within it.
    unsigned long Position(int offset) const {
        // The length itself is allowed, as the caret can stand behind the last byte. In a text of
        // 10 bytes, -1 becomes 0 and 25 becomes 10.
        const long size = pane_->Send(Sci::SCI_GETLENGTH);
        return static_cast<unsigned long>(std::clamp<long>(offset, 0, size));
    }

    TextPane* pane_;
};

// Selected bytes, given out as text (the code point of each byte's number) when asked for.
class SelectedBytes : public QMimeData {
  public:
    explicit SelectedBytes(QByteArray bytes) : bytes_(std::move(bytes)) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override {
        return format == QLatin1String("text/plain");
    }

  protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (!hasFormat(format)) return {};
        return QString::fromLatin1(bytes_);
    }

  private:
    QByteArray bytes_;
};

QAccessibleInterface* PaneAccessible(const QString& class_name, QObject* object) {
    // Qt offers every class name to the installed factories. Null passes the object on to the
    // others, and the name check is what makes the cast below valid.
    if (class_name != QLatin1String(TextPane::staticMetaObject.className())) return nullptr;
    return new TextPaneAccessible(static_cast<TextPane*>(object));
}

}  // namespace

TextPane::TextPane(QWidget* parent) : QsciScintillaBase(parent) {
    // The static initialiser runs once, so the factory is installed a single time however many
    // panes are made.
    static const bool accessible = (QAccessible::installFactory(PaneAccessible), true);
    (void)accessible;
    // Assistive tools hear of the caret and of every change of the text while they listen.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this] {
        // Leaves before any work is done when no assistive tool listens, as this signal comes with
        // every caret move and repaint.
        if (!QAccessible::isActive()) return;
        QAccessibleTextCursorEvent moved(this, static_cast<int>(Send(Sci::SCI_GETCURRENTPOS)));
        QAccessible::updateAccessibility(&moved);
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length) {
                // The signal also reports changes that carry no text; those have nothing to
                // announce.
                if (!QAccessible::isActive() || !text) return;
                const QString changed = QString::fromLatin1(text, length);
                if (type & Sci::SC_MOD_INSERTTEXT) {
                    QAccessibleTextInsertEvent inserted(this, position, changed);
                    QAccessible::updateAccessibility(&inserted);
                } else if (type & Sci::SC_MOD_DELETETEXT) {
                    QAccessibleTextRemoveEvent removed(this, position, changed);
                    QAccessible::updateAccessibility(&removed);
                }
            });

    // A document without style bytes: nothing is ever styled, and a long report takes half the
    // memory and fills in half the time.
    const long document = Send(Sci::SCI_CREATEDOCUMENT, 0, Sci::SC_DOCUMENTOPTION_STYLES_NONE);
    // The pane takes its own reference here, and the release below gives up the one from the
    // creation, leaving the pane as the sole owner. Released first, the document would be
    // destroyed before use.
    Send(Sci::SCI_SETDOCPOINTER, 0, document);
    Send(Sci::SCI_RELEASEDOCUMENT, 0, document);
    // Code page, line ends and tab settings belong to the document, so they must follow the
    // exchange above; set earlier, they would go to the document that was replaced.
    Send(Sci::SCI_SETCODEPAGE, 0);  // single bytes, no UTF-8
    Send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
    Send(Sci::SCI_SETMARGINS, 0);
    Send(Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_NONE);
    Send(Sci::SCI_SETTABWIDTH, 8);
    Send(Sci::SCI_SETUSETABS, 1);
    // A memo's keys only: the keys of the component's own commands that cut, delete, copy,
    // duplicate or swap whole lines or change case do nothing.
    constexpr long ctrl = Sci::SCMOD_CTRL << 16, shift = Sci::SCMOD_SHIFT << 16;
    for (const long key : {'D' | ctrl, 'L' | ctrl, 'L' | ctrl | shift, 'T' | ctrl,
                           'T' | ctrl | shift, 'U' | ctrl, 'U' | ctrl | shift}) {
        // The key is in the low 16 bits and the modifiers above them: Ctrl is 2, so Ctrl+L is
        // 0x2004C.
        Send(Sci::SCI_ASSIGNCMDKEY, static_cast<unsigned long>(key), Sci::SCI_NULL);
    }

    const QFont font = PaneFont();
    SendScintilla(Sci::SCI_STYLESETFONT, static_cast<std::uintptr_t>(Sci::STYLE_DEFAULT),
                  font.family().toLatin1().constData());
    // The size is in hundredths of a point: 10 points are sent as 1000.
    Send(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_DEFAULT,
         font.pointSize() * static_cast<long>(Sci::SC_FONT_SIZE_MULTIPLIER));
    const QPalette colours = palette();
    Send(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, Colour(colours.color(QPalette::Text)));
    Send(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, Colour(colours.color(QPalette::Base)));
    // Copies the default style to all others, so font and colours must be set before it. Later
    // changes to the default style alone would not reach the text.
    Send(Sci::SCI_STYLECLEARALL);
    Send(Sci::SCI_SETSELFORE, 1, Colour(colours.color(QPalette::HighlightedText)));
    Send(Sci::SCI_SETSELBACK, 1, Colour(colours.color(QPalette::Highlight)));
    Send(Sci::SCI_SETCARETFORE, Colour(colours.color(QPalette::Text)));

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The horizontal range follows the longest line shown so far.
    Send(Sci::SCI_SETSCROLLWIDTH, 1);
    Send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
}

std::string TextPane::Bytes() const {
    const auto size = static_cast<std::size_t>(Send(Sci::SCI_GETLENGTH));
    if (size == 0) return {};
    // The document's own buffer, made contiguous; valid until the next change.
    const auto* text =
        static_cast<const char*>(SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    // Built from the length rather than up to a zero byte, so zero bytes in the text are kept.
    return std::string(text, size);
}

bool TextPane::Empty() const {
    return Send(Sci::SCI_GETLENGTH) == 0;
}

bool TextPane::EndsWithLineFeed() const {
    const long size = Send(Sci::SCI_GETLENGTH);
    // The size check keeps the position from going below 0 in an empty text.
    return size > 0 && Send(Sci::SCI_GETCHARAT, static_cast<unsigned long>(size - 1)) == '\n';
}

// Replaces the whole text and leaves the caret, and with it the view, at the start.
void TextPane::SetBytes(std::string_view bytes) {
    Change(true, bytes);
    Send(Sci::SCI_GOTOPOS, 0);
}

void TextPane::AppendBytes(std::string_view bytes) {
    Change(false, bytes);
    Send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Send(Sci::SCI_GETLENGTH)));
}

void TextPane::Change(bool replace, std::string_view bytes) {
    // The logic's text is no edit of the user's: it is not recorded for undo, and the undo
    // history before it no longer fits the text.
    Send(Sci::SCI_SETUNDOCOLLECTION, 0);
    if (replace) {
        Send(Sci::SCI_CLEARALL);
        // The tracked width only grows, so it is started afresh; otherwise the scroll range would
        // still follow the longest line of the old text.
        Send(Sci::SCI_SETSCROLLWIDTH, 1);
    }
    // The length is passed along, so the bytes need no terminating zero and may contain zeros.
    SendScintilla(Sci::SCI_APPENDTEXT, static_cast<std::uintptr_t>(bytes.size()), bytes.data());
    Send(Sci::SCI_EMPTYUNDOBUFFER);
    Send(Sci::SCI_SETUNDOCOLLECTION, 1);
}

QMimeData* TextPane::toMimeData(const QByteArray& text, bool rectangular) const {
    // A rectangular selection needs the component's own format, which marks it as rectangular for
    // pasting.
    if (rectangular) return QsciScintillaBase::toMimeData(text, rectangular);
    return new SelectedBytes(text);
}

// Tab moves the focus on, as in a memo that does not take tabs.
bool TextPane::focusNextPrevChild(bool next) {
    // Calls QWidget's version directly, past the component's override, which keeps Tab for itself
    // while the text can be edited.
    return QWidget::focusNextPrevChild(next);
}

void QtTextLines::Clear() {
    // Without this, lines added before the Clear would turn up after it at the next Flush.
    pending_.clear();
    pane_->SetBytes({});
}

void QtTextLines::Assign(const std::vector<std::string>& lines) {
    // The exact size is reserved up front, one line feed per line included. The lines "ab" and ""
    // take 4 bytes, "ab\n\n".
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    pending_.clear();
    pane_->SetBytes(bytes);
}

std::vector<std::string> QtTextLines::Lines() const {
    // Lines still pending must reach the pane first, or they would be missing from the result. The
    // pane is read rather than a copy, so the user's edits are included.
    const_cast<QtTextLines*>(this)->Flush();
    const std::string text = pane_->Bytes();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line feed ends a line and does not start another: "a\n\nb\n" gives "a", "" and "b", and an
    // empty text gives no lines. A last line without a line feed still counts.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

std::string QtTextLines::Text() const {
    const_cast<QtTextLines*>(this)->Flush();
    return platform::TextMode(pane_->Bytes());
}

void QtTextLines::Flush() {
    // An append moves the caret to the end, so a flush with nothing pending must leave the pane
    // alone, or the user's caret would jump.
    if (pending_.empty()) return;
    // A line added after text that the user left without a final line break starts a line.
    if (!pane_->Empty() && !pane_->EndsWithLineFeed()) pending_.insert(pending_.begin(), '\n');
    // Like a memo after added lines, the caret stands at the end and the end is in view.
    pane_->AppendBytes(pending_);
    pending_.clear();
}

void QtMessages::Error(const std::string& text) {
    // Decoded as a path, so that file names within the message are shown in the file system's
    // encoding.
    ShowMessage({QMessageBox::Critical, QStringLiteral("Error"), FromPath(text), QMessageBox::Ok});
}

void QtMessages::Information(const std::string& text) {
    ShowMessage(
        {QMessageBox::Information, QStringLiteral("Information"), FromPath(text), QMessageBox::Ok});
}

bool QtMessages::Question(const std::string& text) {
    // Any answer other than Yes counts as no, closing the box included.
    return ShowMessage({QMessageBox::Question, QStringLiteral("Confirm"), FromPath(text),
                        QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

std::string QtCaption::Text() const {
    return ToPath(label_->text());
}

}  // namespace ui
