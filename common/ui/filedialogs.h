#pragma once
// The open and save dialogs of the program.  Every file the operator names
// is asked for here, and nowhere else.
//
// The dialog is Qt's own (never the desktop's), starts in the operator's
// documents folder, and shows files by their names only: its icon provider
// draws and describes a file by its suffix and never opens it.  The desktop's
// dialogs, and Qt's with its usual provider, read the files they list to find
// their type; opening and closing the database file like that drops the
// locks SQLite holds on it (they belong to the process), and another
// workstation then deletes the journal this one still writes to.  For the
// same reason a name that is a file of the open database is refused.
//
// Dates, sizes and column titles are shown in Chinese whatever the system's
// locale is.

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace qf {

// "Excel文件 (*.xlsx)"-style filters; several separated by ";;".
// Returns the chosen file, empty when cancelled.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// The picture-open dialog (the company logo, a production notice's picture).
QString AskPictureFileName(QWidget* parent, const QString& caption);
// suggestedName is a file name (or path) proposed to the operator; a bare
// name is placed in the documents folder.  The program asks about an
// existing file itself when confirmOverwrite is false.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filter, bool confirmOverwrite = true);

// The dialog the two functions run, set up but not shown (tests and the
// regression check of the database locks look at it).
enum class FileDialogMode { Open, Save };
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileDialogMode mode, const QString& caption,
                                            const QString& filter);
// Where the dialogs start: the documents folder, or the home folder when
// there is none.
QString FileDialogStartFolder();

}  // namespace qf
