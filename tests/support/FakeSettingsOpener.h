#pragma once

#include "platform/SettingsOpener.h"

#include <QList>

namespace lirwen::test {

// Keeps the pages asked for; answers `opens`, to canOpen too.
class FakeSettingsOpener final : public SettingsOpener {
public:
    bool opens = true;
    QList<SettingsPage> opened;

    bool canOpen(SettingsPage) const override { return opens; }

    bool open(SettingsPage page) override
    {
        opened.append(page);
        return opens;
    }
};

} // namespace lirwen::test
