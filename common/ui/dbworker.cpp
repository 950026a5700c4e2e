/*
 * Runs read work on a QThread over a newly opened connection and reports its end on the object's
 * own thread. Each start makes a shared Run holding the work, its Feedback and the outcome. The
 * thread fills in the outcome, and onDone, queued back from QThread::finished, reads it, shows any
 * error and emits finished. A run id turns a late notification from a replaced thread into a
 * no-op.
 */
#include "common/ui/dbworker.h"

#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/ui/messages.h"

#include <QThread>
#include <QWidget>
#include <atomic>
#include <optional>

namespace qf {

struct TDbWorker::Run {
    Feedback feedback;
    Work work;
    bool canceled = false;
    std::optional<SqlError> error;
    QString failure;  // anything else that went wrong
};

TDbWorker::TDbWorker(QWidget* owner) : QObject(owner), m_owner(owner) {}

TDbWorker::~TDbWorker()
{
    // The worker cancels and waits here without calling onDone, so a destroyed worker emits no
    // finished and shows no message.
    if (m_thread) {
        m_run->feedback.cancel();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void TDbWorker::start(Work work)
{
    if (m_thread) {
        cancel();
        waitForRun();
    }
    auto run = std::make_shared<Run>();
    run->work = std::move(work);
    m_run = run;
    const quint64 id = ++m_runId;
    static std::atomic<quint64> connections{0};
    // A process-wide counter gives every run's connection a name of its own, even across workers.
    const QString connection = QStringLiteral("qf-results-%1").arg(++connections);
    const Db source = m_db.isValid() ? m_db : DM().AdoConn;
    // The thread holds run by shared_ptr, so the Run outlives m_run being moved out or replaced.
    m_thread = QThread::create([run, source, connection] {
        QString reason;
        Db db = source.openAnother(connection, &reason);
        if (!db.isOpen()) {
            run->error = SqlError(QStringLiteral("CONNECT"), reason);
            return;
        }
        try {
            run->work(db, run->feedback);
        } catch (const Canceled&) {
            run->canceled = true;
        } catch (const SqlError& e) {
            run->error = e;
        } catch (const std::exception& e) {
            run->failure = QString::fromStdString(e.what());
        }
        db.close();
    });
    // Queued, so onDone runs on this object's thread; the id captured here lets onDone drop a
    // stale call.
    connect(m_thread, &QThread::finished, this, [this, id] { onDone(id); }, Qt::QueuedConnection);
    m_thread->start();
}

void TDbWorker::cancel()
{
    if (m_run)
        m_run->feedback.cancel();
}

double TDbWorker::progress() const
{
    return m_run ? m_run->feedback.progress() : 0;
}

void TDbWorker::waitForRun()
{
    if (!m_thread)
        return;
    m_thread->wait();
    // Delivers the end at once; the queued call that arrives later finds m_thread null and
    // returns.
    onDone(m_runId);
}

void TDbWorker::onDone(quint64 runId)
{
    if (!m_thread || runId != m_runId)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // m_run is emptied before finished is emitted, so a slot may start a new run.
    std::shared_ptr<Run> run = std::move(m_run);
    if (run->canceled) {
        emit finished(false);
        return;
    }
    if (run->error) {
        ShowSqlError(*run->error, m_owner);
        emit finished(false);
        return;
    }
    if (!run->failure.isEmpty()) {
        ShowError(run->failure, m_owner);
        emit finished(false);
        return;
    }
    emit finished(true);
}

}  // namespace qf
