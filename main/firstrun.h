#pragma once
// The first run of a new database: the short set-up an operator with full
// rights is asked for until the firm has a name.  It stores the company
// header of "单据抬头设置" (main/systemsettings.h), the name of warehouse 01
// and, when asked, a starter set of expense subjects - all in one
// transaction.  Everything it stores can be changed later in the windows
// that keep it ("单据抬头设置", "仓库设置", "支出科目设置").

#include "app/db.h"
#include "main/systemsettings.h"

#include <QString>
#include <vector>

namespace qf {

struct FirstRunSetup {
    CompanyFields company;    // the header fields; CompName is required
    QString logoFile;         // a picture file; empty: no logo
    QString warehouseName;    // the name of warehouse 01; empty: kept
    bool starterSubjects = false;
};

// True while the firm has no name (CompInfo has no row or an empty
// CompName).  Throws SqlError.
bool FirstRunNeeded(const Db& db);

struct StarterSubject {
    const char* no;    // KMNo, two characters
    const char* name;  // KMName
};
// The expense subjects a new shop starts with.
const std::vector<StarterSubject>& StarterSubjects();

// Stores the set-up in one transaction.  The texts are trimmed and checked
// (a refusal names the control: "edCName", "edJianName", "edTell",
// "edEMail", "edAddress", "edLogo", "ledStockName"); an empty firm name gives
// "公司名称不能为空！".  A starter subject is added only when neither its
// number nor its name is taken.  Throws Refusal or SqlError; then nothing is
// stored.
void ApplyFirstRunSetup(const Db& db, FirstRunSetup setup);

}  // namespace qf
