#pragma once
// A stock document as the store reads and writes it: a header and its lines.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct DocumentLine {
    qint64 gid = 0;          // 0: typed rather than picked
    QString gno;
    QString gname;
    QString gcolor;
    QString gunit;
    QString gspec;
    QString typeName;
    QString remark;
    std::optional<double> count;  // empty while not typed; stocktakes: the counted quantity
    std::optional<double> price;
    std::optional<double> bookStock;  // stocktakes: the stock on record when counted

    // Quantity × price to four decimals, empty unless both are there.
    std::optional<double> amount() const;
    // Stocktakes: counted − book quantity (盘盈/盘亏), and its value at the
    // line's price (盘点金额); empty unless both parts are there.
    std::optional<double> difference() const;
    std::optional<double> differenceValue() const;
    // Both 编号 and 品名规格 empty: the grid drops such rows.
    bool isEmpty() const { return gno.trimmed().isEmpty() && gname.trimmed().isEmpty(); }
    bool operator==(const DocumentLine&) const = default;
};

struct Document {
    QString orderNo;
    QDate orderDate;
    QString company;       // the company's name (CName)
    QString maker;         // Operator: who made or last edited it
    QString remark;
    int xjTag = 0;         // 1: settled in cash
    double yunFei = 0;
    double shuiJin = 0;
    double huiKou = 0;
    double qiTa = 0;
    QString orderType;     // sales orders: "内单" / "外单"
    QString requisitioner; // requisitions: the employee's name (LingLiao)
    int status = -1;       // Tag; -1 while not stored
    double allMoney = 0;   // sum of the line amounts, two decimals
    std::vector<DocumentLine> lines;
};

// Sum of the line amounts, rounded to cents.
double LinesTotal(const std::vector<DocumentLine>& lines);

}  // namespace qf
