#include "platform/xdg/XdgAutostartLoginItem.h"

#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace lirwen {

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartFolder, QString executable)
    : m_folder(std::move(autostartFolder))
    , m_executable(std::move(executable))
{
}

QString XdgAutostartLoginItem::entryPath() const
{
    return m_folder + QStringLiteral("/pelko.desktop");
}

bool XdgAutostartLoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return !isHidden(file.readAll());
}

bool XdgAutostartLoginItem::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (enabled) {
        const StoredFile::WriteResult result
            = StoredFile::write(path, entry(m_executable), StoredFile::Access::Default);
        if (!result.ok) {
            Log::error("setEnabled(_:)", QStringLiteral("Failed to write the autostart entry"), LogCategory::settings,
                { { QStringLiteral("error"), result.error } });
        }
        return result.ok;
    }
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.remove()) {
        Log::error("setEnabled(_:)", QStringLiteral("Failed to remove the autostart entry"), LogCategory::settings,
            { { QStringLiteral("error"), file.errorString() } });
        return false;
    }
    return true;
}

QString XdgAutostartLoginItem::quotedExecArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    quoted = u'"' + quoted + u'"';
    // The string escapes apply before the quoting when the entry is read.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QByteArray XdgAutostartLoginItem::entry(const QString &executable)
{
    const QStringList lines { QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
        QStringLiteral("Name=Pelko"), QStringLiteral("Exec=") + quotedExecArgument(executable),
        QStringLiteral("X-GNOME-Autostart-enabled=true") };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

bool XdgAutostartLoginItem::isHidden(const QByteArray &entry)
{
    bool inMainGroup = false;
    for (const QByteArray &raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == "Hidden")
            return line.mid(equals + 1).trimmed() == "true";
    }
    return false;
}

} // namespace lirwen
