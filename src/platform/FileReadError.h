#pragma once

#include "platform/ComponentError.h"

#include <QByteArray>
#include <QString>

namespace lirwen {

// A file that could not be read; the message is the system's own text ("Permission denied").
class FileReadError : public ComponentError {
public:
    explicit FileReadError(const QString &systemText);

    // The whole content of the file, or this error.
    static QByteArray readWholeFile(const QString &path);
};

} // namespace lirwen
