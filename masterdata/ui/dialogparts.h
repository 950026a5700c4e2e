#pragma once
// Small pieces every master-data screen shares: the row of dialog buttons,
// and a command that the rules may refuse.

#include <QString>
#include <functional>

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

// Runs a change that returns a refusal (empty when done): a refusal is shown
// with ShowInfo, a failing statement with ShowError.  True when done.
bool ApplyOrTell(QWidget* parent, const std::function<QString()>& change);

}  // namespace qf
