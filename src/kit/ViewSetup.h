#pragma once

#include <QStringList>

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

// An engine that finds every Lirwen module by its qrc: path and whose FrameClock reads clock.
void prepareViewEngine(QQmlEngine &engine, Clock &clock);

} // namespace lirwen
