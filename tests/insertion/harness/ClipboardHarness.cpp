// Writes to the desktop clipboard through QtPasteboard on request and reports what it sees,
// so a test can check the result with other X11 clients. Commands arrive one a line on stdin:
//   write        puts text, HTML, a custom-data container and the concealed marker on it
//   count        prints the change count
//   clear        empties the clipboard and prints the change count
//   read         prints the types and the text the clipboard offers now
//   quit
#include "insertion/WebCustomData.h"
#include "platform/x11/QtPasteboard.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    lirwen::QtPasteboard pasteboard;
    QTextStream out(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        const QStringList commands = QString::fromUtf8(buffer, n).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &command : commands) {
            if (command == u"write") {
                lirwen::PasteboardItem item;
                item.set(lirwen::PasteboardType::string, QByteArrayLiteral("Hello from Pelko"));
                item.set(lirwen::PasteboardType::html, QByteArrayLiteral("<b>Hello</b>"));
                item.set(lirwen::PasteboardType::webCustomData,
                    lirwen::makeWebCustomData({ { QStringLiteral("slack/texty"), QStringLiteral("{\"ops\":[]}") } }));
                item.set(lirwen::PasteboardType::concealed, {});
                pasteboard.clearContents();
                pasteboard.writeItems({ item });
                out << "written " << pasteboard.changeCount() << Qt::endl;
            } else if (command == u"clear") {
                pasteboard.clearContents();
                out << "count " << pasteboard.changeCount() << Qt::endl;
            } else if (command == u"count") {
                out << "count " << pasteboard.changeCount() << Qt::endl;
            } else if (command == u"read") {
                const auto types = pasteboard.itemTypes();
                out << "types " << (types.isEmpty() ? QString() : types.first().join(QLatin1Char(','))) << Qt::endl;
                out << "text " << pasteboard.string().value_or(QStringLiteral("<none>")) << Qt::endl;
            } else if (command == u"quit") {
                app.quit();
            }
        }
    });
    out << "ready" << Qt::endl;
    return app.exec();
}
