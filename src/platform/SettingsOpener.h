#pragma once

namespace lirwen {

// The desktop's settings pages a permission can send the user to.
enum class SettingsPage { Sound, Accessibility };

// Opens a page of the desktop's own settings; says whether it could, so a view can show its
// instructions instead.
class SettingsOpener {
public:
    virtual ~SettingsOpener() = default;
    virtual bool open(SettingsPage page) = 0;
};

} // namespace lirwen
