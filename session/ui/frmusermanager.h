#pragma once
// "用戶管理": add, change and delete operators and their level; opens the
// rights window for a general operator.

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qf {

class Db;
class TfrmRightSet;

class TfrmUserManager : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUserManager(QWidget* parent = nullptr);

    // 0 nothing pending, 1 an addition or change is being edited.
    int Tag = 999;

    QGroupBox* groTop;
    QPushButton* btnReturn;
    QPushButton* btnNew;
    QPushButton* btnModify;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnPrint;
    QTreeWidget* tvwUsers;
    QGroupBox* AddBox;
    QComboBox* cboEmployeeNO;
    QComboBox* cboEmployeeName;
    QLineEdit* edPassword;
    QLineEdit* edConfirmPWD;
    QGroupBox* rgpUserLevel;
    QButtonGroup* levelButtons;
    QPlainTextEdit* memRemark;
    QPushButton* btnRightSet;
    QPointer<TfrmRightSet> rightSet;

    // The level chosen in rgpUserLevel.
    int level() const;
    void setLevel(int level);

    // The employee lists read again (the command run while the window is
    // open, e.g. after new employees were added); what is typed stays.
    void refreshEmployees();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void loadEmployees(const Db& db);
    void TreeViewOnClick(QTreeWidgetItem* item);
    void btnClick();
    void btnNewClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnRightSetClick();
    void rgpUserLevelClick();
    void syncEmployeeCombo(QComboBox* chosen, QComboBox* other);
    void setEditing(bool on);
    void clearPasswords();
    QString number() const;

    bool m_adding = false;
    bool m_modifying = false;
    bool m_syncing = false;
    QTreeWidgetItem* m_root = nullptr;
};

}  // namespace qf
