#pragma once
// The one search of goods, companies and employees by a text the operator
// types (pickers, finders, search boxes): a row is found when any part of
// one of its columns (number, name, for goods the 规格) holds the
// text, or when its pinyin initials (助记码, app/pinyin.h) hold it.  The text
// is taken literally (typed '%' and '_' are ordinary characters), without
// regard to case, and every value is bound.  Each use says which columns it
// searches.

#include "app/db.h"
#include "masterdata/codetree.h"

#include <QString>
#include <QStringList>

namespace qf {

struct SearchColumns {
    QStringList parts;   // searched for any part of the text
    QString pinyin;      // the initials column; empty: none searched
};

// The condition "(c1 like ? or c2 like ? ... or pinyin like ?)" and its
// values for the trimmed text; an empty text gives an empty condition (no
// narrowing).  The initials are searched only for a text of letters and
// digits (spaces left out).
SqlCondition SearchCondition(const Dialect& d, const SearchColumns& columns, const QString& text);

// Per kind of row, on the table of `alias`: the number, name (and goods
// 规格) and the initials.
SearchColumns GoodsSearchColumns(const QString& alias);
// The goods by what a name field holds: name, 规格 and initials
// (the number has a field of its own).
SearchColumns GoodsNameSearchColumns(const QString& alias);
SearchColumns CompanySearchColumns(const QString& alias);
SearchColumns EmployeeSearchColumns(const QString& alias);

// Where documents keep a copy of a name (a header's company, a line's goods
// name): the copy holds a part of the text, or `link` names a row of
// `table` (column `key`) that the search of `columnsOf` finds.  Empty for
// an empty text.
struct CopiedName {
    QString copy;                                  // e.g. "a.Company", "b.GName"
    QString link;                                  // e.g. "a.Company", "b.GNo"
    const char* table;                             // "Company", "Goods"
    const char* key;                               // "CName", "GNo"
    SearchColumns (*columnsOf)(const QString& alias);
};
SqlCondition CopiedNameCondition(const Dialect& d, const CopiedName& name, const QString& text);

}  // namespace qf
