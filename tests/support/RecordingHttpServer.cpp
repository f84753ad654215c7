#include "support/RecordingHttpServer.h"

#include "support/TestEnvironment.h"

#include <QHttpServerResponder>
#include <zlib.h>

namespace lirwen::test {

RecordingHttpServer::RecordingHttpServer()
{
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        Request recorded;
        recorded.path = request.url().path();
        for (const auto &[name, value] : request.headers())
            recorded.headers.insert(name.toLower(), value);
        recorded.body = request.body();
        m_requests.append(recorded);
        responder.write(
            QByteArrayLiteral("{}"), QByteArrayLiteral("application/json"), QHttpServerResponder::StatusCode(m_status));
    });
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl RecordingHttpServer::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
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
