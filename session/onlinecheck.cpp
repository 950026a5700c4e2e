#include "session/onlinecheck.h"

#include "app/log.h"
#include "session/loginsession.h"

namespace qf {

OnlineState CheckOnline(const Db& db, const CurrentOperator& op)
{
    if (!op.loggedIn)
        return OnlineState::Skipped;
    if (!db.isOpen())
        return OnlineState::Unreachable;
    // A routine that shows a message box in the middle of a transaction
    // keeps its connection state; the check waits for the next tick.
    if (db.inTransaction())
        return OnlineState::Skipped;
    try {
        return SessionAlive(db, op) ? OnlineState::Ok : OnlineState::Displaced;
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << "online check failed:" << e.engineMessage();
        return OnlineState::Unreachable;
    }
}

}  // namespace qf
