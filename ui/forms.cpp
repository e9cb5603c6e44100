/*
 * Holds the three global window pointers, builds the windows main form first and deletes them in
 * reverse, nulling each pointer so that a partial set or a repeated call can be torn down too.
 */
#include "ui/forms.h"

#include "platform/components.h"
#include "ui/main_form.h"
#include "ui/qt_components.h"
#include "ui/resize_cmp_form.h"
#include "ui/resize_sur_form.h"

TMainForm* MainForm = nullptr;
TResizeCMPForm* ResizeCMPForm = nullptr;
TResizeSurForm* ResizeSurForm = nullptr;

namespace ui {

namespace {

QtMessages g_messages;

}  // namespace

void CreateForms() {
    platform::MainWindow().messages = &g_messages;
    MainForm = new TMainForm;
    ResizeCMPForm = new TResizeCMPForm;
    ResizeSurForm = new TResizeSurForm;
}

void DestroyForms() {
    delete ResizeSurForm;
    ResizeSurForm = nullptr;
    delete ResizeCMPForm;
    ResizeCMPForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
    // Comes after the main form's destructor, which still writes to this object; it also drops the
    // pointer to g_messages.
    platform::MainWindow() = platform::Window{};
}

}  // namespace ui
