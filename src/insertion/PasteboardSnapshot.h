#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace lirwen {

class Pasteboard;

// Every item of a pasteboard with the bytes of each of its types, saved before the program
// writes its own content and written back afterwards.
using PasteboardSnapshot = QList<QMap<QString, QByteArray>>;

// Reads every type of every item (lazily provided data is asked for now); items without any
// readable bytes are left out. Never fails.
PasteboardSnapshot savePasteboard(const Pasteboard &pasteboard);
// Clears the pasteboard, then writes the saved items back in one write, in their order.
void restorePasteboard(const PasteboardSnapshot &snapshot, Pasteboard &pasteboard);

} // namespace lirwen
