#pragma once
#include "operator/TokenState.h"

class QWidget;

namespace TokenState {

// Applies the control states to the controls under root, found by objectName (a menu
// item without a name by its caption, platform::findNamed). A name the window does
// not have is skipped; the command-table test allows that only for a control the
// table marks as coming later. Visibility of a tab page shows or hides its tab; left and width move
// and size the control; text goes to labels, edits and combo boxes (a combo box's
// text clears its selection). enabledLike is resolved after all other states. The
// grid's lines and pop-up menu (gridLineWidth, popupMenu) are left to the window,
// which owns the menu.
void applyCommands(QWidget* root, const Commands& commands);

} // namespace TokenState
