/*
 * A dialog for adding, modifying and finding code items. One tab page holds rows of fields added
 * through addEdit, addCodeName, addCombo and addMemo, each kept in m_fields with its row widget
 * and label. prepareAdd, prepareModify and openFind each clear the fields and set the mode, which
 * sets the tab text and which rows show. They then fill the lists and, for add and modify, the
 * values, and call markClean last so those values become the unchanged state. workValues gives the
 * field values in order. Every way of closing without saving runs btnCancelClick.
 */
#include "masterdata/ui/codeitemdialog.h"

#include "app/db.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "common/ui/labelededit.h"
#include "masterdata/ui/dialogparts.h"
#include "masterdata/ui/codenamefield.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qf {

TCodeItemDialog::TCodeItemDialog(QWidget* parent) : QDialog(parent), UnsavedWork(this)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(m_tabs);
    m_form = new QVBoxLayout(page);
    m_tabs->addTab(page, QString());
    layout->addWidget(m_tabs);
    const DialogButtons buttons = AddDialogButtons(layout, this, QStringLiteral("btnSave"), QStringLiteral("确定[&O]"),
                                                   QStringLiteral("btnCancel"), QStringLiteral("取消[&C]"));
    m_save = buttons.ok;
    m_cancel = buttons.cancel;
    setMinimumWidth(400);
    EnterMovesFocus(this);
    // Marking clean only after a successful save makes the kept add form the new unchanged state;
    // a refused save leaves it marked changed.
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The add mode stays open for the next one: what it shows now is new.
        if (btnSaveClick())
            markClean();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TCodeItemDialog::setTabTexts(const QString& add, const QString& modify, const QString& find)
{
    m_tabAdd = add;
    m_tabModify = modify;
    m_tabFind = find;
}

void TCodeItemDialog::setMode(Mode mode)
{
    m_mode = mode;
    // Idle, or any other mode, leaves the tab text empty.
    m_tabs->setTabText(0, mode == Add ? m_tabAdd : mode == Modify ? m_tabModify : mode == Find ? m_tabFind : QString());
    // A row shows unless it is hidden in every mode or, in Find mode, hidden for finding.
    for (Field& f : m_fields)
        f.row->setVisible(!f.hidden && !(mode == Find && f.hiddenInFind));
}

void TCodeItemDialog::clearFields()
{
    for (Field& f : m_fields) {
        if (auto* e = qobject_cast<TLabeledEdit*>(f.widget))
            e->setText(QString());
        else if (auto* c = qobject_cast<TCodeNameField*>(f.widget))
            c->clearAll();
        else if (auto* c = qobject_cast<QComboBox*>(f.widget)) {
            // Index -1 drops the selection. An editable combo also needs its typed text cleared,
            // which the index alone does not do.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(f.widget))
            m->clear();
    }
}

void TCodeItemDialog::btnCancelClick()
{
    // The mode becomes Idle first, so isEditing() is already false when the dialog closes and
    // cancelled is emitted.
    m_mode = Idle;
    clearFields();
    QDialog::reject();
    emit cancelled();
}

void TCodeItemDialog::openAdd(const QString& nodeCode, const QString& nodeName)
{
    prepareAdd(nodeCode, nodeName);
    exec();
}

void TCodeItemDialog::openModify(const QSqlRecord& row)
{
    prepareModify(row);
    exec();
}

void TCodeItemDialog::prepareAdd(const QString& nodeCode, const QString& nodeName)
{
    clearFields();
    setMode(Add);
    fillLists();
    if (!nodeCode.isEmpty())
        setNode(nodeCode, nodeName);
    // Called last, so the node just set counts as unchanged.
    markClean();
}

void TCodeItemDialog::prepareModify(const QSqlRecord& row)
{
    // The busy cursor covers the whole fill and is released when the function returns.
    BusyCursor busy;
    clearFields();
    setMode(Modify);
    fillLists();
    setRecord(row);
    markClean();
}

void TCodeItemDialog::openFind()
{
    clearFields();
    setMode(Find);
    fillLists();
    exec();
}

void TCodeItemDialog::focusSelect(TLabeledEdit* edit)
{
    edit->edit()->setFocus();
    edit->edit()->selectAll();
}

bool TCodeItemDialog::refuse(const QString& message, const QString& field, bool warning)
{
    ShowRefusal(Refusal(message, field, warning ? Refusal::Box::Warning : Refusal::Box::Info), this);
    return false;
}

bool TCodeItemDialog::showFound(TCodeTreeWindow* window, const TCodeTreeWindow::MemberQuery& query)
{
    std::vector<QSqlRecord> rows;
    {
        BusyCursor busy;
        try {
            rows = query();
        } catch (const SqlError& e) {
            // The cursor is restored before the error box, so the box does not appear under a busy
            // cursor.
            busy.restore();
            ShowSqlError(e, this);
            return false;
        }
    }
    if (rows.empty()) {
        ShowInfo(QStringLiteral("没有找到记录！"), this);
        return false;
    }
    // The query itself is handed to the window, which shows the members; the dialog then closes as
    // on cancel.
    window->showMembers(query);
    btnCancelClick();
    return true;
}

void TCodeItemDialog::reject()
{
    // Escape and the close button go through the same reset as the cancel button.
    btnCancelClick();
}

bool TCodeItemDialog::isEditing() const
{
    return m_mode == Add || m_mode == Modify;
}

QVariantList TCodeItemDialog::workValues() const
{
    QVariantList values;
    // Values come in field order, so a change to any field, or to the order of the fields, changes
    // the list.
    for (const Field& f : m_fields)
        values += FieldValues({f.widget});
    return values;
}

bool TCodeItemDialog::saveWork()
{
    return btnSaveClick();
}

QWidget* TCodeItemDialog::labelledRow(QWidget* field, const QString& label)
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* l = new QLabel(label, row);
    l->setBuddy(field);
    h->addWidget(l);
    // The field moves into the row, so hiding the row hides both the label and the field.
    field->setParent(row);
    h->addWidget(field, 1);
    addRow(field, row, l);
    return row;
}

void TCodeItemDialog::addRow(QWidget* field, QWidget* row, QLabel* label)
{
    m_fields.push_back({field, row, label});
    m_form->addWidget(row);
}

TLabeledEdit* TCodeItemDialog::addEdit(const QString& objectName, const QString& label, int maxLength)
{
    auto* e = new TLabeledEdit(label, TLabeledEdit::Left, this);
    e->setObjectName(objectName);
    if (maxLength > 0)
        e->edit()->setMaxLength(maxLength);
    addRow(e, e, e->label());
    return e;
}

TCodeNameField* TCodeItemDialog::addCodeName(const QString& objectName, const QString& label,
                                             const CodeNameSource& source)
{
    auto* c = new TCodeNameField(source, this);
    c->setObjectName(objectName);
    labelledRow(c, label);
    return c;
}

QComboBox* TCodeItemDialog::addCombo(const QString& objectName, const QString& label, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    labelledRow(c, label);
    return c;
}

QPlainTextEdit* TCodeItemDialog::addMemo(const QString& objectName, const QString& label, int maxLength)
{
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(objectName);
    m->setTabChangesFocus(true);
    m->setFixedHeight(72);
    if (maxLength > 0) {
        // A plain text edit has no length limit, so extra text is cut here. The blocker keeps
        // setPlainText from firing textChanged again, and the cursor moves to the end.
        connect(m, &QPlainTextEdit::textChanged, m, [m, maxLength] {
            const QString text = m->toPlainText();
            if (text.size() > maxLength) {
                const QSignalBlocker block(m);
                m->setPlainText(text.left(maxLength));
                m->moveCursor(QTextCursor::End);
            }
        });
    }
    labelledRow(m, label);
    return m;
}

TCodeItemDialog::Field* TCodeItemDialog::fieldOf(QWidget* w)
{
    // A linear search. A widget not added through these helpers gives null, and the setters below
    // then do nothing.
    for (Field& f : m_fields)
        if (f.widget == w)
            return &f;
    return nullptr;
}

void TCodeItemDialog::setHiddenField(QWidget* field)
{
    if (Field* f = fieldOf(field)) {
        // Hidden in every mode, and hidden at once.
        f->hidden = true;
        f->row->setVisible(false);
    }
}

void TCodeItemDialog::setHiddenInFind(QWidget* field)
{
    // Takes effect at the next setMode.
    if (Field* f = fieldOf(field))
        f->hiddenInFind = true;
}

void TCodeItemDialog::setFieldVisible(QWidget* field, bool visible)
{
    if (Field* f = fieldOf(field)) {
        f->hidden = !visible;
        // Keeps a Find-only hidden row hidden when the mode is already Find.
        f->row->setVisible(visible && !(m_mode == Find && f->hiddenInFind));
    }
}

QWidget* TCodeItemDialog::firstField() const
{
    return m_fields.empty() ? nullptr : m_fields.front().widget;
}

void TCodeItemDialog::alignLabels()
{
    int width = 0;
    // Every label gets the widest label's width so the fields line up; this is recomputed on each
    // show.
    for (const Field& f : m_fields)
        width = std::max(width, f.label->sizeHint().width());
    for (const Field& f : m_fields)
        f.label->setFixedWidth(width);
}

void TCodeItemDialog::showEvent(QShowEvent* e)
{
    alignLabels();
    QDialog::showEvent(e);
    // A zero timer sets the focus after the show event has finished, so the dialog's default focus
    // does not override it. A labelled edit puts the focus on its inner line edit.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* w = firstField()) {
            if (auto* e = qobject_cast<TLabeledEdit*>(w))
                e->edit()->setFocus();
            else
                w->setFocus();
        }
    });
}

}  // namespace qf
