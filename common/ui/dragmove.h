#pragma once
// Panels that float over a screen (find panels, the goods pop-up) are moved
// by dragging a handle (their caption or frame) with the left mouse button.

class QWidget;

namespace qf {

// Dragging `handle` moves `panel` within its parent.  The mover belongs to
// the handle.  With consume, the handle's own press and move events stop
// there (a caption label); otherwise they also reach the handle (a tab bar).
void DragMovesPanel(QWidget* panel, QWidget* handle, bool consume = true);

}  // namespace qf
