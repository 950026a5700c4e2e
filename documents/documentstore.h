#pragma once
// Reads and writes the documents of one kind.  A save is one transaction;
// a new document takes its number inside it (another workstation's number is
// never reused); an edit or delete acts only on a document still unposted.

#include "app/db.h"
#include "documents/document.h"
#include "documents/documentkind.h"

#include <QSet>
#include <QString>
#include <optional>

namespace qf {

struct CurrentOperator;

// The requisitioner named is no employee.
inline const QString kUnknownEmployee = QStringLiteral("请输入正确的员工编号或姓名！");
// A document without lines.
inline const QString kNoLines = QStringLiteral("此单没有货物明细，请至少输入一行货物再保存！");

class DocumentStore {
public:
    DocumentStore(const Db& db, const DocumentKind& kind) : m_db(db), m_kind(kind) {}

    std::optional<Document> load(const QString& orderNo) const;
    // The status stored now, -1 when the document is gone.
    int status(const QString& orderNo) const;

    // 保存: checks the header and the lines as the form's save does, throws
    // Refusal (field = the control's objectName; lines: "sGrid" with the
    // cell) or SqlError.  Empty rows are dropped first, and a document
    // without lines is refused (kNoLines); a line without a goods id gets
    // the id of the goods its number names, and a number naming no goods is
    // refused.  `originalNo` empty:
    // a new document, numbered with doc.orderNo or the next free number when
    // that is taken; otherwise the stored document of that number, which must
    // still be unposted.  The maker becomes `op`'s name; the company the
    // stored name of the company found, and the requisitioner (optional)
    // the stored name of the employee found.  Returns the number stored and fills
    // doc.orderNo, doc.company, doc.allMoney, doc.status.
    QString save(Document& doc, const CurrentOperator& op, const QString& originalNo = {}) const;

    // 删除: exactly the document that was read (its row id), only while it
    // is still unposted and stored as it was read (same header, same lines);
    // Refusal otherwise, saying why.
    void remove(const Document& loaded) const;

    // CheckLines: the first failing line as a Refusal on "sGrid".
    void checkLines(const std::vector<DocumentLine>& lines, const CurrentOperator& op) const;

    // The company of the kind's role by number or name: its stored name.
    std::optional<QString> findCompany(const QString& text) const;
    // The employee of that number or name: the stored name.
    std::optional<QString> findEmployee(const QString& text) const;
    // The cash flag of the company's latest document (the kind's preset
    // table), if it has one.
    std::optional<int> latestCashFlag(const QString& companyName) const;

    const DocumentKind& kind() const { return m_kind; }

private:
    std::optional<Document> loadWhere(const QString& column, const QVariant& value) const;
    // A text holding a NUL character: Refusal on its control or cell.
    void refuseNul(const Document& doc) const;
    // A line typed by number and never looked up gets the id of the goods of
    // that number; kinds that post by the stored id refuse one without.
    void resolveGoodsIds(std::vector<DocumentLine>& lines) const;
    void writeLines(const QString& orderNo, const std::vector<DocumentLine>& lines) const;
    // The goods numbers a line may name (kinds limited to materials or to
    // goods in stock).
    QSet<QString> allowedGoods() const;

    const Db& m_db;
    const DocumentKind& m_kind;
};

}  // namespace qf
