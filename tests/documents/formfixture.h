#pragma once
// Driving the document forms offscreen: a workstation database with a few
// goods, companies and posted documents, an operator with chosen rights,
// message boxes answered and recorded, and the grid's keys and cells.

#include "app/db.h"
#include "documents/document.h"
#include "support/testdb.h"
#include "support/uicapture.h"
#include "support/whenmodal.h"

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QAbstractItemView;
class QModelIndex;

namespace qf {
class TDocumentForm;
class TLineGrid;
struct DocumentFormSession;
}

namespace formtest {

// Goods of the catalogue (category "B" 成品; stock in warehouse "01"):
//   B001 螺丝M4  进价 2   售价 3   stock 100
//   B002 螺丝M5  进价 4   售价 6   stock 10
//   B003 垫片    进价 0   售价 0   no stock row
//   C%1  百分_号 进价 1   售价 1.5 stock 5
// Companies: supplier S1 华东供应, customer C1 城南商店 (area 02 城南).
// Gives the goods and companies added by hand the pinyin initials of their
// names, as the saves of the cards and imports keep them.
void storeInitials(const qf::Db& db);
void addCatalogue(qftest::TestDb& t);
qint64 gidOf(const qf::Db& db, const QString& gno);
double stockOf(const qf::Db& db, const QString& gno);
// A header with lines (goods number, quantity, price) written straight into
// the kind's tables with the status given (the database's rules off: a
// posted one has no movements).
void addDocument(qftest::TestDb& t, int kind, const QString& no, const QDate& date, const QString& company,
                 int status, const std::vector<std::tuple<QString, double, double>>& lines);

// The workstation's connection is the database and the operator holds the
// rights (level 0 = all of them); boxes are answered by qftest::UiCapture;
// the line grid measures key gaps on the clock typeInto() and scan() keep.
class FormSession {
public:
    explicit FormSession(const qf::Db& db, QSet<int> rights = {}, int level = 1);
    ~FormSession();
    // The texts of the boxes shown so far (trimmed), emptied.
    static QStringList take();
    static QMessageBox::StandardButton& answer() { return qftest::UiCapture::answer(); }

private:
    qftest::UiCapture m_capture;
};

// A form of the kind, shown offscreen, on the workstation's connection
// (scans and labels) and adding scans up unless told otherwise.
std::unique_ptr<qf::TDocumentForm> openForm(int kind, bool scanAddsUp = true);
qf::TLineGrid* gridOf(qf::TDocumentForm* form);
// The current cell as (row, model column).
std::pair<int, int> currentCell(qf::TLineGrid* grid);
// Types text into the cell's editor (the cell becomes current first),
// Chinese too, key by key as a hand types (slower than a scanner).
void typeInto(qf::TLineGrid* grid, int row, int col, const QString& text);
// A barcode scanner: the code's keys at once, then Enter, where the focus is.
void scan(const QString& code);
// A key pressed where the focus is.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Clicks the form's button of that objectName and lets queued work run.
void click(QWidget* form, const char* button);
// A double click on the cell, as the mouse gives it (press, release, double click).
void doubleClick(QAbstractItemView* view, const QModelIndex& index);
using qftest::whenModal;

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}
// The text a label, edit, labelled edit or combo box of the form shows.
QString text(QWidget* form, const char* name);
// A line of goods `gno` named "货物".
qf::DocumentLine goodsLine(const char* gno, double count, double price);

// A fresh database with the catalogue above.
class DocumentForm : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        addCatalogue(t);
    }
    qftest::TestDb t;
};

}  // namespace formtest
