#pragma once
// Several workstations acting at once on the test database: each a thread
// with its own connection, all starting their work together.

#include "support/testdb.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <vector>

namespace qftest {

// Workstations w = 0 … count-1, each on its own thread and connection
// (named prefix-w), call work(db, w, i) for i = 0 … times-1, all starting
// when every connection is open.  Returns how many calls threw (each said
// as a warning).
inline int RunAtOnce(TestDb& t, int count, int times, const QString& prefix,
                     const std::function<void(const qf::Db&, int w, int i)>& work)
{
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<QThread*> threads;
    for (int w = 0; w < count; ++w) {
        threads.push_back(QThread::create([&, w] {
            qf::Db db = t.openSecond(QStringLiteral("%1-%2").arg(prefix).arg(w));
            ++ready;
            while (ready.load() < count)
                QThread::yieldCurrentThread();
            for (int i = 0; i < times; ++i) {
                try {
                    work(db, w, i);
                } catch (const std::exception& e) {
                    ++failures;
                    qWarning("%s", e.what());
                }
            }
            db.close();
        }));
        threads.back()->start();
    }
    for (QThread* th : threads) {
        th->wait();
        delete th;
    }
    return failures.load();
}

}  // namespace qftest
