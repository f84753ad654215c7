#pragma once

namespace lirwen {

// The desktop's settings pages a permission can send the user to.
enum class SettingsPage { Sound, Accessibility };

// Opens a page of the desktop's own settings; says whether it could, so a view can show its
// instructions instead.
class SettingsOpener {
public:
    virtual ~SettingsOpener() = default;
    // Whether open() has something to start for the page here: a view shows its button only then.
    virtual bool canOpen(SettingsPage page) const = 0;
    virtual bool open(SettingsPage page) = 0;
};

} // namespace lirwen
