#include "documents/ui/linedelegate.h"

#include "common/ui/gridroutines.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>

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
    edit->setStyleSheet(mark.isValid() ? QStringLiteral("background: %1;").arg(mark.value<QColor>().name()) : QString());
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
    case QEvent::KeyPress:
        m_grid->keyArrived(static_cast<QKeyEvent*>(event));
        if (m_grid->gridKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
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
