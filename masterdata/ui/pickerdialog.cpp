/*
 * Builds a picker whose filter bar and grid are filled by the caller's Source. A query from
 * btnQryClick (or Enter in the text) goes through load(), and the filter is remembered in
 * m_lastCode and m_lastText so that refresh(), called on every showEvent, repeats it. A row
 * activated in the grid is copied into m_selected before the dialog is accepted; showEvent clears
 * m_selected first.
 */
#include "masterdata/ui/pickerdialog.h"

#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/ui/codenamefield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qf {

TPickerDialog::TPickerDialog(const PickerTexts& texts, Source source, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_source(std::move(source))
{
    setWindowTitle(texts.caption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each field exists only when its object name is configured, so later code tests m_category
    // and m_text for null.
    if (!texts.categoryObjectName.isEmpty()) {
        auto* label = new QLabel(texts.categoryLabel, this);
        m_category = new TCodeNameField(texts.categorySource, this);
        m_category->setObjectName(texts.categoryObjectName);
        m_category->setMinimumWidth(140);
        label->setBuddy(m_category);
        bar->addWidget(label);
        bar->addWidget(m_category);
    }
    if (!texts.textObjectName.isEmpty()) {
        m_text = new TLabeledEdit(texts.textLabel, TLabeledEdit::Left, this);
        m_text->setObjectName(texts.textObjectName);
        bar->addWidget(m_text, 1);
        KeepEnterKey(m_text);
        connect(m_text, &TLabeledEdit::returnPressed, this, [this] { btnQryClick(); });
    }
    m_query = new QPushButton(QStringLiteral("查询"), this);
    m_query->setObjectName(QStringLiteral("btnQry"));
    // Not auto-default, so Enter in the fields does not press 查询 as the dialog's default button.
    m_query->setAutoDefault(false);
    m_query->setVisible(m_category || m_text);
    bar->addWidget(m_query);
    // With neither field the bar was never given a parent, so it is deleted here; the button,
    // parented to the dialog, stays hidden.
    if (m_category || m_text)
        layout->addLayout(bar);
    else
        delete bar;
    m_grid = new TRecordGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setToolTip(texts.gridHint);
    m_grid->setColumns(texts.columns);
    layout->addWidget(m_grid);
    // Width is the sum of the visible columns' widths plus 40, capped at 1000; columns of 73 and
    // 167 give 280.
    int width = 40;
    for (const GridColumn& c : texts.columns)
        if (c.visible)
            width += c.width;
    resize(std::min(width, 1000), 420);
    EnterMovesFocus(this);
    connect(m_query, &QPushButton::clicked, this, [this] { btnQryClick(); });
    // The row is made current first so that currentRecord() returns the activated row.
    connect(m_grid, &TRecordGrid::rowActivated, this, [this](int row) {
        if (row < 0 || m_grid->isEmpty())
            return;
        m_grid->setCurrentRowIndex(row);
        m_selected = m_grid->currentRecord();
        accept();
    });
}

void TPickerDialog::setSource(Source source)
{
    m_source = std::move(source);
}

void TPickerDialog::setSearchText(const QString& text)
{
    // The category is cleared and the remembered filter replaced, so the next refresh() queries by
    // this text only, unless clearOnShow empties it again.
    if (!m_text)
        return;
    m_text->setText(text);
    if (m_category)
        m_category->clearAll();
    m_lastCode.clear();
    m_lastText = text.trimmed();
}

bool TPickerDialog::load(const QString& code, const QString& text)
{
    // The current row's key is read before the refill so the row with an equal key becomes current
    // again; otherwise setRecords leaves row 0 current.
    const QVariant key = m_texts.keyField.isEmpty() ? QVariant() : m_grid->currentRecord().value(m_texts.keyField);
    try {
        m_grid->setRecords(m_source(code, text));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    if (key.isValid() && !key.isNull())
        m_grid->selectWhere(m_texts.keyField, key);
    return true;
}

void TPickerDialog::refresh()
{
    load(m_lastCode, m_lastText);
}

bool TPickerDialog::btnQryClick()
{
    QString code;
    if (m_category) {
        if (!m_category->currentText().trimmed().isEmpty()) {
            // Only non-empty category text is resolved; failing leaves the grid and the last
            // filter as they were.
            if (!m_category->resolve())
                return false;
            code = m_category->code();
        }
    }
    const QString text = m_text ? m_text->text().trimmed() : QString();
    if (code.isEmpty() && text.isEmpty() && !m_texts.askAll.isEmpty() && !Confirm(m_texts.askAll, this))
        return false;
    // Remembered before loading, so refresh() repeats this filter even when this load fails.
    m_lastCode = code;
    m_lastText = text;
    if (!load(code, text))
        return false;
    if (m_grid->isEmpty() && !m_texts.notFound.isEmpty()) {
        ShowInfo(m_texts.notFound, this);
        if (m_text)
            m_text->edit()->setFocus();
    }
    return true;
}

void TPickerDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A showing that ends without a double click yields an empty selectedRecord().
    m_selected = QSqlRecord();
    if (m_category && m_category->count() == 0)
        m_category->fill();
    if (m_texts.clearOnShow) {
        m_lastCode.clear();
        m_lastText.clear();
        if (m_text)
            m_text->setText(QString());
        if (m_category)
            m_category->clearAll();
    }
    refresh();
    // Deferred until the dialog is visible; the first of category, text and grid that exists gets
    // focus.
    QTimer::singleShot(0, this, [this] {
        if (m_category)
            m_category->setFocus();
        else if (m_text)
            m_text->edit()->setFocus();
        else
            m_grid->setFocus();
    });
}

}  // namespace qf
