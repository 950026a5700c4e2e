#pragma once
// The operator logged in on this workstation.

#include <QDateTime>
#include <QSet>
#include <QString>

namespace qf {

struct CurrentOperator {
    QString UNo;         // operator number (= employee number)
    QString EName;       // employee name, written into documents as Operator
    int ULevel = 1;      // 0 = full rights, 1 = general
    QSet<int> rights;    // right numbers granted
    QDateTime loginTime;
    QString session;     // this workstation's LoginUser session token
    // Between CheckUser and StartLoginSession: the proof of the password
    // (app/passwordhash.h) that the session's start shows the database.
    QString loginProof;
    bool loggedIn = false;
};

CurrentOperator& currentOperator();
// True when the operator may use the right (level 0 has them all).
bool operatorHasRight(const CurrentOperator& op, int rightNo);
// True when the current operator may use the right (level 0 has them all).
bool operatorHasRight(int rightNo);

}  // namespace qf
