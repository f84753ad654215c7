// A bare Qt Quick window: the yardstick the program's own idle memory is measured against.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { visible: true; width: 960; height: 640; title: \"Bare\" }");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
