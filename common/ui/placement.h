#pragma once
// Where top-level windows appear.  Dialogs without a visible owner (the
// login dialog, a message about the settings shown before any window) are
// centred on the screen explicitly: left to the window system they may
// open in the top left corner, and Qt centres a dialog on its parent even
// when that parent has never been shown.

class QWidget;

namespace qf {

// Centres the window in the available area of the screen under the mouse
// (the primary screen when there is none); a window larger than the area
// keeps its top left corner inside it.
void CentreOnScreen(QWidget* window);
// True when the window has an owner that is on screen.
bool HasVisibleOwner(const QWidget* window);
// Centres the window on its owner's top-level window, kept inside that
// window's screen; a resizable window larger than the owner is first made
// to fit it.  Without an owner on screen it is centred on the screen.
void CentreOnOwner(QWidget* window);
// From now on every dialog (previews and messages included) that opens
// without a place of its own is centred on its owner, never pushed to the
// top edge of the screen because it is taller than the owner.
void CentreDialogsOnOwner();

}  // namespace qf
