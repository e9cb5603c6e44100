// The application object and the standard exception display.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

// The application title: the caption of the standard exception display.
inline constexpr char kApplicationTitle[] = "Tessaline";

// Every event is delivered through notify. An error that escapes an event handler ends that
// handler and is shown by the standard exception display; the program goes on.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Sets the decimal separator of the factor fields from the user's locale and keeps LC_NUMERIC
// at "C", which QApplication has set from the environment, so that "%f" prints '.'.
void SetUpLocale();

// The text the standard exception display shows for an error: its message, with a period added
// when the last character sorts after "."; an error that is no std::exception has no message.
QString ExceptionMessage(std::exception_ptr error);

// The standard exception display: a message box captioned "Tessaline" with an error icon, the
// message and OK.
void ShowException(std::exception_ptr error);

// Runs an event handler of ours. Qt's own frames are built without exception support, so an
// error must not unwind through them: during an event delivery it is held here and shown by
// notify as soon as the delivery returns there. Outside any delivery it goes to the caller.
void RunHandler(const std::function<void()>& handler);

}  // namespace ui
