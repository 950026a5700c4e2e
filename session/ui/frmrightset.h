#pragma once
// "用户权限设置": ticks the rights of one general operator, one page per
// right group; labOperator names the operator above the pages.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qf {

class TfrmRightSet : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRightSet(const QString& uno, QWidget* parent = nullptr);

    QPushButton* btnSave;
    QPushButton* btnCancel;
    QLabel* labOperator;       // "操作员：" number and name
    QTabWidget* pconRight;
    QListWidget* chkl[3];      // chkl1, chkl2, chkl3
    QCheckBox* chkAll[3];      // CheckBox5, CheckBox6, CheckBox7

    const QString& operatorNo() const { return m_uno; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    void btnSaveClick();

    QString m_uno;
};

}  // namespace qf
