// The floor of a start to a main window: a Qt application that shows an
// empty main window and, as the program does under KESTRANE_TEST_QUIT_AFTER_MS,
// closes it on the first turn of its event loop and ends.
//
//   bench_minimal_window
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(1, &window, &QMainWindow::close);
    return QApplication::exec();
}
