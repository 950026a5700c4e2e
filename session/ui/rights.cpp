#include "session/ui/rights.h"

#include "common/ui/messages.h"
#include "session/currentoperator.h"

namespace qf {

bool HasRight(int rightNo, bool silent, QWidget* parent)
{
    if (operatorHasRight(rightNo))
        return true;
    if (!silent)
        ShowInfo(QStringLiteral("对不起，你没有权限操作此项！"), parent);
    return false;
}

}  // namespace qf
