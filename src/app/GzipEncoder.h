#pragma once

#include <QByteArray>

namespace lirwen {

// zlib's deflate in the gzip wrapper, the "Content-Encoding: gzip" both reporting services
// accept on their public upload endpoints.
class GzipEncoder {
public:
    GzipEncoder() = delete;

    // Empty only when zlib fails, which for an in-memory buffer means it ran out of memory.
    static QByteArray encode(const QByteArray &data);
};

} // namespace lirwen
