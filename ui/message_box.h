// Modal message boxes, behind a seam through which tests see and answer them.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace ui {

struct MessageRequest {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers a message box in place of the user.
using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest&)>;

// Shows the box modally over the active window and returns the button pressed.
QMessageBox::StandardButton ShowMessage(const MessageRequest& request);

// Installs a hook; an empty one brings back the real boxes.
void SetMessageHook(MessageHook hook);

}  // namespace ui
