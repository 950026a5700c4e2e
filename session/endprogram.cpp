/*
 * Ends the process at once after disconnecting the data module and flushing every C stream, unless
 * a hook takes the exit code instead.
 */
#include "session/endprogram.h"

#include "app/datamodule.h"

#include <cstdio>
#include <cstdlib>

namespace qf {

namespace {
EndProgramHook& hook()
{
    static EndProgramHook h;
    return h;
}
}  // namespace

void setEndProgramHook(EndProgramHook h)
{
    hook() = std::move(h);
}

void EndProgram(int exitCode)
{
    if (hook()) {
        hook()(exitCode);
        return;
    }
    DM().Disconnect();
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors.
    std::_Exit(exitCode);
}

}  // namespace qf
