// The start routine: the application object, its three windows and the message loop.
#include <memory>

#include "ui/application.h"
#include "ui/forms.h"
#include "ui/main_form.h"

int main(int argc, char** argv) {
    std::unique_ptr<ui::Application> app;
    try {
        app = std::make_unique<ui::Application>(argc, argv);
    } catch (...) {
        return 0;  // without the application object nothing can be shown
    }
    try {
        ui::CreateForms();
        MainForm->show();
        app->exec();
    } catch (...) {
        ui::ShowException(std::current_exception());
    }
    ui::DestroyForms();
    return 0;
}
