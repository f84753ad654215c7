#include "platform/SerialQueue.h"

#include <QSemaphore>

namespace lirwen {

SerialQueue::SerialQueue(const QString &typeName)
    : m_label(QStringLiteral("lirwen.") + typeName)
    , m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(m_label);
    m_context->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

SerialQueue::~SerialQueue()
{
    waitForIdle();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void SerialQueue::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

void SerialQueue::waitForIdle()
{
    if (isCurrent())
        return;
    QSemaphore finished;
    post([&finished] { finished.release(); });
    finished.acquire();
}

} // namespace lirwen
