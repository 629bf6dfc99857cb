// Kestrane program entry: for now the bare main window shell.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrane"));
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
