#pragma once
// Where each kind of document is stored: its kind code (the main window's
// Tag and the number series), header and line tables, the company it names
// and the goods columns its lines copy.  Numbering, company renames and goods
// renumbering read this table; the behaviour of each kind (posting, rights,
// screens) is described on top of it in documents/.

#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

// Document kind codes; the main window keeps the same number in its Tag.
namespace Kind {
enum : int {
    InOrderC = 1,    // goods receipt
    OutOrderC = 2,   // material requisition
    BackOrderC = 3,  // supplier return
    InvOrderC = 4,   // material stocktake
    InOrder = 5,     // goods receipt of the earlier edition
    OutOrder = 6,    // sales order
    BackOrder = 7,   // customer return
    InvOrder = 8,    // stocktake
    ZCOrder = 9,     // expense voucher
    JHOrder = 100,   // production notice
};
}

enum class CompanyRole { None, Customer, Supplier };

struct DocumentTables {
    int kind = 0;
    QString header;          // "InOrderC"
    QString lines;           // "InOrderCSub"; empty when the kind has no goods lines
    QString companyColumn;   // header column holding the company's name; empty for none
    CompanyRole role = CompanyRole::None;
    // Goods columns the lines copy from Goods (GNo first), kept in step when
    // goods are renumbered or renamed.
    QStringList goodsColumns;
    bool linesHaveGID = false;
};

// Every stock and money document kind with a number series, by kind code.
const std::vector<DocumentTables>& documentTables();
// nullptr for an unknown kind.
const DocumentTables* documentTablesOf(int kind);

}  // namespace qf
