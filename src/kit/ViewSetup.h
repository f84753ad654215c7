#pragma once

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QObject;
class QQmlEngine;

namespace lirwen {

class Clock;

// Before the first window: the Basic controls style (other styles ignore custom backgrounds)
// and native text rendering, the same for the program and the harness.
void prepareViewRendering();

// The kit's compiled-in fonts: Inter in four weights and the symbol font.
QStringList kitFontPaths();
// Adds the fonts to the application; returns the paths that could not be loaded.
QStringList loadKitFonts(const QStringList &paths = kitFontPaths());

// The program's form: a font that fails is logged in one line and the default family stands in.
void loadKitFontsOrLog();

// An engine that finds every Lirwen module by its qrc: path and whose FrameClock reads clock;
// the windows shown from then on put their texts on the accessibility bus.
void prepareViewEngine(QQmlEngine &engine, Clock &clock);

// A view (qrc:/Lirwen/<Subsystem>/<View>.qml) with its view models as initial properties.
// QML's errors, a missing view model among them, are logged and give null.
QObject *createView(QQmlEngine &engine, const QUrl &url, const QVariantMap &initialProperties);

} // namespace lirwen
