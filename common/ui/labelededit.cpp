#include "common/ui/labelededit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qf {

TLabeledEdit::TLabeledEdit(const QString& caption, LabelPosition position, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(caption, this)), m_edit(new QLineEdit(this))
{
    auto* layout = new QBoxLayout(position == Above ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(position == Above ? 2 : 4);
    layout->addWidget(m_label);
    layout->addWidget(m_edit, 1);
    m_label->setBuddy(m_edit);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TLabeledEdit::textChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &TLabeledEdit::editingFinished);
    connect(m_edit, &QLineEdit::returnPressed, this, &TLabeledEdit::returnPressed);
}

QString TLabeledEdit::text() const
{
    return m_edit->text();
}

void TLabeledEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

QString TLabeledEdit::labelText() const
{
    return m_label->text();
}

void TLabeledEdit::setLabelText(const QString& caption)
{
    m_label->setText(caption);
}

}  // namespace qf
