#pragma once
// TPickerDialog: a modal picker that returns one record - the goods picker
// (TfrmGoodsQry), the stock picker (TfrmGoodsStockQry), the company picker
// (TfrmCompanyQry), the employee picker (TfrmSelectEmp).  Kept between
// uses; its list is refreshed every time it is shown.
//
// What it does: an optional category field (code or name, resolved when
// left), an optional search text, "查询" (btnQry), the grid DBGrid1; Enter in
// the category moves on, Enter in the text runs the query; with both empty
// it asks first (askAll); a double click on a row ends the dialog with
// Accepted and selectedRecord() is that row.
//
// How to configure: PickerTexts (caption, the fields' names and labels,
// messages, grid columns, the key field that keeps the current row across a
// refresh) and a Source that returns the rows for a category code and a
// text.  A caller can replace the source (setSource) to narrow what the
// picker offers, e.g. only material goods.

#include "masterdata/codename.h"
#include "masterdata/ui/recordgrid.h"

#include <QDialog>
#include <QSqlRecord>
#include <functional>

class QPushButton;

namespace qf {

class TCodeNameField;
class TLabeledEdit;

struct PickerTexts {
    QString caption;
    QString categoryObjectName;   // empty: no category field
    QString categoryLabel;
    CodeNameSource categorySource;
    QString textObjectName;       // empty: no search text
    QString textLabel;
    QString askAll;               // asked when category and text are empty; empty: not asked
    QString notFound;             // shown when the query finds nothing; empty: nothing shown
    QString gridHint;
    QString keyField;             // keeps the current row across a refresh
    bool clearOnShow = false;     // every show empties the filter and lists all rows
    std::vector<GridColumn> columns;
};

class TPickerDialog : public QDialog {
    Q_OBJECT
public:
    using Source = std::function<std::vector<QSqlRecord>(const QString& categoryCode, const QString& text)>;
    TPickerDialog(const PickerTexts& texts, Source source, QWidget* parent = nullptr);

    void setSource(Source source);
    // The next showing lists the rows for this text (no category), the text
    // in the search field.
    void setSearchText(const QString& text);
    // Reopens the list with the filter of the last query (all rows at first).
    void refresh();
    // "查询": true when it ran.
    bool btnQryClick();
    QSqlRecord selectedRecord() const { return m_selected; }

    TRecordGrid* grid() const { return m_grid; }
    TCodeNameField* categoryField() const { return m_category; }
    TLabeledEdit* textField() const { return m_text; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool load(const QString& code, const QString& text);

    PickerTexts m_texts;
    Source m_source;
    TCodeNameField* m_category = nullptr;
    TLabeledEdit* m_text = nullptr;
    QPushButton* m_query;
    TRecordGrid* m_grid;
    QString m_lastCode;
    QString m_lastText;
    QSqlRecord m_selected;
};

}  // namespace qf
