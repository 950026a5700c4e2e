/*
 * Builds one row per field of a CodeListTable (a labelled edit, or a multi-line memo for memo
 * fields), fills them from a stored row, checks numbers and dates, and writes the values through
 * CodeListStore. m_widgets holds the widgets in the table's field order, so every index-based
 * helper (fieldText, setFieldText, checkField) uses the same index as table.fields. The mode is
 * read from the window title, and only in modify mode are the key and name remembered by setRecord
 * passed to the store. btnOKClick checks every field, stores, emits saved(), then either clears
 * the fields for the next add or accepts.
 */
#include "masterdata/ui/codelistdialog.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/ui/dialogparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qf {

TCodeListDialog::TCodeListDialog(const CodeListTable& table, const QString& caption, QWidget* parent)
    : QDialog(parent), m_table(table)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    int labelWidth = 0;
    std::vector<QLabel*> labels;
    for (int i = 0; i < int(table.fields.size()); ++i) {
        const CodeListField& f = table.fields[i];
        QWidget* w = nullptr;
        // A memo gets its own row widget and label; only the memo itself goes into m_widgets, so
        // field() gives nullptr for it and fieldText / setFieldText cast it back.
        if (f.memo) {
            auto* row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto* label = new QLabel(f.label, row);
            auto* memo = new QPlainTextEdit(row);
            memo->setObjectName(f.objectName);
            // Tab moves to the next field instead of typing a tab character into the memo.
            memo->setTabChangesFocus(true);
            memo->setFixedHeight(72);
            h->addWidget(label);
            h->addWidget(memo, 1);
            labels.push_back(label);
            // Hidden fields are still built and registered, so indexes and values stay in step
            // with table.fields.
            row->setVisible(!f.hidden);
            layout->addWidget(row);
            w = memo;
        } else {
            auto* e = new TLabeledEdit(f.label, TLabeledEdit::Left, this);
            e->setObjectName(f.objectName);
            if (f.maxLength > 0)
                e->edit()->setMaxLength(f.maxLength);
            e->setVisible(!f.hidden);
            labels.push_back(e->label());
            layout->addWidget(e);
            // Plain text fields are never checked; every other kind is checked when editing
            // finishes, found by the index i captured in the lambda.
            if (f.kind != CodeListField::Text)
                connect(e, &TLabeledEdit::editingFinished, this, [this, i] { checkField(i); });
            w = e;
        }
        m_widgets.push_back(w);
    }
    // Every label, memo or edit, gets the widest label's width so the fields line up in one
    // column: labels 40 and 64 wide both become 64.
    for (QLabel* l : labels)
        labelWidth = std::max(labelWidth, l->sizeHint().width());
    for (QLabel* l : labels)
        l->setFixedWidth(labelWidth);
    const DialogButtons buttons = AddDialogButtons(layout, this, QStringLiteral("btnOK"), QStringLiteral("确定"),
                                                   QStringLiteral("btnCancel"), QStringLiteral("取消"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    setMinimumWidth(320);
    EnterMovesFocus(this);
    connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TCodeListDialog::isModify() const
{
    // Any caption other than modifyCaption counts as add.
    return windowTitle() == m_table.modifyCaption;
}

TLabeledEdit* TCodeListDialog::field(const QString& column) const
{
    return qobject_cast<TLabeledEdit*>(widget(column));
}

QWidget* TCodeListDialog::widget(const QString& column) const
{
    // indexOf gives the field's position in table.fields, which is also its index in m_widgets; an
    // unknown column gives nullptr.
    const int i = m_table.indexOf(column);
    return i < 0 ? nullptr : m_widgets[i];
}

QString TCodeListDialog::fieldText(int index) const
{
    QWidget* w = m_widgets[index];
    if (auto* e = qobject_cast<TLabeledEdit*>(w))
        return e->text();
    // Any widget that is not a TLabeledEdit is taken to be a memo.
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void TCodeListDialog::setFieldText(int index, const QString& text)
{
    QWidget* w = m_widgets[index];
    if (auto* e = qobject_cast<TLabeledEdit*>(w))
        e->setText(text);
    else
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
}

QString TCodeListDialog::valueText(const CodeListField& f, const QVariant& value) const
{
    // A null value shows as an empty field, not as a zero or a date.
    if (value.isNull())
        return {};
    if (f.kind == CodeListField::Number)
        return FormatNumber(4, 0, value.toDouble());
    if (f.kind == CodeListField::Date)
        return toDate(value).toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

void TCodeListDialog::setRecord(const QSqlRecord& row)
{
    for (int i = 0; i < int(m_table.fields.size()); ++i) {
        const CodeListField& f = m_table.fields[i];
        setFieldText(i, valueText(f, row.value(f.column)));
    }
    // The key and name as loaded; update() is given these together with the edited values.
    m_oldKey = row.value(m_table.key().column).toString();
    m_oldName = row.value(m_table.name().column).toString();
}

bool TCodeListDialog::checkField(int index)
{
    auto* e = qobject_cast<TLabeledEdit*>(m_widgets[index]);
    // Memo fields always pass.
    if (!e)
        return true;
    switch (m_table.fields[index].kind) {
    case CodeListField::Number:
    case CodeListField::NumberText:
        // Number and NumberText fields are checked the same way.
        return CheckEditNumber(e, false, true);
    case CodeListField::Date:
        return CheckEditDate(e);
    default:
        return true;
    }
}

QVariantMap TCodeListDialog::values() const
{
    QVariantMap out;
    for (int i = 0; i < int(m_table.fields.size()); ++i) {
        const CodeListField& f = m_table.fields[i];
        const QString text = fieldText(i);
        if (f.kind == CodeListField::Number) {
            // v starts at 0, which is what is stored when the text does not parse.
            double v = 0;
            ParseNumberText(text, &v);
            out[f.column] = v;
        } else if (f.kind == CodeListField::Date) {
            const QDate d = ParseDateText(text);
            // An empty or unparsable date is stored as a null value.
            out[f.column] = d.isValid() ? QVariant(d) : QVariant();
        } else {
            // Text and memo values are stored as typed, an empty string included.
            out[f.column] = text;
        }
    }
    return out;
}

bool TCodeListDialog::btnOKClick()
{
    // The first field that fails stops the save, so nothing is stored while any number or date is
    // invalid.
    for (int i = 0; i < int(m_widgets.size()); ++i)
        if (!checkField(i))
            return false;
    const bool stored = RunRefusable(this, [this] {
        CodeListStore store(DM().AdoConn, m_table);
        if (isModify())
            store.update(m_oldKey, m_oldName, values());
        else
            store.insert(values());
    });
    // Nothing stored: the dialog stays open with the fields as typed.
    if (!stored)
        return false;
    // Emitted before the fields are cleared or the dialog accepted, so listeners run while the
    // dialog is still open.
    emit saved();
    // Staying open applies to adds only; a modify always accepts.
    if (!isModify() && m_stayOpenAfterAdd) {
        for (int i = 0; i < int(m_widgets.size()); ++i)
            setFieldText(i, QString());
        // Only an edit in the first field gets the focus; a memo there gets none.
        if (auto* e = qobject_cast<TLabeledEdit*>(m_widgets[0]))
            e->edit()->setFocus();
        return true;
    }
    accept();
    return true;
}

void TCodeListDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A zero-delay timer runs the focus change after the dialog has finished showing.
    QTimer::singleShot(0, this, [this] {
        if (auto* e = qobject_cast<TLabeledEdit*>(m_widgets[0]))
            e->edit()->setFocus();
    });
}

}  // namespace qf
