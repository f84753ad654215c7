#pragma once

#include "platform/FileRevealer.h"

namespace lirwen {

// org.freedesktop.FileManager1.ShowItems on the session bus, answered later; without a file manager there,
// the file's folder is opened; when neither works, a log line.
class DesktopFileRevealer final : public FileRevealer {
public:
    void reveal(const QString &path) override;
};

} // namespace lirwen
