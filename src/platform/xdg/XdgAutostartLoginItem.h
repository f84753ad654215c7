#pragma once

#include "platform/LoginItem.h"

#include <QByteArray>
#include <QString>

namespace lirwen {

// Opening at login through the desktop's autostart folder: "pelko.desktop" there, unless it
// says Hidden=true, means on. Turning it on writes our own entry over whatever was there.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `executable` is the program the entry starts.
    XdgAutostartLoginItem(QString autostartFolder, QString executable);

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    QString entryPath() const;
    // The whole entry, its Exec line quoted by the desktop-entry rules.
    static QByteArray entry(const QString &executable);
    // One argument of an Exec line: always quoted, with the characters the rules reserve
    // escaped and "%" doubled, then escaped again as a string value.
    static QString quotedExecArgument(const QString &argument);
    // Whether the text of an entry hides it (Hidden=true in its [Desktop Entry] group).
    static bool isHidden(const QByteArray &entry);

private:
    QString m_folder;
    QString m_executable;
};

} // namespace lirwen
