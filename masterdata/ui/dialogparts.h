#pragma once
// Small pieces every master-data screen shares: the row of dialog buttons.
// (A command that the rules may refuse runs through RunRefusable,
// common/ui/messages.h.)

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace qf {

struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
};
// Adds the two buttons at the right of a new row of layout; Enter does not
// press them unless they have the focus.
DialogButtons AddDialogButtons(QBoxLayout* layout, QWidget* owner, const QString& okName, const QString& okText,
                               const QString& cancelName, const QString& cancelText);

}  // namespace qf
