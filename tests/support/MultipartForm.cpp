#include "support/MultipartForm.h"

namespace lirwen::test {

std::optional<QByteArray> multipartBoundary(const QByteArray &contentType)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    if (!contentType.startsWith(prefix))
        return std::nullopt;
    return contentType.mid(prefix.size());
}

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    const QByteArray delimiter = "--" + boundary;
    const QByteArray closing = "\r\n" + delimiter + "--\r\n";
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith(closing))
        return std::nullopt;
    QList<MultipartPart> parts;
    qsizetype pos = delimiter.size() + 2;
    const qsizetype end = body.size() - closing.size();
    while (pos <= end) {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return std::nullopt;
        MultipartPart part;
        for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.endsWith('\r') ? line.chopped(1) : line;
            if (header.startsWith("Content-Disposition: form-data; ")) {
                for (const QByteArray &param : header.mid(32).split(';')) {
                    const QByteArray p = param.trimmed();
                    if (p.startsWith("name=\"") && p.endsWith('"'))
                        part.name = p.mid(6).chopped(1);
                    else if (p.startsWith("filename=\"") && p.endsWith('"'))
                        part.fileName = p.mid(10).chopped(1);
                    else
                        return std::nullopt;
                }
            } else if (header.startsWith("Content-Type: ")) {
                part.contentType = header.mid(14);
            } else {
                return std::nullopt;
            }
        }
        const qsizetype valueStart = headersEnd + 4;
        qsizetype next = body.indexOf("\r\n" + delimiter + "\r\n", valueStart);
        if (next < 0 || next > end)
            next = end;
        part.value = body.mid(valueStart, next - valueStart);
        parts.append(part);
        pos = next + 2 + delimiter.size() + 2;
        if (next == end)
            break;
    }
    return parts;
}

} // namespace lirwen::test
