#pragma once
// TLabeledEdit: an edit box with its caption, above or to the left of it.
// The objectName belongs to the widget; edit() is the QLineEdit inside.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace qf {

class TLabeledEdit : public QWidget {
    Q_OBJECT
public:
    enum LabelPosition { Above, Left };
    explicit TLabeledEdit(const QString& caption = {}, LabelPosition position = Left, QWidget* parent = nullptr);
    ~TLabeledEdit() override;

    QString text() const;
    void setText(const QString& text);
    QString labelText() const;
    void setLabelText(const QString& caption);
    QLineEdit* edit() const { return m_edit; }
    QLabel* label() const { return m_label; }

signals:
    // The inner edit's signals, forwarded while this widget is whole.  The
    // edit finishes editing when it loses the focus; when it loses it
    // because its window closes (or is destroyed while shown, or this widget
    // is destroyed) nothing is forwarded: the handlers, a dialog's checks,
    // would run on a dialog that is going away or half destroyed.
    void textChanged(const QString& text);
    void editingFinished();
    void returnPressed();

private:
    bool windowClosing() const;

    QLabel* m_label;
    QLineEdit* m_edit;
};

}  // namespace qf
