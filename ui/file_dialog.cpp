/*
 * Asks for a file name and applies the program's own rules to the answer, whether it came from the
 * hook or from a Qt dialog. Execute fetches a path, completes a missing extension and, for a save
 * with the prompt switched on, asks before an existing file is replaced. A refused replacement
 * leads back to the question with the rejected name proposed; an empty answer counts as a cancel.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "ui/message_box.h"

namespace ui {

namespace {

FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

std::optional<QString> RunQtDialog(const FileDialog& dialog, QWidget* parent) {
    QFileDialog qt(parent, dialog.Title());
    qt.setAcceptMode(dialog.mode() == FileDialog::Mode::Open ? QFileDialog::AcceptOpen
                                                             : QFileDialog::AcceptSave);
    // An open dialog accepts a name of a file that does not exist; the load reports it.
    qt.setFileMode(QFileDialog::AnyFile);
    qt.setNameFilter(dialog.QtFilter());
    // The default extension and the overwrite prompt are ours, the same for every answer.
    qt.setOption(QFileDialog::DontConfirmOverwrite);
    // With no name set yet, the starting directory is left to Qt.
    if (!dialog.FileName().isEmpty()) {
        QFileInfo proposal(dialog.FileName());
        qt.setDirectory(proposal.absolutePath());
        qt.selectFile(proposal.fileName());
    }
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty()) return std::nullopt;
    return qt.selectedFiles().first();
}

}  // namespace

FileDialog::FileDialog(Mode mode, QString filter, bool overwrite_prompt)
    : mode_(mode), filter_(std::move(filter)), overwrite_prompt_(overwrite_prompt) {}

QString FileDialog::QtFilter() const {
    const qsizetype bar = filter_.indexOf(u'|');
    QString patterns = filter_.mid(bar + 1);
    patterns.replace(u';', u' ');
    return filter_.left(bar) + QStringLiteral(" (") + patterns + u')';
}

QString FileDialog::DefaultSuffix() const {
    // In "SUR File|*.sur" the pattern starts at 9 and no semicolon follows, so end is the length,
    // 14, and mid(11, 3) gives "sur".
    const qsizetype dot = filter_.indexOf(QStringLiteral("*."));
    if (dot < 0) return {};
    qsizetype end = filter_.indexOf(u';', dot);
    if (end < 0) end = filter_.size();
    return filter_.mid(dot + 2, end - dot - 2);
}

QString FileDialog::Title() const {
    return mode_ == Mode::Open ? QStringLiteral("Open") : QStringLiteral("Save As");
}

// Only the file name is searched for a dot, not its directory: when saving with the model filter,
// "v1.2/ship" becomes "v1.2/ship.cmp", while "ship.old" stays as it is.
QString FileDialog::WithDefaultSuffix(const QString& path) const {
    if (QFileInfo(path).fileName().contains(u'.')) return path;
    // An open dialog takes an existing file by the name as typed.
    if (mode_ == Mode::Open && QFileInfo::exists(path)) return path;
    return path + u'.' + DefaultSuffix();
}

bool FileDialog::Execute(QWidget* parent) {
    // A refused overwrite stores the rejected name in file_name_, so a later cancel needs this
    // copy to restore the name from before the call.
    const QString kept = file_name_;
    for (;;) {
        std::optional<QString> answer = Hook() ? Hook()(*this) : RunQtDialog(*this, parent);
        if (!answer || answer->isEmpty()) {
            file_name_ = kept;
            return false;
        }
        // The extension is added before the existence check, so the prompt names the file the
        // caller will be given.
        const QString path = WithDefaultSuffix(*answer);
        if (mode_ == Mode::Save && overwrite_prompt_ && QFileInfo::exists(path)) {
            const QString text = QFileInfo(path).fileName() +
                                 QStringLiteral(" already exists.\nDo you want to replace it?");
            if (ShowMessage({QMessageBox::Warning, Title(), text,
                             QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes) {
                // Back to the dialog, the name still in it.
                file_name_ = path;
                continue;
            }
        }
        file_name_ = path;
        return true;
    }
}

void SetFileDialogHook(FileDialogHook hook) {
    Hook() = std::move(hook);
}

}  // namespace ui
