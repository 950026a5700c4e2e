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
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (!windowClosing())
            emit editingFinished();
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &TLabeledEdit::returnPressed);
}

TLabeledEdit::~TLabeledEdit()
{
    // QWidget's destructor takes the focus from the edit (our focus proxy),
    // and the edit answers with editingFinished: by then this object is no
    // TLabeledEdit any more.
    disconnect(m_edit, nullptr, this, nullptr);
}

bool TLabeledEdit::windowClosing() const
{
    // While a window hides it is still visible but already marked hidden; a
    // window that is destroyed while shown closes this way too, after its
    // own class's destructor has run.
    const QWidget* w = window();
    return w->isVisible() && w->isHidden();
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
