/*
 * Tests the application's file dialog helpers with Qt's own widget dialog. OpenWatch uses Linux
 * inotify to collect the names of files in one folder that were opened or read. The listing test
 * uses it to show that the dialog reads none of the files while it lists and paints them.
 * whenDialog polls for the active modal file dialog and hands it to a callback, and typeName fills
 * in the name and accepts. Together they let a test answer AskOpenFileName and AskSaveFileName
 * while those calls block in their own modal loop. MessageSink catches the refusal messages the
 * dialogs show.
 */
#include "common/ui/filedialogs.h"

#include "app/db.h"
#include "messagesink.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace qf;

namespace {

// The files of a folder something opened, as inotify saw it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& dir)
    {
        // The descriptor is non-blocking, so read returns -1 once the queued events are drained,
        // and that ends filesOpened's loop instead of waiting. If inotify_init1 fails, m_fd stays
        // negative and ok() reports false.
        m_fd = inotify_init1(IN_NONBLOCK);
        // IN_OPEN and IN_ACCESS queue an event carrying a file's name each time a file directly
        // inside the folder is opened or read.
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // Drains every event queued since the watch was made and returns each name once, in the order
    // first seen. The events are consumed, so a second call reports only later ones.
    QStringList filesOpened()
    {
        QStringList names;
        // The buffer is aligned for inotify_event so the cast of each record's start is valid.
        // Each record is the fixed header followed by ev->len bytes of NUL-padded name.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // A return of 0, or -1 from the non-blocking descriptor when nothing is queued, means
            // all events have been read.
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(p);
                if (ev->len > 0 && !names.contains(QString::fromUtf8(ev->name)))
                    names << QString::fromUtf8(ev->name);  // events without a name are the folder's own
                // Advances past the header and the padded name. For example, a name padded to len
                // 16 moves the pointer by sizeof(inotify_event) + 16.
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return names;
    }

private:
    // A value of -1 means there is no inotify instance. Both the destructor and ok() test for it.
    int m_fd = -1;
};

// The ASSERT_TRUE inside this void helper returns from the helper only. A failed open skips the
// write, but the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs fn on the file dialog each time it is shown, `times` times; a dialog
// shown once more than that is cancelled, so a test fails rather than hangs.
std::unique_ptr<QTimer> whenDialog(int times, std::function<void(QFileDialog*)> fn)
{
    // The timer belongs to the caller. Destroying it, or assigning a new one over it, stops the
    // polling.
    auto timer = std::make_unique<QTimer>();
    // The count is shared so every copy of the lambda counts down the same counter across
    // timeouts.
    auto left = std::make_shared<int>(times);
    QObject::connect(timer.get(), &QTimer::timeout, [left, fn] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks while no file dialog is up, such as before the first showing or between a refusal
        // and the next showing, do nothing.
        if (!d || !d->isVisible())
            return;
        // With times = 2, the first two showings go to fn and a third showing is rejected.
        if (*left == 0) {
            static_cast<QDialog*>(d)->reject();
            return;
        }
        --*left;
        fn(d);
    });
    // The timer ticks every 10 ms and also fires inside the dialog's modal event loop, which is
    // how fn reaches a dialog whose exec is still blocking the test.
    timer->start(10);
    return timer;
}

// Types the name into the dialog and presses its accept button, as the
// operator would.
void typeName(QFileDialog* d, const QString& name)
{
    // The line edit named fileNameEdit exists in Qt's widget file dialog. The first test checks
    // that DontUseNativeDialog is set, which makes that dialog the one shown.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    edit->setText(name);
    static_cast<QDialog*>(d)->accept();  // the dialog's own checks of the name run
}

}  // namespace

TEST(FileDialogs, QtsOwnDialogStartsInTheDocumentsFolderAndNamesFilesByTheirNames)
{
    // Builds the save dialog directly so its options, start folder and icon provider can be
    // inspected without showing it.
    const auto d = MakeFileDialog(nullptr, FileDialogMode::Save, QStringLiteral("另存为"), QStringLiteral("Excel文件 (*.xlsx)"));
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d->directory().absolutePath(), FileDialogStartFolder());
    // The start folder must differ from the folder holding the executable.
    EXPECT_NE(FileDialogStartFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // The provider's type() names a file from its name alone. The suffix "db" gives "DB 文件", and a
    // name with no suffix gives "文件".
    ASSERT_TRUE(d->iconProvider());
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"qingfeng.db", "DB 文件"}, {"qingfeng", "文件"}};
    for (const auto& c : cases)
        EXPECT_EQ(d->iconProvider()->type(QFileInfo(QString::fromUtf8(c.name))), QString::fromUtf8(c.type)) << c.name;
}

TEST(FileDialogs, ListingAFolderOpensNoneOfItsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Names that do not tell the type, so a reader would have to look inside.
    write(dir.filePath(QStringLiteral("qingfeng.db")), QByteArray("SQLite format 3") + QByteArray(4096, '\0'));
    write(dir.filePath(QStringLiteral("qingfeng.db-wal")), QByteArray(64, '\x37'));
    write(dir.filePath(QStringLiteral("note")), "plain words");
    write(dir.filePath(QStringLiteral("sheet.xlsx")), "PK\x03\x04");
    // The watch starts only after the files are written, because the writes open the files and
    // would otherwise be reported.
    OpenWatch watch(dir.path());
    ASSERT_TRUE(watch.ok());

    const auto d = MakeFileDialog(nullptr, FileDialogMode::Open, QStringLiteral("打开"), QStringLiteral("所有文件 (*)"));
    auto* files = d->findChild<QFileSystemModel*>();
    ASSERT_TRUE(files);
    bool loaded = false;
    // directoryLoaded can fire for other folders as the model loads. Only the temporary folder
    // counts, and comparing QFileInfo objects lets two spellings of the same path match.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, files,
                     [&](const QString& path) { loaded = loaded || QFileInfo(path) == QFileInfo(dir.path()); });
    d->setDirectory(dir.path());
    d->show();
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 s in 20 ms steps for the model's background loading. Each step runs the event
    // loop.
    while (!loaded && waited.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_TRUE(loaded);
    const QModelIndex folder = files->index(dir.path());
    // There are four rows, one for each file written above.
    ASSERT_EQ(files->rowCount(folder), 4);
    // Everything a view asks of each entry while painting it.
    for (int r = 0; r < files->rowCount(folder); ++r)
        for (int c = 0; c < files->columnCount(folder); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)})
                files->data(files->index(r, c, folder), role);
    // This pause lets any work that the data() calls queued run before the watch is read, so any
    // file it opens is reported.
    QTest::qWait(100);
    d->close();
    // Any name in this list is a file that the dialog or its model opened or read.
    EXPECT_EQ(watch.filesOpened(), QStringList());
}

TEST(FileDialogs, TheOpenDatabaseCannotBeChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("qingfeng.db"));
    QString error;
    // A real open SQLite database at the path gives the dialog a file that is in use to refuse.
    Db db = Db::openSqlite(path, QStringLiteral("dialog-refuses"), &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    db.exec(QStringLiteral("create table t(x)"));
    write(dir.filePath(QStringLiteral("logo.jpg")), "not really");
    qftest::MessageSink sink;

    // The database is refused and the dialog asks again; another file is taken.
    int shown = 0;
    // The first showing answers with the database path, which is refused. The second showing
    // answers with logo.jpg, which is taken and returned.
    auto answering = whenDialog(2, [&](QFileDialog* d) {
        ++shown;
        typeName(d, shown == 1 ? path : dir.filePath(QStringLiteral("logo.jpg")));
    });
    EXPECT_EQ(AskOpenFileName(nullptr, QStringLiteral("打开"), QStringLiteral("所有文件 (*)")),
              dir.filePath(QStringLiteral("logo.jpg")));
    // Exactly two showings: the refusal asks once more, and the accepted name ends the call.
    EXPECT_EQ(shown, 2);
    // The refusal is the only message shown.
    ASSERT_EQ(qftest::MessageSink::texts().size(), 1);
    EXPECT_TRUE(qftest::MessageSink::texts().first().contains(QStringLiteral("正在使用的数据库文件")));

    // Its journal neither; cancelling gives nothing.
    shown = 0;
    // Assigning the new timer destroys the previous one, so only this callback answers the save
    // dialog.
    answering = whenDialog(2, [&](QFileDialog* d) {
        ++shown;
        if (shown == 1) {
            // The database path plus "-wal" is the name SQLite gives the database's write-ahead
            // journal.
            typeName(d, path + QStringLiteral("-wal"));
        } else {
            d->reject();
        }
    });
    // The second showing is rejected, so AskSaveFileName returns an empty string.
    EXPECT_EQ(AskSaveFileName(nullptr, QStringLiteral("另存为"), path + QStringLiteral("-wal"), QString(), false), QString());
    EXPECT_EQ(shown, 2);
    db.close();
}
