/*
 * Tests how refusals, errors and SQL errors are shown and logged. Boxes installs record as the
 * message hook, so no box opens; each text and icon goes to the shared shown() list. The tests
 * check which field a refusal focuses and which text it selects. They check what RunRefusable
 * shows for a thrown Refusal or SqlError, and which messages reach the log file.
 */
#include "app/db.h"
#include "app/log.h"
#include "common/refusal.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qf;

namespace {

struct Shown {
    QMessageBox::Icon icon;
    QString text;
};
// A single list lives for the whole test program. Each Boxes clears it, and record appends to it.
std::vector<Shown>& shown()
{
    static std::vector<Shown> s;
    return s;
}
// Keeps the icon and the text without its last four characters, so tests compare against the bare
// message. The answer is always Ok.
QMessageBox::StandardButton record(QMessageBox::Icon icon, const QString&, const QString& text)
{
    shown().push_back({icon, text.chopped(4)});
    return QMessageBox::Ok;
}

// The constructor clears the list and installs the hook. The destructor removes the hook, so the
// hook lasts only as long as one test's Boxes.
class Boxes {
public:
    Boxes()
    {
        shown().clear();
        setMessageHook(&record);
    }
    ~Boxes() { setMessageHook(nullptr); }
};

}  // namespace

// ShowRefusal looks up the named child of the form by object name. It focuses the child and
// selects its text: a plain line edit directly, a TLabeledEdit through its inner edit(), and an
// editable combo box through its lineEdit(). An unknown or empty name leaves the focus where it
// was.
TEST(Refusals, FocusTheNamedFieldWithItsTextSelected)
{
    Boxes boxes;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* plain = new QLineEdit(QStringLiteral("plain"), &form);
    plain->setObjectName(QStringLiteral("edPlain"));
    auto* labelled = new TLabeledEdit(QStringLiteral("编号："), TLabeledEdit::Left, &form);
    labelled->setObjectName(QStringLiteral("ledNo"));
    labelled->setText(QStringLiteral("A01"));
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("cboType"));
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("原料"));
    for (QWidget* w : std::initializer_list<QWidget*>{plain, labelled, combo})
        layout->addWidget(w);
    form.show();
    form.activateWindow();
    // Focus changes take effect only in the active window, so the test waits for the form to
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    struct Case {
        const char* field;
        QWidget* focused;    // nullptr: the focus stays where it was
        QLineEdit* editor;   // whose text is selected
        QString selected;
    };
    const Case cases[] = {
        {"edPlain", plain, plain, QStringLiteral("plain")},
        {"ledNo", labelled->edit(), labelled->edit(), QStringLiteral("A01")},
        {"cboType", combo, combo->lineEdit(), QStringLiteral("原料")},
        {"noSuchField", nullptr, nullptr, QString()},
        {"", nullptr, nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Selections are cleared and the focus is put on plain before each case. That way each
        // case shows what the refusal itself selected and focused.
        plain->deselect();
        labelled->edit()->deselect();
        combo->lineEdit()->deselect();
        plain->setFocus();  // somewhere else first
        QWidget* before = QApplication::focusWidget();
        ShowRefusal(Refusal(QStringLiteral("请修改！"), QLatin1String(c.field)), &form);
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back().text, QStringLiteral("请修改！"));
        if (!c.focused) {
            EXPECT_EQ(QApplication::focusWidget(), before);
            continue;
        }
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        EXPECT_EQ(c.editor->selectedText(), c.selected);
    }

    // Box::Warning gives the warning icon. A refusal built without a box kind shows the
    // information icon.
    ShowRefusal(Refusal(QStringLiteral("已经存在！"), QString(), Refusal::Box::Warning), &form);
    EXPECT_EQ(shown().back().icon, QMessageBox::Warning);
    ShowRefusal(Refusal(QStringLiteral("请输入！")), &form);
    EXPECT_EQ(shown().back().icon, QMessageBox::Information);
}

TEST(Refusals, RunRefusableShowsWhatTheActionThrew)
{
    Boxes boxes;
    // An action that returns normally gives true and shows nothing.
    EXPECT_TRUE(RunRefusable(nullptr, [] {}));
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(RunRefusable(nullptr, [] { throw Refusal(QStringLiteral("不能删除！")); }));
    EXPECT_EQ(shown().back().icon, QMessageBox::Information);
    EXPECT_EQ(shown().back().text, QStringLiteral("不能删除！"));
    EXPECT_FALSE(RunRefusable(
        nullptr, [] { throw SqlError(QStringLiteral("Insert into T"), QStringLiteral("disk full")); },
        QStringLiteral("保存失败！")));
    EXPECT_EQ(shown().back().icon, QMessageBox::Critical);
    // An SqlError shows a critical box: the given heading, the error text on the next line, a
    // blank line, then the statement.
    EXPECT_EQ(shown().back().text, QStringLiteral("保存失败！\ndisk full\n\nInsert into T"));
}

TEST(Log, ShownErrorsReachTheLogFileAndRefusalsDoNot)
{
    Boxes boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qingfeng.log"));
    // InstallLogFile sends later log output to the file, and LogFilePath reports the same path.
    ASSERT_TRUE(InstallLogFile(path));
    EXPECT_EQ(LogFilePath(), path);
    ShowSqlError(SqlError(QStringLiteral("Update TUser set ULevel=?"), QStringLiteral("database is locked")), nullptr,
                 QStringLiteral("保存用户失败！"));
    ShowError(QStringLiteral("不能连接数据库"));
    ShowRefusal(Refusal(QStringLiteral("请输入货物编号！")));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral(" qf."));
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(u'\n'));
    // ShowSqlError logs one warning in qf.sql as heading, error text, " | ", statement. ShowError
    // logs in qf.app, and ShowRefusal logs nothing, which gives exactly two lines.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("warning qf.sql: 保存用户失败！ database is locked | Update TUser set ULevel=?")))
        << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("warning qf.app: 不能连接数据库"))) << qPrintable(lines[1]);
}
