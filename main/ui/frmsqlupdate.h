#pragma once
// "数据库更新": runs update scripts against the open database in one
// transaction, and browses, edits and deletes the rows of an ad-hoc query.
// For full-rights operators only.

#include "main/maintenance.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace qf {

class TfrmSqlUpdate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSqlUpdate(QWidget* parent = nullptr);

    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* edSql;
    QPushButton* Button3;
    QPlainTextEdit* mmoSQL;
    QPlainTextEdit* mmoErr;
    QWidget* Panel2;
    QTableView* DBGrid1;
    QPushButton* Button4;
    QPushButton* Button5;

protected:
    // Closing hides the window; the next command shows it again.
    void closeEvent(QCloseEvent* e) override;

private:
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void cellEdited(QStandardItem* item);
    void fillGrid();

    QStandardItemModel* m_model;
    AdHocTable m_table;
    bool m_filling = false;
};

}  // namespace qf
