#pragma once
// TCodeNodeDialog: adds or modifies one node of a code-prefix tree (goods
// category, area, department).  A new instance for every use; accepted
// after a successful save (the tree window then reloads its tree).
//
// How to configure: the tree's CodeTreeTable (masterdata/codetree.h) for the
// rules, messages and the two fields' names and labels, and
// CodeNodeDialogTexts for the dialog's own caption and buttons.  Then
// setupAdd(parentCode) or setupModify(...) and exec().  The dialog's Tag is
// 1 (add) or 2 (modify).
//
//   CodeNodeDialogTexts t;
//   t.caption = "区域设置";
//   t.okText = "确定"; t.cancelText = "取消"; t.enterInNamePressesOk = true;

#include "masterdata/codetree.h"

#include <QDialog>

class QPushButton;

namespace qf {

class TLabeledEdit;

struct CodeNodeDialogTexts {
    QString caption;
    // A hidden number field carried with the node (the category's price).
    QString extraObjectName;
    QString extraLabel;
    QString okText = QStringLiteral("确定");
    QString cancelText = QStringLiteral("取消");
    bool enterInNamePressesOk = false;  // otherwise Enter moves to OK
};

class TCodeNodeDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add = 1, Modify = 2 };
    TCodeNodeDialog(const CodeTreeTable& table, const CodeNodeDialogTexts& texts, QWidget* parent = nullptr);

    // Add under parentCode (empty at the top); the code starts as the parent's.
    void setupAdd(const QString& parentCode);
    void setupModify(const QString& parentCode, const QString& oldCode, const QString& oldName, double extra);
    int Tag() const { return m_mode; }

    TLabeledEdit* codeEdit() const { return m_code; }
    TLabeledEdit* nameEdit() const { return m_name; }
    TLabeledEdit* extraEdit() const { return m_extra; }
    QPushButton* okButton() const { return m_ok; }

    // "确定": checks, saves, tells, closes; false when it stays open.
    bool btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool checkSpaces(TLabeledEdit* edit, const QString& message);
    CodeTreeStore store() const;

    CodeTreeTable m_table;
    CodeNodeDialogTexts m_texts;
    int m_mode = Add;
    QString m_parentCode;
    QString m_oldCode;
    QString m_oldName;
    TLabeledEdit* m_code;
    TLabeledEdit* m_name;
    TLabeledEdit* m_extra = nullptr;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_checking = false;
};

}  // namespace qf
