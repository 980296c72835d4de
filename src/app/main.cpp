#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zudere IDE"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zudere IDE"));
    window.resize(870, 640);
    window.show();
    return app.exec();
}
