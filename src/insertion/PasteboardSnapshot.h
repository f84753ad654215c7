#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>

namespace lirwen {

class Clock;
class Pasteboard;

// Every item of a pasteboard with the bytes of each of its types, saved before the program
// writes its own content and written back afterwards.
using PasteboardSnapshot = QList<QMap<QString, QByteArray>>;

// Limits of a save, against an owner that never answers or offers huge data.
namespace PasteboardSaveLimits {
// With a clock: a type unanswered after this long ends the save; what was read is kept.
inline constexpr std::chrono::milliseconds unansweredType { 1000 };
inline constexpr qint64 maximumBytes = qint64(64) << 20; // types beyond it are left out
} // namespace PasteboardSaveLimits

// Reads every type of every item (lazily provided data is asked for now); items without any
// readable bytes are left out. Never fails; what the limits leave out is logged.
PasteboardSnapshot savePasteboard(const Pasteboard &pasteboard, const Clock *clock = nullptr);
// Clears the pasteboard, then writes the saved items back in one write, in their order.
void restorePasteboard(const PasteboardSnapshot &snapshot, Pasteboard &pasteboard);

} // namespace lirwen
