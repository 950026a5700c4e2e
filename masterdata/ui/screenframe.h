#pragma once
// How a screen sits in the main window's frame: maximised, or at its own
// fixed size, centred.  Call from the screen's first showEvent.

class QWidget;

namespace qf {

void MaximiseInFrame(QWidget* screen);
void FixedSizeInFrame(QWidget* screen);

}  // namespace qf
