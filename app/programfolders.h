#pragma once
// Where the program keeps SystemSet.INI, the embedded database and the user
// guide.
//
// Portable use (the program's folder is writable, as in a build folder or a
// copy on a USB stick): all of them beside the program, SystemSet.INI in the
// program's folder and relative database paths (Logo) resolved against it.
//
// Installed (the program's folder is not writable, or the program sits in an
// installed layout: bin/qingfeng beside share/qingfeng/): SystemSet.INI in
// the user's configuration folder ($XDG_CONFIG_HOME/qingfeng), the embedded
// database and the log under the user's data folder
// ($XDG_DATA_HOME/qingfeng), the user guide in share/qingfeng/.

#include <QString>

namespace qf {

struct ProgramFolders {
    QString programDir;   // the program's own folder
    QString configDir;    // SystemSet.INI
    QString dataDir;      // relative database paths (Logo) resolve against it
    QString guideDir;     // the user guide
    bool installed = false;

    QString iniPath() const;
};

// The folder name under the user's configuration and data folders, and the
// installed data folder's name under share/.
constexpr const char* kProgramFolderName = "qingfeng";

// Every folder the program's own (portable use).
ProgramFolders PortableFolders(const QString& programDir);
// The folders of a program kept in `programDir`: portable when that folder
// is writable and not an installed layout, else the user's folders.
ProgramFolders LocateProgramFolders(const QString& programDir);
// The folders of the running program (QCoreApplication must exist).
ProgramFolders CurrentProgramFolders();

// Writes a default SystemSet.INI into `dir` (the folder too) unless one is
// there.  False with a message when it cannot be written.
bool WriteDefaultIni(const QString& dir, QString* error);

// A first start: writes the default SystemSet.INI when there is none and
// creates the embedded database it names (with the initial operator) when
// that is the program's own default file and it is missing, so an
// interrupted first start completes on the next.  A database that another
// setting names is never created here: a missing file there (a share that
// is not mounted, a moved disk) is reported at login instead of being
// replaced by an empty database.  False with a message when something
// could not be written.
bool PrepareFirstStart(const ProgramFolders& folders, QString* error);

}  // namespace qf
