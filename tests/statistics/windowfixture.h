/*
 * A base test template layered over a count fixture. SetUp points the global data module and
 * current operator at the fixture's database and operator, and clears captured messages. TearDown
 * puts back empty defaults and drops any preview or export hooks a test installed. The static
 * helpers find widgets by object name, read labels and result columns, fill in the period, and run
 * a count to completion.
 */
#pragma once
// The statistics windows driven offscreen over a count fixture: the data
// module on the test database, its operator logged in, boxes captured, and
// the small readers the window tests share.

#include "app/datamodule.h"
#include "common/ui/export.h"
#include "common/ui/resultswindow.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "support/uicapture.h"

#include <QDateEdit>
#include <QLabel>

namespace stattest {

template <class Fixture>
class WindowTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // Stops when the fixture's own setup failed fatally, so the data module is never pointed
        // at that connection.
        if (this->HasFatalFailure())
            return;
        qf::DM().AdoConn = this->db();
        qf::currentOperator() = this->op;
        qftest::UiCapture::messages().clear();
    }
    void TearDown() override
    {
        qf::setPreviewHook({});
        qf::setExportFileHook(nullptr);
        qf::currentOperator() = qf::CurrentOperator();
        qf::DM().AdoConn = qf::Db();
    }
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        // findChild searches all descendants by objectName and gives null when no widget has that
        // name.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QString text(QWidget* w, const char* label) { return child<QLabel>(w, label)->text(); }
    static QStringList column(qf::TResultsWindow* r, int c)
    {
        QStringList out;
        // QStringList::value gives an empty string past a row's end, so a row shorter than c + 1
        // adds "" and the output keeps one entry per shown row.
        for (const QStringList& row : r->shownRows())
            out << row.value(c);
        return out;
    }
    static void setPeriod(QWidget* w, const qf::DateRange& period)
    {
        child<QDateEdit>(w, "dtBDate")->setDate(period.from);
        child<QDateEdit>(w, "dtEDate")->setDate(period.to);
    }
    template <class W>
    static void run(W& w)
    {
        // Waiting here means a test reads the results only after the run has finished.
        w.btnCountClick();
        w.results()->waitForRun();
    }
    qftest::UiCapture capture;
};

}  // namespace stattest
