#pragma once

namespace lirwen::test {

// Makes sure a window manager runs on the test display, starting openbox for this test
// process when none does; true when one runs. Windows then get focus and
// _NET_ACTIVE_WINDOW as on a desktop.
bool ensureWindowManager();

} // namespace lirwen::test
