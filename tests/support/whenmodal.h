#pragma once
// Widget tests: acting on a modal dialog that a click is about to open (and
// wait on) without showing it to anyone.

#include <functional>

class QWidget;

namespace qftest {

// Runs fn on the next modal dialog once it is shown.
void whenModal(std::function<void(QWidget* dialog)> fn);

}  // namespace qftest
