/*
 * Sends each message request to the installed hook, or shows a real modal box when the hook is
 * empty.
 */
#include "ui/message_box.h"

#include <QApplication>

namespace ui {

namespace {

MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}

}  // namespace

QMessageBox::StandardButton ShowMessage(const MessageRequest& request) {
    if (Hook()) return Hook()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons,
                    QApplication::activeWindow());
    // exec() returns the pressed standard button as an int, so the cast recovers the enum value.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

}  // namespace ui
