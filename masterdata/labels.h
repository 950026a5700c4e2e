#pragma once
// Goods labels (打印标签): the label sheets kept by name (table LabelLayout),
// the goods and prices a print shows, and the print itself as a report of
// the report module (a label sheet, report/reportlayout.h LabelGrid).
//
// Each label shows the firm's name, the goods' name, its 规格, its
// price by the chosen price type and the barcode symbol with its digits.
// Goods without a barcode carry their goods number as a Code 128 symbol
// instead, which a scan finds just as well (documents/linelookup.h); a
// number that no symbol can hold (Chinese characters) prints as text only.
//
// A sheet is an A4 (or any) page of rows × columns labels with margins and
// gaps, or the page of a roll label printer (one label a page).  Sizes are in
// millimetres.

#include "app/db.h"
#include "report/datasource.h"
#include "report/reportlayout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

struct LabelLayout {
    QString name;
    bool roll = false;  // a roll printer: rows and columns are 1, the page is the label
    double pageWidth = 210;
    double pageHeight = 297;
    int rows = 8;
    int columns = 3;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    double gapX = 0;
    double gapY = 0;

    report::PageSetup page() const;
    report::LabelGrid grid() const;
    QSizeF labelSize() const { return grid().labelSizeMm(page()); }
};

// Smallest label the print lays out (an EAN-13 symbol needs about 30 mm).
inline constexpr double kLeastLabelWidth = 30;
inline constexpr double kLeastLabelHeight = 15;
inline constexpr int kMostLabelsAcross = 20;

// Throws Refusal naming the field to correct (ledName, ledPageWidth,
// ledRows, ...) when the layout has no name or its labels do not fit.
void CheckLabelLayout(const LabelLayout& l);

class LabelLayoutStore {
public:
    explicit LabelLayoutStore(const Db& db) : m_db(db) {}
    // By name.
    std::vector<LabelLayout> list() const;
    // Adds it, or replaces the layout named oldName (empty: a new one);
    // refused when invalid or when another layout has its name.
    void save(const LabelLayout& l, const QString& oldName = {}) const;
    void remove(const QString& name) const;

private:
    Db m_db;
};

// The price types a label may show: "售价" (the goods' sales price) and
// every type of the price list.
inline constexpr const char* kSalesPriceType = "售价";
QStringList LabelPriceTypes(const Db& db);

// What to print: a goods (by number) and how many of its label.
struct LabelRequest {
    QString gNo;
    int copies = 1;
};

// One row per label, in the order asked (copies in a row): Firm, GNo,
// GName, GSpec, Price (the price text, "¥3.50"), Code (the symbol's code:
// the barcode, else the goods number).  A goods of the price list's type
// without a price there shows its sales price.  Numbers no goods holds
// are passed over.  Throws SqlError.
report::RowSet LabelRows(const Db& db, const std::vector<LabelRequest>& goods, const QString& priceType,
                         const QString& firm);
// The labels a document's lines ask for: one per unit of each line's
// quantity (a fraction of a unit counts as one), or `copies` per goods when copies
// is above 0.  Lines without a goods number are passed over.
struct LineUnits {
    QString gNo;
    double quantity = 0;
};
std::vector<LabelRequest> LabelsOfLines(const std::vector<LineUnits>& lines, int copies);
int LabelCount(const std::vector<LabelRequest>& goods);

// The print: the layout's page and grid, one label laid out in its cell.
report::Report BuildLabelReport(const LabelLayout& l);

}  // namespace qf
