#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirwen {

// Keeps data that could not be read beside its original, before anything replaces it. The
// name carries a digest of the data, so the same unreadable data is kept once however often
// it fails to load, and different data never replaces an earlier copy.
class AsideCopy {
public:
    AsideCopy() = delete;

    // ".unreadable-" and the first 16 hexadecimal digits of the data's SHA-256.
    static QString suffix(const QByteArray &data);

    // Writes `data` to `originalPath` + suffix(data) unless that file exists already; gives its path,
    // or nothing when it could not be written.
    static std::optional<QString> keepFile(const QString &originalPath, const QByteArray &data);
};

} // namespace lirwen
