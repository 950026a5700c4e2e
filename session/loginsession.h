#pragma once
// LoginUser: one row per logged-in operator, holding the login time and a
// random session token of the workstation that owns it.  A login of the same
// operator elsewhere replaces the row, and the first workstation's online
// check then finds a token that is not its own.

#include "app/db.h"
#include "session/currentoperator.h"

namespace qf {

// Records op's login: removes the previous operator's row of this
// workstation (a switch; only while it is still this workstation's own),
// then writes op's row with a new token, replacing any row of the same
// operator.  One transaction.  Sets op.loginTime, op.session, op.loggedIn.
// On PostgreSQL the database writes the row (app/dboperators.h) after
// checking op.loginProof, which CheckUser set, once more.  Throws SqlError;
// op is unchanged then.
void StartLoginSession(const Db& db, CurrentOperator& op, const CurrentOperator* previous = nullptr);
// The normal exit: deletes op's row only while it still carries op's token.
void EndLoginSession(const Db& db, const CurrentOperator& op);
// True while op's row still carries op's token.  Throws SqlError.
bool SessionAlive(const Db& db, const CurrentOperator& op);
// A new random session token.
QString NewSessionToken();

}  // namespace qf
