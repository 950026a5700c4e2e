#pragma once
// The online check each workstation runs every five seconds: is the
// operator's LoginUser row still this workstation's own?

#include "app/db.h"
#include "session/currentoperator.h"

namespace qf {

enum class OnlineState {
    Ok,           // the row is ours
    Skipped,      // nothing checked now: nobody logged in, or a routine is inside a transaction
    Displaced,    // another login replaced the row, or a normal exit elsewhere removed it
    Unreachable,  // the query failed: the connection is lost
};

constexpr int kOnlineCheckInterval = 5000;  // milliseconds

// Runs one check on a query of its own.
OnlineState CheckOnline(const Db& db, const CurrentOperator& op);

}  // namespace qf
