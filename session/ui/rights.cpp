/*
 * HasRight asks operatorHasRight and, unless silent, shows a refusal; ExportWithRight starts the
 * export only after that check passes.
 */
#include "session/ui/rights.h"

#include "common/ui/export.h"
#include "common/ui/messages.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"

namespace qf {

bool HasRight(int rightNo, bool silent, QWidget* parent)
{
    if (operatorHasRight(rightNo))
        return true;
    if (!silent)
        ShowInfo(QStringLiteral("对不起，你没有权限操作此项！"), parent);
    return false;
}

bool ExportWithRight(QWidget* parent, const ExportSheet& sheet, const ExportMessages& messages)
{
    // The && stops here when the right is missing, so nothing is exported.
    return HasRight(Right::ExportImport, false, parent) && ExportToExcel(parent, sheet, messages);
}

}  // namespace qf
