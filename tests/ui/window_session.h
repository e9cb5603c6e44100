// A fresh set of the program's windows for one window test, over fresh logic state, with its
// files in a temporary folder and every file dialog and message box answered by the test.
//
//   WindowSession s;
//   s.Write("ship.cmp", image);
//   s.AnswerFile(s.Path("ship.cmp"));
//   s.Click(MainForm->CMPOpenButton);
#pragma once

#include <QMessageBox>
#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <optional>
#include <vector>

#include "support/bytes.h"
#include "ui/application.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"

class QAbstractButton;
class QWidget;

namespace window_testing {

using testing_support::Bytes;

struct ShownMessage {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

struct ShownFileDialog {
    ui::FileDialog::Mode mode;
    QString title;
    QString filter;  // as Qt shows it
    QString default_suffix;
    bool overwrite_prompt;
    QString proposed;  // the file name it was shown with
};

class WindowSession {
  public:
    WindowSession();
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    QString Path(const QString& name) const;
    QString Write(const QString& name, const Bytes& bytes) const;  // returns the full path
    static Bytes Read(const QString& path);
    // The bytes of sur.txt in the program folder.
    Bytes ReportFile() const { return Read(Path("sur.txt")); }

    // The next file dialog takes this path; with none queued a dialog is cancelled.
    void AnswerFile(const QString& path) { files_.push_back(path); }
    void CancelFile() { files_.push_back(std::nullopt); }
    // The next message box is answered so; with none queued its first button is pressed.
    void Answer(QMessageBox::StandardButton button) { answers_.push_back(button); }

    // The first node of the model page's tree with this text, in the order the tree shows its
    // nodes; invalid for none.
    static QModelIndex FindTreeNode(const QString& text);

    // Clicks and double-clicks as the user does, through the application's event delivery; a
    // double-click sends the whole sequence of a real mouse.
    static void Click(QAbstractButton* button);
    static void ClickTreeItem(const QString& text);
    static void DoubleClickTreeAt(QPoint where);
    static void DoubleClickTreeItem(const QString& text);
    static void Type(QWidget* widget, const QString& text);
    static void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    // Opens a file on its page through the "Open..." button and the open dialog.
    void OpenModel(const QString& path);
    void OpenSurface(const QString& path);

    // The lines of the panes, as the logic reads them.
    static std::vector<std::string> ModelLines();
    static std::vector<std::string> SurfaceLines();

    std::vector<ShownMessage> messages;
    std::vector<ShownFileDialog> file_dialogs;

    // The texts of the messages shown, in order; clears the record.
    QStringList TakeMessages();

  private:
    QTemporaryDir dir_;
    std::deque<std::optional<QString>> files_;
    std::deque<QMessageBox::StandardButton> answers_;
};

}  // namespace window_testing

// The main of a window test program: the program's own application object, then the tests.
#define WINDOW_TEST_MAIN(TestClass)                         \
    int main(int argc, char** argv) {                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen");        \
        ui::Application app(argc, argv);                    \
        TestClass tests;                                    \
        return QTest::qExec(&tests, argc, argv);            \
    }
