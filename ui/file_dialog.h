// The main window's file dialogs, behind a seam through which tests answer them.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

class FileDialog {
  public:
    enum class Mode { Open, Save };

    // `filter` is one entry "Description|*.ext1;*.ext2"; its first extension is the default one.
    FileDialog(Mode mode, QString filter, bool overwrite_prompt);

    // Shows the dialog with the current file name proposed. True when the user confirmed a name,
    // which then becomes the file name; a cancel keeps the name as it was.
    bool Execute(QWidget* parent);

    // The full path last confirmed, or the proposal set since.
    const QString& FileName() const { return file_name_; }
    void SetFileName(const QString& name) { file_name_ = name; }

    Mode mode() const { return mode_; }
    const QString& Filter() const { return filter_; }
    bool OverwritePrompt() const { return overwrite_prompt_; }
    // "Vorn Model Files (*.cmp *.3db)"
    QString QtFilter() const;
    // "cmp": added to a name typed without any extension.
    QString DefaultSuffix() const;
    QString Title() const;

  private:
    QString WithDefaultSuffix(const QString& path) const;

    Mode mode_;
    QString filter_;
    bool overwrite_prompt_;
    QString file_name_;
};

// Answers a file dialog in place of the user: the path typed or picked, or nothing to cancel.
// The dialog's own rules (default extension, overwrite prompt) still apply to the answer.
using FileDialogHook = std::function<std::optional<QString>(const FileDialog& dialog)>;

// Installs a hook; an empty one brings back the real dialogs.
void SetFileDialogHook(FileDialogHook hook);

}  // namespace ui
