#pragma once
// Read work off the window's thread: the work runs on a thread of its own
// over a connection of its own (Db::openAnother), can be canceled through
// its Feedback, and tells the window when it is done.  A failure is shown
// with the engine's message; a canceled run ends quietly.
//
//   auto* worker = new TDbWorker(this);
//   auto result = std::make_shared<Rows>();
//   connect(worker, &TDbWorker::finished, this, [=](bool ok) { if (ok) show(*result); });
//   worker->start([result](const Db& db, Feedback& f) { *result = Compute(db, &f); });

#include "app/db.h"

#include <QObject>
#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace qf {

class Feedback;

class TDbWorker : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const Db& db, Feedback& feedback)>;

    // Messages of a failed run are shown over `owner`.
    explicit TDbWorker(QWidget* owner);
    ~TDbWorker() override;

    // The database a run connects to; the data module's by default.
    void setDatabase(const Db& db) { m_db = db; }
    // Starts a run; one still going is canceled and waited for first (its
    // finished(false) comes before the new run starts).
    void start(Work work);
    bool isRunning() const { return m_thread != nullptr; }
    void cancel();
    // Waits until no run is going, and delivers its end (tests, closing).
    void waitForRun();
    // 0 to 100, of the run going.
    double progress() const;

signals:
    // A run ended: ok when the work returned, false when it was canceled or
    // failed (the error shown already).
    void finished(bool ok);

private:
    void onDone(quint64 runId);

    QWidget* m_owner;
    Db m_db;
    struct Run;
    QThread* m_thread = nullptr;
    std::shared_ptr<Run> m_run;
    quint64 m_runId = 0;
};

}  // namespace qf
