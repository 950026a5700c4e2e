#pragma once
// The finder dialog offscreen: the workstation's connection on a test
// database, an operator with or without right 108, message boxes answered,
// a form to hang the finders under, and readers of what the lists show.

#include "docfixture.h"
#include "documents/ui/finderdialog.h"
#include "support/uicapture.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <ostream>

// Failures print Chinese texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

class QTableView;

namespace findertest {

class FinderDialogTest : public doctest::DocTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in at level 0 (every right) or level 1 with the rights given.
    static void login(bool fullRights, QSet<int> rights = {});
    // A new finder of the kind under the form, shown, dates covering 2026.
    qf::TFinderDialog* show(int kind);
    // A sales order on `day` for the company with (goods, count, price) lines.
    QString sale(QDate day, const QString& company, int cash,
                 const std::vector<std::tuple<QString, double, double>>& lines, const QString& remark = {});
    // Texts of the boxes shown so far, emptied.
    static QStringList takeMessages();

    std::unique_ptr<QWidget> form;

private:
    std::unique_ptr<qftest::UiCapture> m_capture;
};

// Dates from the first to the last day of 2026.
void coverYear(qf::TFinderDialog* d);
QTableView* headerList(qf::TFinderDialog* d);
QTableView* lineList(qf::TFinderDialog* d);
// The titles of the columns shown, left to right.
QStringList shownTitles(const QTableView* view);
// The texts of one column (by title), top to bottom.
QStringList columnTexts(const QTableView* view, const QString& title);
// The document numbers listed, top to bottom (the last two digits).
QStringList listed(qf::TFinderDialog* d);
// Double-clicks DBGrid1 on the row (below the last row when row is -1).
void doubleClick(qf::TFinderDialog* d, int row);

}  // namespace findertest
