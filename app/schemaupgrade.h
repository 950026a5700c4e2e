#pragma once
// Schema upgrades: every change to the catalogue after version 1 is a
// numbered step.  A new database is created at version 1 and then taken
// through every step, so new and upgraded databases are alike; a database of
// an older version is upgraded when it is opened, before the login.

#include "app/db.h"

#include <QString>
#include <vector>

namespace qf {

struct UpgradeStep {
    int version;        // the version the database has after the step
    const char* what;   // one line for the log
    void (*apply)(const Db& db);
};

// The steps in order; the last one's version is kSchemaVersion.
const std::vector<UpgradeStep>& upgradeSteps();

enum class UpgradeOutcome { Current, Upgraded, TooNew, NotOurs };

// Brings the database to kSchemaVersion in one transaction (all steps or
// none).  A database newer than this program, or one without the catalogue,
// is refused with a message for the operator.  Throws SqlError when a step
// fails (nothing is changed then).
UpgradeOutcome UpgradeSchema(const Db& db, QString* message = nullptr);

// Runs the steps above `fromVersion` inside the caller's transaction and
// records the new version.
void ApplyUpgradeSteps(const Db& db, int fromVersion);

}  // namespace qf
