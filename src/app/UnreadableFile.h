#pragma once

#include <QString>

namespace lirwen {

// A stored file that could not be read is kept for inspection, never written over.
class UnreadableFile {
public:
    UnreadableFile() = delete;

    // Renames `path` to "<path>.unreadable" (or "-2", "-3", ... beside earlier ones); the new
    // path, or empty when the rename failed.
    static QString moveAside(const QString &path);
};

} // namespace lirwen
