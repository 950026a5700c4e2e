#pragma once
// Checks of numbers and dates typed into edit boxes (screens call them when
// a field is left), and the sums of amount fields.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace qf {

class TLabeledEdit;

// Empty passes.  The text must be an integer (integerOnly) or a number, and
// above 0 (or at least 0 with allowZero).  Otherwise ShowInfo
// "请输入大于0的整数!" / "请输入大于0的数!", or "请输入正确的数值!" for a text
// that is no number; the edit gets the focus (when enabled) with its text
// selected; result false.
bool CheckEditNumber(QLineEdit* edit, bool integerOnly, bool allowZero);
bool CheckEditNumber(TLabeledEdit* edit, bool integerOnly, bool allowZero);
// Empty passes; otherwise the text must be a date ("1980-01-21" or
// "80-1-21"), else ShowInfo, focus and select, result false.
bool CheckEditDate(QLineEdit* edit);
bool CheckEditDate(TLabeledEdit* edit);

// e1 + e2 (+ e3), e1 - e2, empty edits counting as 0, with two decimals
// ("12.50").  A text that is no number counts as 0 (check it first).
QString AddEdits(const QLineEdit* e1, const QLineEdit* e2);
QString AddThreeEdits(const QLineEdit* e1, const QLineEdit* e2, const QLineEdit* e3);
QString SubtractEdits(const QLineEdit* e1, const QLineEdit* e2);

// Alt pressed in the field (an edit, or the edit of a combo box) runs its
// check once, at once, before an accelerator (保存&S, 查询&F ...) acts on the
// text typed.  The check lives as long as the field.
void CheckOnAlt(QWidget* field, std::function<bool()> check);

}  // namespace qf
