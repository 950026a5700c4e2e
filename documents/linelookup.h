#pragma once
// The two look-ups behind a document form's line entry: the goods that match
// what the operator types into 编号 or 品名规格 (with their stock), and the
// latest posted lines of one goods in other documents of the same kind.
// Text typed by the operator is taken literally ('%' and '_' included); a
// text holding a NUL finds nothing.

#include "app/db.h"
#include "documents/document.h"
#include "documents/documentkind.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

enum class GoodsMatch {
    NumberPrefix,   // 编号: numbers beginning with the text
    NameContains,   // 品名规格: a part of the name or 规格, or the initials
};

// GID, GNo, GName, GSpec, GColor, GUnit, InPrice, Price, Stock (of the main
// warehouse; null when it has no row), Remark, TypeName, ordered by number.  Empty
// text finds nothing.  Throws SqlError.
std::vector<QSqlRecord> SearchGoodsForLine(const Db& db, GoodsMatch match, const QString& text);

// The goods among `among` whose number or name is exactly the text (no
// wildcard), the columns as above.  A name may find several goods.  Throws
// SqlError.
enum class GoodsKey { Number, Name };
std::vector<QSqlRecord> FindGoodsExactly(const Db& db, LineGoods among, GoodsKey key, const QString& text);

// The goods a scanned code names among `among`: the goods with that
// barcode, else (byNumber) the goods with that number.  A 12-digit code
// also finds the EAN-13 code "0" + code (a UPC-A symbol, which scanners send
// without its leading 0).  The columns as above; nothing when no goods
// matches.  Its statements are prepared once: a scanner sends one code after
// the other.  Throws SqlError.
enum class CodeMatch { BarcodeOnly, BarcodeThenNumber };
class CodeLookup {
public:
    CodeLookup(const Db& db, LineGoods among);
    std::optional<QSqlRecord> find(const QString& code, CodeMatch match);
    const Db& db() const { return m_byBarcode.db(); }

private:
    PreparedQuery m_byBarcode;
    PreparedQuery m_byNumber;
};
std::optional<QSqlRecord> FindGoodsByCode(const Db& db, LineGoods among, const QString& code, CodeMatch match);

// The goods part of a line from a goods row of the search above or of the
// goods picker: number, name, colour, unit, model text, category, id, the price the
// kind brings in (none when the goods' price is 0) and the stock as book stock
// (none without a stock row).
DocumentLine GoodsForLine(const QSqlRecord& goods, GoodsPrice price);

// Company, OrderNo, OrderDate, GNo, GName, GSpec, GColor, GUnit, GCount,
// GPrice of the posted lines naming the goods number, latest first, from
// documents of the kind other than `exceptOrderNo`.  Throws SqlError.
inline constexpr int kRecentLineCount = 20;
std::vector<QSqlRecord> RecentLinesOfGoods(const Db& db, const DocumentKind& kind, const QString& gno,
                                           const QString& exceptOrderNo, int limit = kRecentLineCount);

}  // namespace qf
