#include "documents/ui/linedelegate.h"

#include "common/ui/gridroutines.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace qf {

LineDelegate::LineDelegate(TLineGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* LineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    const int field = m_grid->lines()->fieldAt(index.column());
    if (field == DocumentLineModel::Remark || field == DocumentLineModel::GName)
        edit->setMaxLength(100);
    const QPersistentModelIndex cell(index);
    connect(edit, &QLineEdit::textEdited, this, [this, cell](const QString& text) { m_grid->editorTextEdited(cell, text); });
    return edit;
}

void LineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::DisplayRole).toString());
    // A marked cell (an unknown code) shows its mark under the editor too.
    const QVariant mark = index.data(Qt::BackgroundRole);
    QPalette p = m_grid->palette();
    if (mark.isValid())
        p.setColor(QPalette::Base, mark.value<QColor>());
    edit->setPalette(p);
}

void LineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    const QString text = edit->text();
    if (m_grid->lines()->isNumberColumn(index.column())) {
        const QString refusal = GridNumberRefusal(text, m_grid->lines()->numberLabel(index.column()));
        if (!refusal.isEmpty()) {
            m_grid->refuseNumber(index, refusal);
            return;
        }
        model->setData(index, text.trimmed());
        return;
    }
    model->setData(index, text);
}

bool LineDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        m_grid->keyArrived(key);
        if (m_grid->gridKey(key))
            return true;
        // A plain character goes straight into the text: the line edit's
        // own handling tries twenty-odd shortcuts on every key first, which
        // a scanner's burst of keys pays for thirteen times a code.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && !edit->isReadOnly() && key->text().size() == 1 && key->text().front().isPrint() &&
            !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            const QString before = edit->text();
            edit->insert(key->text());
            // What the line edit says of a typed key, so the grid sees it.
            if (edit->text() != before)
                emit edit->textEdited(edit->text());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        m_grid->cellPressed(m_grid->currentIndex());
        break;
    case QEvent::MouseButtonDblClick:
        m_grid->cellDoubleClicked(m_grid->currentIndex());
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace qf
