#pragma once
// TCodeNameField: an editable combo that takes a code or a name (category,
// area, department) and resolves it to the code the screen works with.
//
// How to configure: construct with a CodeNameSource (masterdata/codename.h),
// call fill() to list the names in code order (indented when the source has
// a level column).  When the field is left, or a key is pressed with Alt
// held, a non-empty text is resolved: found, the field shows the name,
// code() returns the code and resolved() is emitted; not found, the
// source's message is shown and the field keeps the focus.  An empty field
// keeps the code resolved before.  setResolveOnLeave(false) turns the
// resolving off (find modes take the text as typed).

#include "masterdata/codename.h"

#include <QComboBox>

namespace qf {

class TCodeNameField : public QComboBox {
    Q_OBJECT
public:
    explicit TCodeNameField(const CodeNameSource& source, QWidget* parent = nullptr);

    void fill();
    // Resolves the text now; true when it is empty or found.  notify=false
    // resolves without emitting resolved() (a save that checks the field).
    bool resolve(bool notify = true);
    QString code() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }
    // Clears the text and the code.
    void clearAll();
    void setResolveOnLeave(bool on) { m_resolveOnLeave = on; }
    bool resolveOnLeave() const { return m_resolveOnLeave; }

signals:
    void resolved(const QString& code, const QString& name);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CodeNameSource m_source;
    QString m_code;
    bool m_resolveOnLeave = true;
    bool m_resolving = false;
};

}  // namespace qf
