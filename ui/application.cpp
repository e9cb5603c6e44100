#include "ui/application.h"

#include <QLocale>
#include <clocale>
#include <utility>

#include "platform/text_to_float.h"
#include "ui/batching.h"
#include "ui/message_box.h"
#include "ui/window_fonts.h"

namespace ui {

namespace {

int g_delivery_depth = 0;
std::exception_ptr g_held_error;  // the error of a handler, waiting for its delivery to return

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    // Message boxes and file dialogs in the windows' font too.
    setFont(WindowFont());
    SetUpLocale();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    ++g_delivery_depth;
    bool result = false;
    std::exception_ptr error;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    --g_delivery_depth;
    if (g_held_error) {
        if (!error) error = g_held_error;
        g_held_error = nullptr;
    }
    // What the handler did before it ended shows before its error does.
    try {
        FlushBatches();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (error) ShowException(error);
    return result;
}

void SetUpLocale() {
    std::setlocale(LC_NUMERIC, "C");
    QString point = QLocale::system().decimalPoint();
    char separator = '.';
    if (point.size() == 1 && point[0].unicode() > ' ' && point[0].unicode() < 0x7F) {
        separator = static_cast<char>(point[0].unicode());
    }
    platform::SetDecimalSeparator(separator);
}

QString ExceptionMessage(std::exception_ptr error) {
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        // Any other type is shown with an empty message.
    }
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return QString::fromLocal8Bit(text);
}

void ShowException(std::exception_ptr error) {
    try {
        ShowMessage(
            {QMessageBox::Critical, kApplicationTitle, ExceptionMessage(error), QMessageBox::Ok});
    } catch (...) {
        // Nothing more can be shown; the program goes on.
    }
}

void RunHandler(const std::function<void()>& handler) {
    if (g_delivery_depth == 0) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        if (!g_held_error) g_held_error = std::current_exception();
    }
}

}  // namespace ui
