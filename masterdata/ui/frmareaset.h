#pragma once
// TfrmAreaSet "区域设置": adds or modifies an area (the node dialog of the
// company window).

#include "masterdata/ui/codenodedialog.h"

namespace qf {

class TfrmAreaSet : public TCodeNodeDialog {
    Q_OBJECT
public:
    explicit TfrmAreaSet(QWidget* parent = nullptr);
    static CodeNodeDialogTexts texts();
};

}  // namespace qf
