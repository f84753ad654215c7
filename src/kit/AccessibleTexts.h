#pragma once

class QQuickItem;

namespace lirwen {

// Puts what the views show on the accessibility bus as a screen reader expects it: every text
// element is static text named by its text (a role the view gave, a heading say, stays), and
// an item that is not visible, with everything under it, is left out of the tree. Follows the
// items as views come and go and as texts and visibility change. GUI thread.
namespace AccessibleTexts {

// Every window of Qt Quick shown from now on; more calls change nothing.
void installForAllWindows();
// The items under `root` (a window's content item), from now on.
void expose(QQuickItem *root);

} // namespace AccessibleTexts

} // namespace lirwen
