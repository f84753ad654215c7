#include "history/InParts.h"

#include <QThread>

namespace lirwen {

QThreadPool &historyWorkers()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        pool.setObjectName(QStringLiteral("lirwen.history.workers"));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace lirwen
