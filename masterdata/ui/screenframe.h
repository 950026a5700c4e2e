#pragma once
// How a screen sits in the main window's frame: maximised, or at its own
// fixed size, centred.  Call from the screen's first showEvent.

class QWidget;

namespace qf {

void MaximiseInFrame(QWidget* screen);
void FixedSizeInFrame(QWidget* screen);
// True when the screen is the active window of the frame (or has no frame):
// only then may it take the focus, which would otherwise activate it.
bool IsActiveInFrame(const QWidget* screen);

}  // namespace qf
