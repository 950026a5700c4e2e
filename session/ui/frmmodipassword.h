#pragma once
// "更改密码": the logged-in operator changes his own password.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qf {

class TfrmModiPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModiPassword(QWidget* parent = nullptr);

    QLineEdit* edOldPW;
    QLineEdit* edNewPW;
    QLineEdit* edComfPW;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
};

}  // namespace qf
