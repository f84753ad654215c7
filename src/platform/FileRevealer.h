#pragma once

#include <QString>

namespace lirwen {

// Shows a file selected in the desktop's file manager.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    virtual void reveal(const QString &path) = 0;
};

} // namespace lirwen
