/*
 * Keeps the session's optional-modules switch in a function-local static, which
 * LoadOptionalModules sets from SysSet.ShowModules.
 */
#include "common/optionalmodules.h"

namespace qf {

bool& OptionalModulesShown()
{
    static bool shown = false;
    return shown;
}

void LoadOptionalModules(const Db& db)
{
    // Only the value 1 turns the modules on; any other value, or an empty result read as 0, leaves
    // them off.
    OptionalModulesShown() = db.scalar(QStringLiteral("select ShowModules from SysSet")).toInt() == 1;
}

}  // namespace qf
