#include "app/CrashEvent.h"

#include <QUuid>

namespace lirwen {

QString CrashEvent::newEventID()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace lirwen
