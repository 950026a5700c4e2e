/*
 * Builds the shared OK/Cancel row: both buttons are created on owner, named, and placed after a
 * stretch, so they sit at the right of a new row appended to layout.
 */
#include "masterdata/ui/dialogparts.h"


#include <QBoxLayout>
#include <QPushButton>

namespace qf {

DialogButtons AddDialogButtons(QBoxLayout* layout, QWidget* owner, const QString& okName, const QString& okText,
                               const QString& cancelName, const QString& cancelText)
{
    auto* row = new QHBoxLayout;
    DialogButtons b{new QPushButton(okText, owner), new QPushButton(cancelText, owner)};
    b.ok->setObjectName(okName);
    b.cancel->setObjectName(cancelName);
    // Auto-default is off, so Enter in an edit presses neither button.
    b.ok->setAutoDefault(false);
    b.cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    layout->addLayout(row);
    return b;
}

}  // namespace qf
