// Start-up; the window is not built yet.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaline");
    QMainWindow window;
    window.setWindowTitle("Tessaline v1.0a Beta 6");
    window.show();
    app.exec();
    return 0;
}
