#include "support/RecordingHttpServer.h"

#include "support/TestEnvironment.h"

#include <QHttpServerResponder>
#include <zlib.h>

namespace lirwen::test {

RecordingHttpServer::RecordingHttpServer(FakeBackend *backend)
    : m_ownBackend(backend ? nullptr : std::make_unique<FakeBackend>())
    , m_backend(backend ? backend : m_ownBackend.get())
{
    m_backend->setFallbackHandler([this](const RecordedRequest &request, QHttpServerResponder &&responder) {
        m_requests.append(request);
        FakeBackend::respond(FakeReply::rawJson("{}", m_status), std::move(responder));
    });
}

QUrl RecordingHttpServer::baseURL() const
{
    return QUrl(m_backend->baseURL());
}

bool RecordingHttpServer::waitForRequests(qsizetype count, int timeoutMs) const
{
    return waitUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

QByteArray inflate(const QByteArray &compressed)
{
    z_stream stream {};
    // 32 added to the window bits: detect the zlib or gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = ::inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace lirwen::test
