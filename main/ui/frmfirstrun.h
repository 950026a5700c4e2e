#pragma once
// "初次使用设置": the short set-up of a new database, offered after the
// login of an operator with full rights while the firm has no name
// (main/firstrun.h).  Everything can be skipped ("跳过", Esc) and changed
// later in "单据抬头设置", "仓库设置" and "支出科目设置".  The built-in
// operator t01 is also asked to change his initial password.

#include "app/db.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qf {

class TfrmFirstRun : public QDialog {
    Q_OBJECT
public:
    // askPassword: the password part is shown (for t01).
    TfrmFirstRun(const Db& db, bool askPassword, QWidget* parent = nullptr);

    QLineEdit* edCName;
    QLineEdit* edJianName;
    QLineEdit* edTell;
    QLineEdit* edEMail;
    QLineEdit* edAddress;
    QLineEdit* edLogo;
    QPushButton* btnLogo;
    QLineEdit* ledStockName;
    QCheckBox* chkSubjects;
    QGroupBox* grpPassword;
    QLineEdit* edOldPW;
    QLineEdit* edNewPW;
    QLineEdit* edComfPW;
    QPushButton* btnOK;
    QPushButton* btnSkip;

private:
    void btnOKClick();
    void btnLogoClick();

    Db m_db;
};

}  // namespace qf
