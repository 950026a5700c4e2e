#pragma once
// The document finder's search: the saved documents of a kind matching the
// operator's criteria, and the lines of one of them.  The dialog shows the
// rows; the values stay typed (dates as dates, money as numbers).

#include "app/db.h"
#include "documents/documentkind.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct FinderCriteria {
    QDate from;
    QDate to;
    bool range = true;          // "至" ticked; otherwise the single day `from`
    QString orderNo;            // exact
    QString goodsName;          // part of a line's 品名规格
    QString company;            // part of the company's name
    QString operatorName;       // part of the maker's name (exact on the material forms)
    QString remark;             // part of the remark (exact on the material forms)
    QString requisitioner;      // requisitions, exact
    std::optional<int> cash;    // 是否现结单: 0 or 1
    std::optional<int> status;  // 状态: 0, 1 or 2
};

// One header row as the finder lists it.
struct FoundDocument {
    QString orderNo;
    QDate orderDate;
    QString company;        // empty for kinds without a company
    QString requisitioner;  // requisitions
    QString operatorName;
    double allMoney = 0;
    double paid = 0;        // 实付/实收金额 by the kind's formula
    QString remark;
    int status = 0;
    int cash = 0;
    QString orderType;
    double yunFei = 0, shuiJin = 0, huiKou = 0, qiTa = 0;
};

// One line as the finder's lower list shows it.
struct FoundLine {
    qint64 gid = 0;
    QString typeName, gno, gname, gspec, gcolor, gunit, remark;
    double count = 0;       // stocktakes: the counted quantity
    double price = 0;
    double amount = 0;      // count × price; stocktakes: the difference's value
    double bookStock = 0;   // stocktakes
    double difference = 0;  // stocktakes: counted − book
};

// Documents ordered by number.  Kinds with goods lines find a document only
// through its lines (a document without lines is not listed), as the
// original finders do; the material forms match number, maker and remark
// exactly and search no goods name.  Throws SqlError.
std::vector<FoundDocument> FindDocuments(const Db& db, const DocumentKind& kind, const FinderCriteria& c);
std::vector<FoundLine> FindDocumentLines(const Db& db, const DocumentKind& kind, const QString& orderNo);

}  // namespace qf
