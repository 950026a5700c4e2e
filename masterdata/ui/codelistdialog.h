#pragma once
// TCodeListDialog: the edit dialog of a code list (warehouses, expense
// subjects, fixed assets, process steps).  A new instance for every use; its
// caption is its mode: the table's modifyCaption modifies, any other adds.
//
// How to configure: the list's CodeListTable (masterdata/codelist.h) makes
// one labelled edit per field (objectName, label, length; hidden fields are
// kept but not shown; numbers and dates are checked when left).  Derive to
// change how a stored value is shown (valueText) or what happens after a
// successful add (stayOpenAfterAdd: cleared and ready for the next row).

#include "masterdata/codelist.h"

#include <QDialog>
#include <QSqlRecord>
#include <vector>

class QPushButton;

namespace qf {

class TLabeledEdit;

class TCodeListDialog : public QDialog {
    Q_OBJECT
public:
    TCodeListDialog(const CodeListTable& table, const QString& caption, QWidget* parent = nullptr);

    bool isModify() const;
    // Fills the fields from a row and remembers its key and name as the old ones.
    void setRecord(const QSqlRecord& row);
    // The edit of a field (nullptr for a memo field: widget()).
    TLabeledEdit* field(const QString& column) const;
    QWidget* widget(const QString& column) const;
    QString fieldText(int index) const;
    void setFieldText(int index, const QString& text);
    QPushButton* okButton() const { return m_ok; }
    void setStayOpenAfterAdd(bool on) { m_stayOpenAfterAdd = on; }

    // "确定": checks and saves; true when saved.
    bool btnOKClick();

signals:
    // A row was saved (the list reloads; with stayOpenAfterAdd the dialog stays).
    void saved();

protected:
    virtual QString valueText(const CodeListField& f, const QVariant& value) const;
    void showEvent(QShowEvent* e) override;
    const CodeListTable& table() const { return m_table; }

private:
    QVariantMap values() const;
    bool checkField(int index);

    CodeListTable m_table;
    std::vector<QWidget*> m_widgets;
    QString m_oldKey;
    QString m_oldName;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_stayOpenAfterAdd = false;
};

}  // namespace qf
