#pragma once
// Ending the program from inside a routine: a third wrong password, a
// cancelled start-up login, a workstation forced out by the online check.
// The program ends at once, without the normal exit's clean-up.

#include <functional>

namespace qf {

using EndProgramHook = std::function<void(int exitCode)>;

// Ends the process.  With a hook set (tests) the hook is called instead and
// EndProgram returns to its caller.
void EndProgram(int exitCode = 0);
void setEndProgramHook(EndProgramHook hook);

}  // namespace qf
