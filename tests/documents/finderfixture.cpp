/*
 * Fixture and readers for testing the finder dialog offscreen. SetUp points the shared connection
 * at the test database, logs in a full-rights operator, starts answering message boxes and creates
 * a parent form, and TearDown undoes each of these. Tests save documents with sale, open finders
 * with show, and read the two grids back by object name through the free helpers, which find
 * columns by header title rather than by position. takeMessages empties the captured box texts, so
 * each check sees only the boxes shown since the last call.
 */
#include "finderfixture.h"

#include "app/datamodule.h"
#include "common/numbering.h"
#include "session/currentoperator.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace qf;

namespace findertest {

void FinderDialogTest::SetUp()
{
    // The base fixture sets up the test database first, and a fatal failure there leaves no
    // connection for the steps below.
    DocTest::SetUp();
    if (HasFatalFailure())
        return;
    // The dialog queries through this global connection, so it must point at the test database
    // before any finder is built.
    DM().AdoConn = db();
    login(true);
    m_capture = std::make_unique<qftest::UiCapture>();
    form = std::make_unique<QWidget>();
}

void FinderDialogTest::TearDown()
{
    // The form goes first, which deletes every finder parented to it while the box capture and the
    // connection still exist.
    form.reset();
    m_capture.reset();
    // A default-constructed operator keeps one test's login from reaching the next.
    currentOperator() = CurrentOperator();
    DM().AdoConn = Db();
}

void FinderDialogTest::login(bool fullRights, QSet<int> rights)
{
    CurrentOperator& op = currentOperator();
    // The operator is reset before being filled, so rights and fields from an earlier login do not
    // survive.
    op = CurrentOperator();
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    op.ULevel = fullRights ? 0 : 1;
    op.rights = std::move(rights);
    op.loggedIn = true;
}

TFinderDialog* FinderDialogTest::show(int kind)
{
    // The form owns the dialog and deletes it in TearDown, so callers must not delete the returned
    // pointer.
    auto* d = new TFinderDialog(doctest::kindOf(kind), form.get());
    coverYear(d);
    d->show();
    return d;
}

QString FinderDialogTest::sale(QDate day, const QString& company, int cash,
                               const std::vector<std::tuple<QString, double, double>>& lines, const QString& remark)
{
    Document doc;
    // Each sale takes the next out-order number from the test database.
    doc.orderNo = *GetOrderNo(db(), Kind::OutOrder);
    doc.orderDate = day;
    doc.company = company;
    doc.xjTag = cash;
    doc.remark = remark;
    for (const auto& [gno, count, price] : lines) {
        DocumentLine l;
        l.gno = gno;
        // The goods name is built from the goods number, so every line has a distinct name.
        l.gname = QStringLiteral("货物") + gno;
        l.count = count;
        l.price = price;
        doc.lines.push_back(l);
    }
    return DocumentStore(db(), doctest::kindOf(Kind::OutOrder)).save(doc, op);
}

QStringList FinderDialogTest::takeMessages()
{
    QStringList out;
    // section(u'|', 1) drops the part before the first '|' and keeps everything after it, so
    // "a|b|c" gives "b|c".
    for (const QString& m : qftest::UiCapture::messages())
        out << m.section(u'|', 1);
    qftest::UiCapture::messages().clear();
    return out;
}

void coverYear(TFinderDialog* d)
{
    // The dialog's start and end date edits are found by object name.
    d->findChild<QDateEdit*>(QStringLiteral("dtBDate"))->setDate(QDate(2026, 1, 1));
    d->findChild<QDateEdit*>(QStringLiteral("dtEDate"))->setDate(QDate(2026, 12, 31));
}

QTableView* headerList(TFinderDialog* d)
{
    return d->findChild<QTableView*>(QStringLiteral("DBGrid1"));
}

QTableView* lineList(TFinderDialog* d)
{
    return d->findChild<QTableView*>(QStringLiteral("DBGrid2"));
}

QStringList shownTitles(const QTableView* view)
{
    QStringList out;
    // Columns come in model order, so moving a header section does not change this list.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList columnTexts(const QTableView* view, const QString& title)
{
    const QAbstractItemModel* m = view->model();
    // The first column whose title matches wins, and cells are read as display text.
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() != title)
            continue;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    // A missing title records a non-fatal failure and yields an empty list, so the test goes on
    // and reports it.
    ADD_FAILURE() << "no column " << title.toStdString();
    return {};
}

QStringList listed(TFinderDialog* d)
{
    QStringList out;
    for (const QString& no : columnTexts(headerList(d), QStringLiteral("单号")))
        out << no.right(2);
    return out;
}

void doubleClick(TFinderDialog* d, int row)
{
    QTableView* v = headerList(d);
    // This default point near the top left is used when the list has no rows.
    QPoint at(5, 5);
    if (row >= 0) {
        const QModelIndex index = v->model()->index(row, 0);
        // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on it.
        v->scrollTo(index);
        at = v->visualRect(index).center();
    } else if (v->model()->rowCount() > 0) {
        const QRect last = v->visualRect(v->model()->index(v->model()->rowCount() - 1, 0));
        // Ten pixels below the last row's bottom edge lands on no row, for testing a double-click
        // on empty space.
        at = QPoint(last.center().x(), last.bottom() + 10);
    }
    // A single click comes before the double-click, as it does with a real mouse.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace findertest
