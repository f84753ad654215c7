#include "platform/PasswdUserName.h"

#include <QByteArray>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace lirwen {

QString PasswdUserName::fullUserName() const
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(suggested > 0 ? suggested : 16384));
    passwd entry {};
    passwd *found = nullptr;
    for (;;) {
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !entry.pw_gecos)
            return {};
        return fromGecos(QByteArray(entry.pw_gecos));
    }
}

QString PasswdUserName::fromGecos(const QByteArray &gecos)
{
    const QString name = QString::fromUtf8(gecos.left(gecos.indexOf(',') < 0 ? gecos.size() : gecos.indexOf(',')));
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return name.trimmed();
}

} // namespace lirwen
