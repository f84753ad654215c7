#include "platform/NotificationCenter.h"

namespace lirwen {

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    emit posted(name, userInfo);
}

} // namespace lirwen
