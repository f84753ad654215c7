#pragma once

#include "platform/DisplayGraphics.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

class QObject;
class QQmlEngine;

namespace lirwen {

class Clock;
class Env;

// Before the first window: the Basic controls style (other styles ignore custom backgrounds)
// and native text rendering, the same for the program and the harness.
void prepareViewRendering();

// Why the views are to be drawn by Qt Quick's software renderer rather than with GL that the
// display could only emulate on the CPU (Mesa's emulation holds tens of megabytes more than
// the software renderer): GL forced into software by
// LIBGL_ALWAYS_SOFTWARE, or a display without hardware drawing. None leaves Qt's own choice:
// the user chose a renderer (QT_QUICK_BACKEND, QSG_RHI_BACKEND), the display draws on the
// hardware, or there is no display to ask.
std::optional<QString> softwareDrawingReason(const Env &env, const std::optional<DisplayGraphics> &display);
// After the application object, before the first window: draws every view in software when
// there is a reason to; returns that reason.
std::optional<QString> chooseViewDrawing(const Env &env);
// The log line of a reason chooseViewDrawing gave, once launching has been logged.
void logViewDrawing(const std::optional<QString> &softwareReason);

// The kit's compiled-in fonts: Inter in four weights and the symbol font.
QStringList kitFontPaths();
// Adds the fonts to the application; returns the paths that could not be loaded.
QStringList loadKitFonts(const QStringList &paths = kitFontPaths());

// A compiled-in font and the system's file it was built from.
struct KitFontFile {
    QString path; // in the binary
    QString family;
    QString systemPath;
    QByteArray sha256; // hex, of the file at build time
};
QList<KitFontFile> kitFontFiles();
// The compiled-in fonts the system does not offer as the very same file under its family:
// those the system offers already are left unread, so that their pages of the binary stay out
// of memory.
QStringList kitFontsToLoad(const QList<KitFontFile> &files = kitFontFiles());

// The program's form: a font that fails is logged in one line and the default family stands in.
void loadKitFontsOrLog();

// An engine that finds every Lirwen module by its qrc: path and whose FrameClock reads clock;
// the windows shown from then on put their texts on the accessibility bus.
void prepareViewEngine(QQmlEngine &engine, Clock &clock);

// A view (qrc:/Lirwen/<Subsystem>/<View>.qml) with its view models as initial properties.
// QML's errors, a missing view model among them, are logged and give null.
QObject *createView(QQmlEngine &engine, const QUrl &url, const QVariantMap &initialProperties);

} // namespace lirwen
