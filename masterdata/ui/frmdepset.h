#pragma once
// TfrmDepSet "部门设置": adds or modifies a department (the node dialog of
// the employee window).

#include "masterdata/ui/codenodedialog.h"

namespace qf {

class TfrmDepSet : public TCodeNodeDialog {
    Q_OBJECT
public:
    explicit TfrmDepSet(QWidget* parent = nullptr);
    static CodeNodeDialogTexts texts();
};

}  // namespace qf
