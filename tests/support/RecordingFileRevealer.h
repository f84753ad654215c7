#pragma once

#include "platform/FileRevealer.h"

#include <QStringList>

namespace lirwen::test {

// Keeps every path it was asked to show.
class RecordingFileRevealer final : public FileRevealer {
public:
    void reveal(const QString &path) override { revealed << path; }
    QStringList revealed;
};

} // namespace lirwen::test
