#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace lirwen::test {

// One part of a multipart/form-data body.
struct MultipartPart {
    QByteArray name;
    std::optional<QByteArray> fileName;
    std::optional<QByteArray> contentType;
    QByteArray value;
};

// A strict reader of multipart/form-data, written apart from the client's writer so tests
// check the wire format, not the code that made it. Empty on any framing fault.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &body, const QByteArray &boundary);
// The boundary parameter of a Content-Type header.
std::optional<QByteArray> multipartBoundary(const QByteArray &contentType);

} // namespace lirwen::test
