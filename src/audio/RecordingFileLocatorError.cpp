#include "audio/RecordingFileLocatorError.h"

namespace lirwen {

RecordingFileLocatorError::RecordingFileLocatorError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.RecordingFileLocatorError"), static_cast<int>(kind), std::move(message))
{
}

RecordingFileLocatorError RecordingFileLocatorError::folderCreationFailed(const QString &path)
{
    return { Kind::FolderCreationFailed, QStringLiteral("The folder \"%1\" could not be created.").arg(path) };
}

} // namespace lirwen
