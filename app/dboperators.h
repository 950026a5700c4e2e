#pragma once
// Operators, rights and logins checked by PostgreSQL itself.
//
// The application role may read operators but not their password hashes,
// and may not write operators, rights or sessions (app/dbroles.h).  Those
// go through functions that run as the owner (SECURITY DEFINER) and check
// the acting operator's session: his LoginUser row must carry the token
// the call names, and his level and rights must allow what he asks.
//
// Passwords stay PBKDF2 hashes made on the workstation
// (app/passwordhash.h): a login asks the database for the salt
// (qf_password_salt), computes the hash and sends it as the proof, which
// the database compares with the stored one.
//
//   qf_password_salt(uno)                 'pbkdf2-sha256$<iterations>$<salt>'
//   qf_check_login(uno, proof)            level, or NULL
//   qf_login(uno, proof, token, time, previous uno, previous token)
//                                         level (the session row is written),
//                                         or NULL
//   qf_logout(uno, token)
//   qf_session_alive(uno, token)          boolean
//   qf_session_operator()                 the operator whose token the
//                                         connection carries (app/dbsession.h)
//   qf_add_operator(actor, token, uno, hash, level, remark)      result code
//   qf_modify_operator(actor, token, uno, hash, level, remark)   result code
//   qf_delete_operator(actor, token, uno)                        result code
//   qf_save_rights(actor, token, uno, '{101,201}')               result code
//   qf_change_password(uno, token, old proof, new hash)          result code

#include "app/db.h"

namespace qf {

// What the operator functions answer.
namespace OperatorResult {
enum : int {
    Done = 0,
    NoRight = 1,         // the actor's level or rights do not allow it
    Exists = 2,          // the operator exists already
    Gone = 3,            // the operator does not exist (any more)
    NoSession = 4,       // the token is not the actor's live session
    NotEmployee = 5,     // the number is no employee's
    BadHash = 6,         // the new password is not a hash of ours
    SystemOperator = 7,  // t01 cannot be deleted
    WrongPassword = 8,   // the old password does not match
};
}

// Creates (or replaces) the functions above; PostgreSQL only.
void CreateOperatorFunctions(const Db& db);

}  // namespace qf
