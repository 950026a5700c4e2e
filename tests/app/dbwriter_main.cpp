// A workstation of its own for the database lock tests: reads one command a
// line from standard input and answers each with "ok ..." or "error ...".
//
//   open PATH     opens the SQLite database as the program does
//   exec SQL      runs a statement
//   dialog DIR    shows the program's file dialog on DIR, waits until it has
//                 listed the folder (icons and types included), closes it;
//                 answers "ok N" with the number of entries listed
//   close         closes the database
//   quit          ends the program
#include "app/db.h"
#include "common/ui/filedialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

using namespace qf;

namespace {

void answer(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString showDialog(const QString& dir)
{
    const auto d = MakeFileDialog(nullptr, FileDialogMode::Open, QStringLiteral("打开"), QStringLiteral("所有文件 (*)"));
    auto* files = d->findChild<QFileSystemModel*>();
    if (!files)
        return QStringLiteral("error no file system model");
    bool loaded = false;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, files, [&](const QString& path) {
        if (QFileInfo(path) == QFileInfo(dir))
            loaded = true;
    });
    d->setDirectory(dir);
    d->show();
    QElapsedTimer waited;
    waited.start();
    while (!loaded && waited.elapsed() < 10000)
        spin(20);
    if (!loaded)
        return QStringLiteral("error folder not listed");
    spin(200);
    // Everything a view shows of each entry, as painting the dialog asks it.
    const QModelIndex folder = files->index(dir);
    const int rows = files->rowCount(folder);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < files->columnCount(folder); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)})
                files->data(files->index(r, c, folder), role);
    spin(200);
    d->close();
    return QStringLiteral("ok %1").arg(rows);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Db db;
    std::string raw;
    while (std::getline(std::cin, raw)) {
        const QString line = QString::fromStdString(raw).trimmed();
        const QString command = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        try {
            if (command == QLatin1String("open")) {
                QString error;
                db = Db::openSqlite(rest, QStringLiteral("writer"), &error);
                answer(db.isOpen() ? QStringLiteral("ok") : QStringLiteral("error ") + error);
            } else if (command == QLatin1String("exec")) {
                db.exec(rest);
                answer(QStringLiteral("ok"));
            } else if (command == QLatin1String("dialog")) {
                answer(showDialog(rest));
            } else if (command == QLatin1String("close")) {
                db.close();
                answer(QStringLiteral("ok"));
            } else if (command == QLatin1String("quit")) {
                answer(QStringLiteral("ok"));
                return 0;
            } else {
                answer(QStringLiteral("error unknown command ") + command);
            }
        } catch (const SqlError& e) {
            answer(QStringLiteral("error ") + e.engineMessage());
        }
    }
    return 0;
}
