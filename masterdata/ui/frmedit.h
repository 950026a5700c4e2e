#pragma once
// TfrmEdit "产品类别管理": adds or modifies a goods category (the node dialog
// of the goods window, with the hidden price the category carries).

#include "masterdata/ui/codenodedialog.h"

namespace qf {

class TfrmEdit : public TCodeNodeDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* parent = nullptr);
    static CodeNodeDialogTexts texts();
};

}  // namespace qf
