#pragma once
// The text fields of master data, cleaned and checked the same way by every
// service before anything is stored.
//
// The rule for all master data (goods, categories, areas, departments,
// customers and suppliers, employees, warehouses and the other code lists):
//  * single-line texts - numbers, codes, names, units, phone numbers,
//    addresses - are stored without surrounding blanks;
//  * multi-line remarks are stored as typed: their line breaks and
//    indentation are the operator's layout;
//  * a null text is stored as an empty text;
//  * a width is counted in characters, after trimming, and refused when
//    exceeded (PostgreSQL's indexes take no arbitrarily long text, and both
//    engines must store the same rows);
//  * a text holding a NUL character is refused: SQLite would store it and
//    PostgreSQL would fail on it.
//
//   CleanTextFields({{&g.GNo, 20, "货物编号", "ledGNo"},
//                    {&g.Remark, 200, "备注", "meRemark", TextField::MultiLine}});

#include "common/refusal.h"

#include <QString>
#include <vector>

namespace qf {

struct TextField {
    enum Kind { SingleLine, MultiLine };
    QString* value;
    int maxLength;      // 0: no limit
    QString label;      // "货物编号", named in the refusal
    QString field;      // objectName of the control the operator corrects
    Kind kind = SingleLine;
};

// Cleans every field in place, then throws Refusal (naming the first field
// at fault) for a NUL character or a text that is too long.
void CleanTextFields(const std::vector<TextField>& fields);

// True when the text holds a NUL character.
bool HasNulCharacter(const QString& text);
// The refusal of a text holding a NUL character, for the field labelled
// `label` (the control `field`).
Refusal NulRefusal(const QString& label, const QString& field);
// Throws NulRefusal for texts of the documents and the finance sheets,
// which are stored as typed (no trimming, no width): a NUL is the one
// character neither engine stores faithfully.
void RefuseNul(const QString& text, const QString& label, const QString& field);

}  // namespace qf
