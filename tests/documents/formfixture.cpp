/*
 * Helpers for document form tests: seeding a goods catalogue and documents, a session that
 * installs the test connection, an operator and a fake key clock, and drivers that type, scan,
 * press keys and click. The line grid tells a hand from a scanner by the gaps between keys on the
 * clock FormSession installs, so typeInto and scan move t_keyTime forward instead of waiting.
 * openForm gives the form a database accessor that reads DM().AdoConn, which FormSession sets. The
 * readers find controls by object name and record a non-fatal failure when a name is missing.
 */
#include "formfixture.h"

#include "app/datamodule.h"
#include "app/pinyin.h"
#include "app/schemaupgrade.h"
#include "common/ui/labelededit.h"
#include "documents/documentkind.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "session/currentoperator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;

namespace formtest {

void storeInitials(const Db& db)
{
    // For each table listed by pinyinColumns, every row's PinYin is recomputed from its name
    // column and written back by its id column, so rows inserted with plain SQL get initials too.
    for (const PinyinColumn& p : pinyinColumns()) {
        const QString table = QLatin1String(p.table), id = QLatin1String(p.id), name = QLatin1String(p.name);
        // Table and column names are spliced into the SQL text, and only the values are bound.
        for (const QSqlRecord& r : db.records(QStringLiteral("Select %1, %2 from %3").arg(id, name, table)))
            db.execute(QStringLiteral("Update %1 set PinYin=? where %2=?").arg(table, id),
                       {PinyinInitials(r.value(1).toString()), r.value(0)});
    }
}

void addCatalogue(qftest::TestDb& t)
{
    const Db& db = t.db();
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    db.execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','城南',0,1)"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('S1','华东供应',1,'01')"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('C1','城南商店',0,'02')"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('C2','北门超市',0,'01')"));
    struct Goods {
        const char* gno;
        const char* name;
        double inPrice, price;
        std::optional<double> stock;
    };
    // B003 has zero prices and no stock. C%1 and its name hold the % and _ characters, which are
    // wildcards in SQL LIKE patterns.
    const Goods goods[] = {{"B001", "螺丝M4", 2, 3, 100}, {"B002", "螺丝M5", 4, 6, 10},
                           {"B003", "垫片", 0, 0, std::nullopt}, {"C%1", "百分_号", 1, 1.5, 5}};
    for (const Goods& g : goods) {
        // The new GID is returned from the GID column, and AvePrice starts at the in price.
        const qint64 gid = db.insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GColor,GUnit,TypeNo,InPrice,Price,AvePrice) values(?,?,?,?,?,?,?,?)"),
            QStringLiteral("GID"),
            {QString::fromUtf8(g.gno), QString::fromUtf8(g.name), QStringLiteral("白"), QStringLiteral("个"),
             QStringLiteral("B"), g.inPrice, g.price, g.inPrice});
        // Goods without a stock value get no opening stock at all, which is not the same as a
        // stock of zero.
        if (g.stock)
            t.setOpeningStock(gid, *g.stock);
    }
}

qint64 gidOf(const Db& db, const QString& gno)
{
    return db.scalar(QStringLiteral("Select GID from Goods where GNo=?"), {gno}).toLongLong();
}

double stockOf(const Db& db, const QString& gno)
{
    return roundQty(db.scalar(QStringLiteral("Select Stock from GoodsStock where GID=? and StockNo='01'"), {gidOf(db, gno)})
                        .toDouble());
}

void addDocument(qftest::TestDb& test, int kind, const QString& no, const QDate& date, const QString& company, int status,
                 const std::vector<std::tuple<QString, double, double>>& lines)
{
    // A posted document without its movements is nothing the database
    // lets anyone write: set up with its rules off.
    qftest::RulesOff off(test);
    // Every write goes through the rules-off connection, so nothing here is checked until the
    // commit.
    const Db& db = off.db();
    const DocumentTables& t = *documentKind(kind)->tables;
    // AllMoney and XJTag are written as 0 whatever the lines add up to, and the status goes into
    // Tag.
    db.execute(QStringLiteral("Insert into %1(OrderNo,OrderDate,Company,Operator,AllMoney,XJTag,Tag) values(?,?,?,?,0,0,?)")
                   .arg(t.header),
               {no, date, company, QStringLiteral("测试员"), status});
    for (const auto& [gno, count, price] : lines) {
        const auto goods = db.records(QStringLiteral("Select GID,GName,GColor,GUnit,GSpec from Goods where GNo=?"), {gno});
        // A failed ASSERT returns from this function at once, before the commit.
        ASSERT_EQ(goods.size(), 1u) << gno.toStdString();
        const QSqlRecord& g = goods.front();
        // Goods details are copied from the Goods row, and the line's count and price are taken
        // from the caller.
        db.execute(QStringLiteral("Insert into %1(OrderNo,GID,GNo,GName,GColor,GUnit,GSpec,GCount,GPrice) "
                                  "values(?,?,?,?,?,?,?,?,?)")
                       .arg(t.lines),
                   {no, g.value(0), gno, g.value(1), g.value(2), g.value(3), g.value(4), count, price});
    }
    // The commit runs only after every line is written.
    off.commit();
}

namespace {
// The clock the line grid measures key gaps on: a hand's keys are 100 ms
// apart on it, a scanner's keys and its Enter come at the same moment, on a
// machine however loaded.
qint64 t_keyTime = 0;
}  // namespace

FormSession::FormSession(const Db& db, QSet<int> rights, int level)
{
    // The grid's clock then reads only t_keyTime, so key gaps depend on what the helpers add and
    // not on wall time.
    SetKeyClock([] { return t_keyTime; });
    DM().AdoConn = db;
    CurrentOperator& op = currentOperator();
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("测试员");
    op.ULevel = level;
    op.rights = std::move(rights);
    op.loggedIn = true;
}

FormSession::~FormSession()
{
    // The key clock, the operator and the connection are put back to their defaults, so nothing
    // carries over to the next session.
    SetKeyClock({});
    currentOperator() = CurrentOperator();
    DM().AdoConn = Db();
}

QStringList FormSession::take()
{
    QStringList texts;
    for (const QString& m : qftest::UiCapture::messages())
        texts << m.mid(m.indexOf(u'|') + 1).trimmed();
    qftest::UiCapture::messages().clear();
    return texts;
}

std::unique_ptr<TDocumentForm> openForm(int kind, bool scanAddsUp)
{
    DocumentFormSession session;
    // The setting is captured by value, so it stays fixed for the form's lifetime.
    session.scanAddsUp = [scanAddsUp] { return scanAddsUp; };
    // The connection is read on each call, so the form follows whatever DM().AdoConn holds at that
    // moment.
    session.database = []() -> const Db& { return DM().AdoConn; };
    auto form = std::make_unique<TDocumentForm>(kind, session);
    form->resize(1200, 700);
    form->show();
    // The form is made the active window so focus and key events reach it offscreen, and the short
    // wait lets pending events run.
    QApplication::setActiveWindow(form.get());
    QTest::qWait(10);
    return form;
}

TLineGrid* gridOf(TDocumentForm* form)
{
    return form->findChild<TLineGrid*>(QStringLiteral("sGrid"));
}

std::pair<int, int> currentCell(TLineGrid* grid)
{
    return {grid->currentIndex().row(), grid->currentIndex().column()};
}

void typeInto(TLineGrid* grid, int row, int col, const QString& text)
{
    // The cell gets focus, and the short wait lets its editor open, so the editor is the focus
    // widget that receives the keys.
    grid->focusCell(row, col);
    QTest::qWait(1);
    QWidget* editor = QApplication::focusWidget();
    for (const QChar ch : text) {
        t_keyTime += 100;  // a hand is slower than a scanner
        // ASCII characters go through keyClick as Latin-1 keys, and others are sent as Key_unknown
        // press and release events that carry the text.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(editor, ch.toLatin1());
        } else {
            // Chinese text arrives as a key carrying its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &release);
        }
    }
    // The goods search runs once the keys pause.
    EXPECT_TRUE(QTest::qWaitFor([grid] { return !grid->isSearchDue(); }, 5000));
    t_keyTime += 1000;  // and the Enter after them comes from a hand too
}

void scan(const QString& code)
{
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    t_keyTime += 1000;  // the next goods is picked up; then its keys come at once
    // No clock step is taken between these keys or before Return, so all of them arrive at the
    // same instant on the grid's clock.
    QTest::keyClicks(editor, code);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(1);
}

void press(int key, Qt::KeyboardModifiers mods)
{
    QWidget* w = QApplication::focusWidget();
    // With no focus widget the key is dropped without recording a failure.
    if (!w)
        return;
    QTest::keyClick(w, Qt::Key(key), mods);
    QTest::qWait(1);
}

void click(QWidget* form, const char* button)
{
    auto* b = form->findChild<QAbstractButton*>(QLatin1String(button));
    if (!b) {
        ADD_FAILURE() << "no button " << button;
        return;
    }
    b->click();
    QTest::qWait(1);
}

void doubleClick(QAbstractItemView* view, const QModelIndex& index)
{
    // This clicks the centre of the cell, and the caller must make sure the cell is scrolled into
    // view.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(5);
}

QString text(QWidget* form, const char* name)
{
    // Lookups go label, line edit, labeled edit, then combo box, and the first match of the name
    // wins. A combo box gives its current text.
    if (auto* l = form->findChild<QLabel*>(QLatin1String(name)))
        return l->text();
    if (auto* e = form->findChild<QLineEdit*>(QLatin1String(name)))
        return e->text();
    if (auto* e = form->findChild<TLabeledEdit*>(QLatin1String(name)))
        return e->text();
    if (auto* c = form->findChild<QComboBox*>(QLatin1String(name)))
        return c->currentText();
    ADD_FAILURE() << "no control " << name;
    return {};
}

DocumentLine goodsLine(const char* gno, double count, double price)
{
    DocumentLine l;
    l.gno = QString::fromUtf8(gno);
    // Every line gets the same goods name, and the goods number is read as UTF-8.
    l.gname = QStringLiteral("货物");
    l.count = count;
    l.price = price;
    return l;
}

}  // namespace formtest
