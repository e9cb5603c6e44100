/*
 * Drives the program's real windows for one test and stands in for its user. The constructor
 * resets the logic state, hooks message boxes and file dialogs, then creates and shows the forms;
 * the helpers send mouse and key events to them. A dialog opened by such an event runs its hook,
 * which records what was shown and takes the oldest queued answer, so a test queues its answers
 * before the click that needs them. The destructor removes the forms and hooks and resets the
 * logic state for the next session.
 */
#include "window_session.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "platform/file_names.h"
#include "platform/text_to_float.h"
#include "sur/sur_state.h"
#include "ui/forms.h"
#include "ui/main_form.h"

namespace window_testing {

WindowSession::WindowSession() {
    if (!dir_.isValid()) qFatal("no temporary folder");
    ResetModelState();
    ResetSurfaceState();
    platform::ResetAllocationSeam();
    platform::SetDecimalSeparator('.');
    platform::SetProgramFolder(ui::ToPath(dir_.path()));

    // Both hooks are set before the forms exist, so a box or dialog raised while they are being
    // created is recorded and answered too. They capture this session, which is why the destructor
    // has to clear them.
    ui::SetMessageHook([this](const ui::MessageRequest& r) {
        messages.push_back({r.icon, r.caption, r.text, r.buttons});
        if (!answers_.empty()) {
            QMessageBox::StandardButton answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        // With no answer queued, a box that offers Ok gets Ok and any other gets Yes.
        return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    });
    ui::SetFileDialogHook([this](const ui::FileDialog& d) -> std::optional<QString> {
        file_dialogs.push_back({d.mode(), d.Title(), d.QtFilter(), d.DefaultSuffix(),
                                d.OverwritePrompt(), d.FileName()});
        if (files_.empty()) return std::nullopt;
        // A queued cancel uses up its entry, unlike an empty queue, so later answers keep their
        // turn: after CancelFile() and AnswerFile(path), the first dialog is cancelled and the
        // second takes the path.
        const bool cancel = !files_.front().has_value();
        const QString path = files_.front().value_or(QString());
        files_.pop_front();
        if (cancel) return std::nullopt;
        return path;
    });

    ui::CreateForms();
    MainForm->show();
    if (!QTest::qWaitForWindowExposed(MainForm)) qWarning("the main window was not exposed");
}

// The forms go first, while the hooks still answer whatever closing them may show.
WindowSession::~WindowSession() {
    ui::DestroyForms();
    ui::SetMessageHook({});
    ui::SetFileDialogHook({});
    ResetModelState();
    ResetSurfaceState();
    platform::ResetAllocationSeam();
    platform::SetDecimalSeparator('.');
    platform::SetProgramFolder("");
}

QString WindowSession::Path(const QString& name) const {
    return dir_.filePath(name);
}

QString WindowSession::Write(const QString& name, const Bytes& bytes) const {
    const QString path = Path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write a test file");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

Bytes WindowSession::Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as no bytes, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

void WindowSession::Click(QAbstractButton* button) {
    // A radio button or check box takes clicks on its mark and its text only.
    QPoint at = button->rect().center();
    if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) at.setX(6);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

QModelIndex WindowSession::FindTreeNode(const QString& text) {
    const QAbstractItemModel* model = MainForm->UTFTreeView->model();
    if (model->rowCount() == 0) return {};
    // The search starts at the first top-level row, descends into children and stops at one hit;
    // the whole text must match, not a part of it.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

namespace {

// The node expanded into view and scrolled to; invalid for none.
QModelIndex ShowNode(const QString& text) {
    const QModelIndex node = WindowSession::FindTreeNode(text);
    if (!node.isValid()) return {};
    // Each ancestor has to be open before the node has a place on screen; the node itself is not
    // expanded. Callers take its rectangle only after the scroll below.
    for (QModelIndex p = node.parent(); p.isValid(); p = p.parent())
        MainForm->UTFTreeView->expand(p);
    MainForm->UTFTreeView->scrollTo(node);
    return node;
}

}  // namespace

void WindowSession::ClickTreeItem(const QString& text) {
    const QModelIndex node = ShowNode(text);
    // On failure QVERIFY2 records it and returns from this helper only, so no click is sent, but
    // the calling test runs on.
    QVERIFY2(node.isValid(), qPrintable("no tree node " + text));
    const QRect rect = MainForm->UTFTreeView->visualRect(node);
    QTest::mouseClick(MainForm->UTFTreeView->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowSession::DoubleClickTreeAt(QPoint where) {
    // Through the window, as the windowing system delivers a mouse: press, release, press,
    // release; the application makes the second press a double-click, so the tree gets press,
    // release, press, double-click, release.
    QWidget* viewport = MainForm->UTFTreeView->viewport();
    QWidget* window = viewport->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, viewport->mapTo(window, where));
}

void WindowSession::DoubleClickTreeItem(const QString& text) {
    const QModelIndex node = ShowNode(text);
    QVERIFY2(node.isValid(), qPrintable("no tree node " + text));
    DoubleClickTreeAt(MainForm->UTFTreeView->visualRect(node).center());
}

void WindowSession::Type(QWidget* widget, const QString& text) {
    QTest::keyClicks(widget, text);
}

void WindowSession::Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget, key, modifiers);
}

void WindowSession::OpenModel(const QString& path) {
    MainForm->PageControl->setCurrentWidget(MainForm->CMPSheet);
    // Queued before the click, because the dialog asks for its answer while the click is being
    // handled. Answers still queued from earlier would be taken first.
    AnswerFile(path);
    Click(MainForm->CMPOpenButton);
}

void WindowSession::OpenSurface(const QString& path) {
    MainForm->PageControl->setCurrentWidget(MainForm->SURSheet);
    AnswerFile(path);
    Click(MainForm->SUROpenButton);
}

std::vector<std::string> WindowSession::ModelLines() {
    return MainForm->CMPLines->Lines();
}
std::vector<std::string> WindowSession::SurfaceLines() {
    return MainForm->SURLines->Lines();
}

QStringList WindowSession::TakeMessages() {
    QStringList texts;
    for (const ShownMessage& m : messages) texts << m.text;
    // Clearing the record makes the next call return only the messages shown since this one.
    messages.clear();
    return texts;
}

}  // namespace window_testing
