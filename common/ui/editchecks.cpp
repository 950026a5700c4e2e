/*
 * Checks numbers and dates typed into line edits, turns amount fields into two-decimal sums, and
 * runs a field's check when Alt is pressed in it. Each failed check goes through refuse, which
 * shows the message, focuses the edit and selects its text so the operator can retype at once.
 */
#include "common/ui/editchecks.h"

#include "common/format.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace qf {

namespace {
void refuse(QLineEdit* edit, const QString& message)
{
    ShowInfo(message, edit);
    // A disabled edit cannot take the focus; its text is still selected.
    if (edit->isEnabled())
        edit->setFocus();
    edit->selectAll();
}

double valueOf(const QLineEdit* edit)
{
    double v = 0;
    // The parse result is ignored; the value is whatever v holds afterwards, 0 unless the parse
    // set it.
    ParseNumberText(edit->text(), &v);
    return v;
}
}  // namespace

bool CheckEditNumber(QLineEdit* edit, bool integerOnly, bool allowZero)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    double value = 0;
    // Integers are read in the C locale, so "12.5" fails here and gets the no-number message
    // rather than being cut to 12.
    if (integerOnly)
        value = double(QLocale::c().toLongLong(text, &ok));
    else
        ok = ParseNumberText(text, &value);
    if (!ok) {
        refuse(edit, QStringLiteral("请输入正确的数值!"));
        return false;
    }
    // With allowZero the bound sits just below 0, so "0" passes as 0 > -1e-7; without it "0" fails
    // 0 > 0 and gets the above-0 message.
    const double bound = allowZero ? -1e-7 : 0;
    if (value > bound)
        return true;
    refuse(edit, integerOnly ? QStringLiteral("请输入大于0的整数!") : QStringLiteral("请输入大于0的数!"));
    return false;
}

bool CheckEditNumber(TLabeledEdit* edit, bool integerOnly, bool allowZero)
{
    return CheckEditNumber(edit->edit(), integerOnly, allowZero);
}

bool CheckEditDate(QLineEdit* edit)
{
    if (edit->text().trimmed().isEmpty() || ParseDateText(edit->text()).isValid())
        return true;
    refuse(edit, QStringLiteral("请输入正确日期,如:\"1980-01-21\" 或\"80-1-21\""));
    return false;
}

bool CheckEditDate(TLabeledEdit* edit)
{
    return CheckEditDate(edit->edit());
}

QString AddEdits(const QLineEdit* e1, const QLineEdit* e2)
{
    return FormatNumber(2, 2, valueOf(e1) + valueOf(e2));
}

QString AddThreeEdits(const QLineEdit* e1, const QLineEdit* e2, const QLineEdit* e3)
{
    return FormatNumber(2, 2, valueOf(e1) + valueOf(e2) + valueOf(e3));
}

QString SubtractEdits(const QLineEdit* e1, const QLineEdit* e2)
{
    return FormatNumber(2, 2, valueOf(e1) - valueOf(e2));
}

namespace {
class AltCheck : public QObject {
public:
    AltCheck(QWidget* w, std::function<bool()> check) : QObject(w), m_check(std::move(check))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The key as typed; a combo box sends the key its edit ignored back
        // to it (no longer spontaneous), which is the same key press.
        if (e->type() == QEvent::KeyPress && e->spontaneous() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt)
            m_check();
        // Returning false lets the Alt press go on to the field and the accelerator; the check's
        // result is dropped.
        return false;
    }

private:
    std::function<bool()> m_check;
};
}  // namespace

void CheckOnAlt(QWidget* field, std::function<bool()> check)
{
    // The filter is a child of the field and is deleted with it.
    new AltCheck(field, std::move(check));
}

}  // namespace qf
