#pragma once
// Posting as the database keeps it, on both engines.
//
// A stock document's status change is its posting: the database's own
// triggers, not the workstation, write the movement journal (StockMove),
// and every journal row moves the stock (GoodsStock) by its quantity.
//   0 -> 1  posting:   one movement per line (sign × quantity), or for a
//           stocktake the count replacing the stock line by line (each
//           line's OldStock becomes the stock it replaced);
//   1 -> 2  reversal,
//   1 -> 0  un-posting: the document's movements taken back.
// No other status change is allowed, nor one the kind does not have.
//
// Documents that are posted, reversed, audited or voided (status not 0)
// stay as they are: their headers and lines cannot be changed or deleted,
// except the names they copy (a renamed company, goods or expense
// subject), and no document is inserted already posted.  The journal can
// only grow: its rows go only with their goods or warehouse.  Deleting
// goods (only goods without document movements) or a warehouse takes
// their stock rows and journal with them; renumbering a warehouse
// renumbers them.
//
// On PostgreSQL these run as the owner, and the application role may only
// read the journal and the stock (app/dbroles.h); on SQLite they are the
// same triggers, which anyone holding the file could remove.

#include "app/db.h"

#include <vector>

namespace qf {

// How each stock kind posts; documents/documentkinds.cpp takes its signs
// from here.
struct StockPostingRule {
    int kind;                 // kind code (common/documenttables.h)
    const char* header;
    const char* lines;
    const char* countColumn;  // "GCount", or "NewStock" for a stocktake
    bool goodsById;           // lines name their goods by GID (the material forms), else by GNo
    bool setsCounted;         // a stocktake: the count replaces the stock
    int postSign;             // +1 into stock, -1 out of it (0 for a stocktake)
    bool reversible;          // 1 -> 2
    bool unpostable;          // 1 -> 0
};
const std::vector<StockPostingRule>& stockPostingRules();
// nullptr for a kind that moves no stock.
const StockPostingRule* stockPostingRule(int kind);

// The warehouse every document books into.
inline constexpr const char* kBookingStock = "01";

// Adds the rules above (an upgrade step).
void CreatePostingRules(const Db& db);
// PostgreSQL: the trigger function qf_refuse('message') that refuses a row
// with the message it is given.
void CreateRefuseFunction(const Db& db);

}  // namespace qf
