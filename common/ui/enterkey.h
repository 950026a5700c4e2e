#pragma once
// Enter moves to the next control, as Tab does, in every form that asks for
// it.  Exceptions: multi-line edits (Enter starts a new line), cell editors
// of grids (Enter ends the edit), buttons (Enter presses them) and any
// widget the form marks with KeepEnterKey (it handles Enter itself, e.g. a
// field whose Enter runs a query or presses "确定").

class QWidget;

namespace qf {

void EnterMovesFocus(QWidget* form);
// The widget (and everything inside it) gets Enter as usual.
void KeepEnterKey(QWidget* widget, bool keep = true);

}  // namespace qf
