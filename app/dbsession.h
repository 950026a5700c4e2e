#pragma once
// Who acts, as the database's own rules see it.  The audit trail and the
// movement journal, which the database writes itself, record the operator
// logged in on the workstation that made the change:
//  * PostgreSQL: each connection carries the login's session token in the
//    setting "qf.session", and the database finds the operator through his
//    LoginUser row.  The application role cannot read other sessions'
//    tokens, so a workstation cannot pose as another operator.
//  * SQLite: each connection has the function qf_session(key) that the
//    triggers call: 'operator' (number), 'name', 'user' (the computer's
//    user) and 'host' (the computer's name).

#include "app/db.h"

#include <QString>

struct sqlite3;

namespace qf {

struct SessionIdentity {
    QString operatorNo;
    QString operatorName;
    QString token;  // the LoginUser session token
};

// The identity of this workstation from now on (a login or a switch of
// operator); connections opened later carry it too.  Empty: nobody.
void SetSessionIdentity(const SessionIdentity& who);
SessionIdentity CurrentSessionIdentity();
// Gives an open connection the current identity (PostgreSQL; SQLite's
// function always reads the current one).  Throws SqlError.
void ApplySessionIdentity(const Db& db);
// Prepares a new connection: SQLite's qf_session() function, PostgreSQL's
// setting.  Returns false with the engine's message.
bool PrepareSessionIdentity(const Db& db, QString* error);

// The SQLite handle of a connection; nullptr for another engine.
sqlite3* SqliteHandle(const Db& db);

}  // namespace qf
