#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// The recordings folder could not be made.
class RecordingFileLocatorError : public ComponentError {
public:
    enum class Kind { FolderCreationFailed };

    static RecordingFileLocatorError folderCreationFailed(const QString &path);
    Kind kind() const { return static_cast<Kind>(code()); }

private:
    RecordingFileLocatorError(Kind kind, QString message);
};

} // namespace lirwen
