#pragma once
// Fields that accept either a code or a name: the category of the goods
// dialog, the goods picker and the stock query, the area of the company
// dialog, the department of the employee dialog.  The operator types a code
// ("A01") or a name ("原材料"); the field shows the name and the screen keeps
// the code.  The widget is masterdata/ui/codenamefield.h.
//
// How to configure: CodeNameSource{table, code column, name column,
// optional level column (names indented by three blanks per level below the
// first, as the area combo shows them), message when nothing matches}.

#include "app/db.h"

#include <QString>
#include <optional>

namespace qf {

struct CodeNameSource {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString levelColumn;   // empty: names are listed without indentation
    QString notFound;      // "请输入正确的类别编号或名称！"
};

struct CodeName {
    QString code;
    QString name;
};

// The goods categories as a code-or-name field.
const CodeNameSource& goodsCategorySource();

// The trimmed text matched against code or name (case as typed); the first
// row in code order when several match.
std::optional<CodeName> ResolveCodeOrName(const Db& db, const CodeNameSource& source, const QString& text);

}  // namespace qf
