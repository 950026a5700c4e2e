#pragma once
// Code lists: small tables keyed by a number typed by the operator and kept
// through a list window and an edit dialog - warehouses (Stock), expense
// subjects (KeMu), fixed assets (ZiCan), process steps (GongXu).
//
// How to configure a list: describe the table and the dialog's fields in a
// CodeListTable (the first field is the key, the second the name), the
// captions that tell the dialog's mode, the messages, and optional guards.
// CodeListStore then lists, checks, adds, changes and deletes rows; the
// widgets in masterdata/ui/codelistwindow.h and codelistdialog.h show them.
//
//   CodeListTable t;
//   t.table = "KeMu"; t.orderBy = "KMNo";
//   t.fields = {{"KMNo", "ledStockNo", "科目编号：", 2},
//               {"KMName", "ledStockName", "科目名称：", 20}};
//   t.addCaption = "新增科目"; t.modifyCaption = "修改科目";
//   t.emptyKey = "请输入科目编号！"; t.emptyName = "请输入科目名称！";
//   t.keyExists = "此编号已经存在，请修改！";
//   t.nameExists = "此科目名称已经存在，请修改！";   // empty: names may repeat
//
// Values are bound, never spliced.  Texts follow the master-data rule of
// common/textfields.h (single-line texts trimmed, memos as typed, widths
// refused when exceeded).  Guards run inside the save's transaction, so a
// refusal or a failure leaves everything as it was.

#include "app/db.h"
#include "common/refusal.h"
#include "masterdata/codetree.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace qf {

struct CodeListField {
    // NumberText: checked as a number, stored as the text typed.
    enum Kind { Text, Number, Date, NumberText };
    QString column;
    QString objectName;   // the dialog's edit, e.g. "ledStockNo"
    QString label;        // "仓库编号："
    int maxLength = 0;    // 0: no limit
    Kind kind = Text;
    bool hidden = false;  // kept in the dialog but not shown
    bool written = true;  // false: shown or carried, never written
    bool memo = false;    // a multi-line edit
};

struct CodeListTable {
    QString table;
    QString orderBy;
    std::vector<CodeListField> fields;   // [0] key, [1] name
    QString addCaption;                  // "新增仓库"
    QString modifyCaption;               // "修改仓库" (any other caption adds)
    QString emptyKey;                    // "请输入仓库编号！"
    QString emptyName;                   // "请输入仓库名称！"
    QString keyExists;                   // "此编号已经存在，请修改！"
    QString changedKeyExists;            // for a changed key; empty: keyExists
    QString nameExists;                  // for a changed name; empty: names may repeat
    // Guards and follow-ups, run in the save's or delete's transaction.
    // A guard throws Refusal to stop the change.  (A warehouse's stock rows
    // and journal follow it by the database's own rules, app/dbposting.h.)
    std::function<void(const Db&, const QString& key)> deleteGuard;
    std::function<void(const Db&, const QString& oldKey, const QString& newKey)> renumberGuard;
    // A changed name carried to the rows that store it (the stored old name).
    std::function<void(const Db&, const QString& oldName, const QString& newName)> renameCascade;

    const CodeListField& key() const { return fields[0]; }
    const CodeListField& name() const { return fields[1]; }
    int indexOf(const QString& column) const;
};

class CodeListStore {
public:
    CodeListStore(const Db& db, const CodeListTable& table) : m_db(db), m_t(table) {}
    const CodeListTable& table() const { return m_t; }

    // Every row in list order; filter narrows it ("RejDate is null").
    std::vector<QSqlRecord> records(const SqlCondition& filter = {}) const;
    bool keyExists(const QString& key) const;
    bool nameExists(const QString& name) const;

    // values: column -> value (texts, numbers, QDate or a null QVariant).
    // Throws Refusal naming the field's objectName.
    void check(bool adding, const QString& oldKey, const QString& oldName, const QVariantMap& values) const;
    // Check again inside the transaction and write.  Throw Refusal or SqlError;
    // a row changed away or deleted elsewhere meanwhile is refused.
    void insert(const QVariantMap& values) const;
    void update(const QString& oldKey, const QString& oldName, const QVariantMap& values) const;
    // Throws Refusal (a guard) or SqlError.
    void remove(const QString& key) const;

private:
    // The values as stored; throws Refusal for a text the rule refuses.
    QVariantMap prepared(const QVariantMap& values) const;
    void checkUnique(bool adding, const QString& oldKey, const QString& oldName, const QVariantMap& values) const;
    Refusal keyTaken(bool adding) const;
    Db m_db;
    CodeListTable m_t;
};

}  // namespace qf
