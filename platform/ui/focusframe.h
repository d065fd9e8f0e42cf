#pragma once

namespace ui {

// Every control shows where the keys go. The style marks most of them; a few it leaves
// unseen: a grid or list with no entry current (browsing, empty) shows its focus only on a
// current entry, a scroll area taking the focus itself shows none, and a default button's
// frame is the focus frame too. These get a frame round their edge while they have the focus,
// drawn over what they paint, once for the whole program. Installing it twice changes nothing.
void installFocusMarks();

} // namespace ui
