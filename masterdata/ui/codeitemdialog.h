#pragma once
// TCodeItemDialog: the add / modify / find dialog of the members of a tree
// window - goods (TfrmGoods), companies (TfrmCompanySet), employees
// (TfrmEmpSet).  Modal, hidden on close and reused.
//
// What it does for every such dialog: one tab whose text tells the mode, a
// column of labelled fields, "确定[&O]" (btnSave) and "取消[&C]" (btnCancel),
// Enter moving to the next control, the focus on the first field when
// shown, clearing every field, fields that only some modes show.
//
// How to configure: derive; set the three tab texts; add the fields in
// order with addEdit() / addCodeName() / addCombo() / addMemo() (each returns
// the widget, named by its objectName); implement btnSaveClick() for the
// three modes.  "取消[&C]" clears every field, sets the mode to Idle and
// closes.  Open it with open(mode): the fields are cleared first unless the
// caller fills them afterwards (modify).  Typed work in add or modify mode
// is guarded (common/ui/unsavedwork.h): Esc and the close button ask first;
// "取消[&C]" gives it up as asked.

#include "common/ui/unsavedwork.h"
#include "masterdata/ui/codetreewindow.h"

#include <QDialog>
#include <QSqlRecord>
#include <QString>
#include <vector>

class QComboBox;
class QVBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qf {

class TLabeledEdit;
class TCodeNameField;
struct CodeNameSource;

class TCodeItemDialog : public QDialog, public UnsavedWork {
    Q_OBJECT
public:
    enum Mode { Idle = 0, Add = 1, Modify = 2, Find = 3 };
    explicit TCodeItemDialog(QWidget* parent = nullptr);

    void setTabTexts(const QString& add, const QString& modify, const QString& find);
    // Sets the mode and the tab text and shows or hides the mode's fields.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void clearFields();

    QPushButton* btnSave() const { return m_save; }
    QPushButton* btnCancel() const { return m_cancel; }

    // "确定[&O]": saves or finds; true when it did.
    virtual bool btnSaveClick() = 0;
    // "取消[&C]".
    void btnCancelClick();

    // The tree window's commands open the dialog through these: every field
    // cleared, the mode set, the lists refilled (fillLists), then the node
    // selected in the tree (setNode, add mode, not for the root) or the
    // list's current row (setRecord, modify mode), and the dialog run.
    void openAdd(const QString& nodeCode, const QString& nodeName);
    void openModify(const QSqlRecord& row);
    // The same without running it (the caller shows it).
    void prepareAdd(const QString& nodeCode, const QString& nodeName);
    void prepareModify(const QSqlRecord& row);
    void openFind();
    virtual void fillLists() {}
    virtual void setNode(const QString& code, const QString& name) {}
    virtual void setRecord(const QSqlRecord& row) {}

    // A save refused: the message (ShowInfo, or ShowWarning) and the focus on
    // the field of that objectName, its text selected.  Returns false.
    bool refuse(const QString& message, const QString& field = {}, bool warning = false);
    static void focusSelect(TLabeledEdit* edit);
    // The end of a find: runs the query (hourglass; a failure shown with
    // ShowError); no rows: "没有找到记录！" and the dialog stays; rows: the
    // window lists them, keeping the query, and the dialog closes.
    bool showFound(TCodeTreeWindow* window, const TCodeTreeWindow::MemberQuery& query);

signals:
    // The mode went back to Idle ("取消[&C]" or closed).
    void cancelled();

protected:
    TLabeledEdit* addEdit(const QString& objectName, const QString& label, int maxLength);
    TCodeNameField* addCodeName(const QString& objectName, const QString& label, const CodeNameSource& source);
    QComboBox* addCombo(const QString& objectName, const QString& label, const QStringList& items);
    QPlainTextEdit* addMemo(const QString& objectName, const QString& label, int maxLength);
    // A field kept in the dialog but never shown (carried values).
    void setHiddenField(QWidget* field);
    // A field shown in every mode but Find.
    void setHiddenInFind(QWidget* field);
    // The label of a field (to show or hide it with its field).
    void setFieldVisible(QWidget* field, bool visible);
    QWidget* firstField() const;

    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    struct Field {
        QWidget* widget;  // the field
        QWidget* row;     // what is shown or hidden with it
        QLabel* label;
        bool hidden = false;
        bool hiddenInFind = false;
    };
    void addRow(QWidget* field, QWidget* row, QLabel* label);
    QWidget* labelledRow(QWidget* field, const QString& label);
    Field* fieldOf(QWidget* w);
    void alignLabels();

    Mode m_mode = Idle;
    QString m_tabAdd, m_tabModify, m_tabFind;
    QTabWidget* m_tabs;
    QVBoxLayout* m_form;
    std::vector<Field> m_fields;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

}  // namespace qf
