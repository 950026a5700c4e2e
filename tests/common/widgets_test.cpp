/*
 * Runs the form helpers on live Qt widgets. The number and date checks report a refusal through
 * the message sink and select the refused text, and the arithmetic helpers add edit texts to two
 * decimals. TLabeledEdit places its label and forwards its edit's signals, the combo fillers read
 * rows through Db on each database engine, SelectTreeNode finds a node by text, and the Enter-key
 * helpers move focus between controls. Tests that send keys first show the form and wait until its
 * window is active, because key clicks and focus changes only take effect in an active window.
 */
#include "app/db.h"
#include "common/ui/combos.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/treeselect.h"
#include "messagesink.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

using namespace qf;
using qftest::MessageSink;

namespace {
// Shorthand for the UTF-8 literals used in the expected texts.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}
}  // namespace

TEST(EditChecks, CheckEditNumber)
{
    const char* integerRefusal = "请输入大于0的整数!";
    const char* decimalRefusal = "请输入大于0的数!";
    const char* noNumber = "请输入正确的数值!";
    // Empty text is accepted. Zero passes only with allowZero, and a negative value gets the
    // integer or the decimal refusal according to integerOnly. A fraction in integer mode,
    // non-numeric text and 1e400, which is beyond the range of a double, get the generic refusal.
    // Surrounding spaces are accepted.
    struct Case {
        const char* text;
        bool integerOnly, allowZero;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"", true, false, nullptr},          {"5", true, false, nullptr},
        {"0", true, false, integerRefusal},  {"0", false, false, decimalRefusal},
        {"0.0", false, false, decimalRefusal}, {"0", true, true, nullptr},
        {"0.0", false, true, nullptr},       {"-1", true, true, integerRefusal},
        {"-1", false, true, decimalRefusal}, {"1.5", true, false, noNumber},
        {"1.5", false, false, nullptr},      {"abc", false, true, noNumber},
        {" 7 ", true, false, nullptr},       {"1e400", false, false, noNumber},
    };
    QWidget form;
    auto* edit = new QLineEdit(&form);
    form.show();
    for (const Case& c : cases) {
        // A fresh sink for each case, so each case sees only its own messages.
        MessageSink sink;
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(CheckEditNumber(edit, c.integerOnly, c.allowZero), c.message == nullptr) << c.text;
        EXPECT_EQ(sink.texts(), c.message ? QStringList{s(c.message)} : QStringList()) << c.text;
        // On a refusal the whole text is left selected, so the user can type over it.
        if (c.message)
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.text)) << "the text is selected";
    }
    // CheckEditNumber also accepts the compound TLabeledEdit and refuses its non-numeric text.
    TLabeledEdit labelled(s("数量："));
    MessageSink sink;
    labelled.setText(s("x"));
    EXPECT_FALSE(CheckEditNumber(&labelled, false, true));
}

TEST(EditChecks, CheckEditDate)
{
    QLineEdit edit;
    // Both the four-digit and the two-digit year forms pass, as does a month without padding.
    // Empty text is accepted.
    for (const char* good : {"", "1980-01-21", "80-1-21"}) {
        MessageSink sink;
        edit.setText(QString::fromLatin1(good));
        EXPECT_TRUE(CheckEditDate(&edit)) << good;
        EXPECT_TRUE(sink.texts().isEmpty());
    }
    MessageSink sink;
    // A well-formed date that does not exist, February 30, is refused with the message that shows
    // both accepted forms.
    edit.setText(QStringLiteral("2023-02-30"));
    EXPECT_FALSE(CheckEditDate(&edit));
    EXPECT_EQ(sink.texts(), QStringList{s("请输入正确日期,如:\"1980-01-21\" 或\"80-1-21\"")});
}

TEST(EditChecks, AddAndSubtractEdits)
{
    QLineEdit a, b, c;
    struct Case {
        // Each helper adds or subtracts the edit texts, takes empty text as 0 and formats the
        // result to two decimals. For example, 1.1 + 2.2 gives 3.30, 1.1 − 2.2 gives −1.10, and 10
        // + 0 + 0.005 gives 10.01, so the half cent rounds up.
        const char *a, *b, *c, *sum, *sum3, *difference;
    } cases[] = {
        {"", "", "", "0.00", "0.00", "0.00"},
        {"1.1", "2.2", "3.3", "3.30", "6.60", "-1.10"},
        {"10", "", "0.005", "10.00", "10.01", "10.00"},
    };
    for (const Case& k : cases) {
        a.setText(QString::fromLatin1(k.a));
        b.setText(QString::fromLatin1(k.b));
        c.setText(QString::fromLatin1(k.c));
        EXPECT_EQ(AddEdits(&a, &b), QString::fromLatin1(k.sum));
        EXPECT_EQ(AddThreeEdits(&a, &b, &c), QString::fromLatin1(k.sum3));
        EXPECT_EQ(SubtractEdits(&a, &b), QString::fromLatin1(k.difference));
    }
}

TEST(LabeledEdit, CarriesItsNameTextAndCaption)
{
    // Above stacks the label over the edit, and the constructor without a position puts the label
    // to the left. The geometry is compared only after show(), when the layout has run.
    TLabeledEdit above(s("货物编号："), TLabeledEdit::Above);
    above.setObjectName(QStringLiteral("ledGoods"));
    above.setText(s("001"));
    EXPECT_EQ(above.text(), s("001"));
    EXPECT_EQ(above.edit()->text(), s("001"));
    EXPECT_EQ(above.labelText(), s("货物编号："));
    above.show();
    EXPECT_LT(above.label()->geometry().bottom(), above.edit()->geometry().top());
    TLabeledEdit left(s("名称："));
    left.show();
    EXPECT_LT(left.label()->geometry().right(), left.edit()->geometry().left());
}

// The edit's signals reach the handlers while the form lives; an edit or a
// form that goes away with the focus in the edit runs none of them: in a test
// build a handler on a half-destroyed object stops the program.
TEST(LabeledEdit, ForwardsItsEditsSignalsOnlyWhileWhole)
{
    // The labelled edit goes away with the focus inside it in three ways: it is deleted on its
    // own, its form is closed first, or the form is destroyed directly. Each iteration still ends
    // with form.reset().
    for (const char* end : {"edit destroyed", "form closed", "form destroyed"}) {
        SCOPED_TRACE(end);
        auto form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        auto* labelled = new TLabeledEdit(s("名称："), TLabeledEdit::Left, form.get());
        auto* other = new QLineEdit(form.get());
        layout->addWidget(labelled);
        layout->addWidget(other);
        // The handlers' context object lives until the end of the iteration, past the teardown, so
        // any forwarding during that teardown would still reach the counters.
        QObject handlers;
        int finished = 0, changed = 0, returned = 0;
        QObject::connect(labelled, &TLabeledEdit::editingFinished, &handlers, [&] { ++finished; });
        QObject::connect(labelled, &TLabeledEdit::textChanged, &handlers, [&] { ++changed; });
        QObject::connect(labelled, &TLabeledEdit::returnPressed, &handlers, [&] { ++returned; });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

        // Focusing the compound widget passes the focus on to its inner edit.
        labelled->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), labelled->edit());
        QTest::keyClicks(labelled->edit(), QStringLiteral("ab"));
        QTest::keyClick(labelled->edit(), Qt::Key_Return);
        QTest::keyClicks(labelled->edit(), QStringLiteral("c"));
        other->setFocus();
        // Three typed characters give three textChanged signals. Return gives returnPressed and
        // the first editingFinished, and leaving the edit after typing "c" gives the second.
        EXPECT_EQ(changed, 3);
        EXPECT_EQ(returned, 1);
        EXPECT_EQ(finished, 2) << "on Return and on leaving the changed edit";

        labelled->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), labelled->edit());
        QTest::keyClicks(labelled->edit(), QStringLiteral("d"));
        // "d" leaves the edit changed and focused, the same state that produced editingFinished on
        // leaving it in the first phase.
        if (end == std::string_view("edit destroyed"))
            delete labelled;
        else if (end == std::string_view("form closed"))
            form->close();
        form.reset();
        EXPECT_EQ(finished, 2) << "the focus left the edit without a handler running";
    }
}

// Parametrised by engine name, with one instance for each entry of qftest::kEngines.
class ComboTest : public testing::TestWithParam<const char*> {};

TEST_P(ComboTest, FillsFromTheTableWithBoundValues)
{
    qftest::TestDb t(QString::fromLatin1(GetParam()));
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // The first name has a trailing space, and the second name appears twice, under 0101 and under
    // 02.
    const char* rows[][3] = {{"01", "总部 ", "1"}, {"0101", "销售部", "2"}, {"010101", "一组", "3"}, {"02", "销售部", "1"}};
    for (const auto& r : rows)
        db.execute(QStringLiteral("Insert into Department(DNo,DName,DLevel) values(?,?,?)"),
                   {s(r[0]), s(r[1]), QString::fromLatin1(r[2]).toInt()});
    QComboBox combo;
    // Rows are filtered through the bound pattern, so 02 is left out. Each name is trimmed and
    // indented by three spaces for each DLevel above 1: level 1 has none, level 2 has three spaces
    // and level 3 has six.
    ASSERT_TRUE(FillComboIndented(&combo, QStringLiteral("Department"), QStringLiteral("DName"),
                                  QStringLiteral("DLevel"), QStringLiteral("where DNo like ? order by DNo"),
                                  {QStringLiteral("01%")}, &db));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList{s("总部"), s("   销售部"), s("      一组")}));

    // One of the four names is excluded by the bound value, and the two equal names count once,
    // leaving 2 items.
    ASSERT_TRUE(FillComboDistinct(&combo, QStringLiteral("Department"), QStringLiteral("DName"),
                                  QStringLiteral("DName<>?"), {s("一组")}, &db));
    EXPECT_EQ(combo.count(), 2);
    // Each fill replaces the combo's items rather than appending to them, so the count is 4 and
    // not 6. Descending DNo puts 02 first.
    ASSERT_TRUE(FillCombo(&combo, QStringLiteral("Department"), QStringLiteral("DNo"),
                          QStringLiteral("order by DNo desc"), {}, &db));
    EXPECT_EQ(combo.itemText(0), s("02"));
    EXPECT_EQ(combo.count(), 4);

    MessageSink sink;
    // When the database fails the statement, the call returns false and reports exactly one
    // message, which names the table.
    EXPECT_FALSE(FillCombo(&combo, QStringLiteral("NoSuchTable"), QStringLiteral("DNo"), {}, {}, &db));
    EXPECT_EQ(combo.count(), 4) << "a failing statement leaves the combo as it was";
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("NoSuchTable")));
    // A table name that is no plain identifier makes the call throw rather than report a message.
    EXPECT_THROW(FillCombo(&combo, QStringLiteral("Department; drop table Goods"), QStringLiteral("DNo"), {}, {}, &db),
                 std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Engines, ComboTest, testing::ValuesIn(qftest::kEngines));

TEST(TreeSelect, SelectsTheLastMatchAndExpandsItsAncestors)
{
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(&tree, QStringList{s("全部")});
    auto* early = new QTreeWidgetItem(top, QStringList{s("一组")});
    auto* mid = new QTreeWidgetItem(top, QStringList{s("销售部")});
    auto* late = new QTreeWidgetItem(mid, QStringList{s("一组")});
    // Two nodes carry the same text. The one under the middle node comes later in tree order and
    // wins. Both of its ancestors are expanded so the selected node is visible.
    EXPECT_EQ(SelectTreeNode(&tree, s("一组")), late);
    EXPECT_EQ(tree.currentItem(), late);
    EXPECT_TRUE(mid->isExpanded());
    EXPECT_TRUE(top->isExpanded());
    EXPECT_FALSE(early->isSelected());
    // When nothing matches, the call returns null and keeps the current item.
    EXPECT_EQ(SelectTreeNode(&tree, s("没有")), nullptr);
    EXPECT_EQ(tree.currentItem(), late) << "no match changes nothing";
}

TEST(EnterKey, MovesToTheNextControlExceptWhereEnterIsKept)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* labelled = new TLabeledEdit(s("名称："), TLabeledEdit::Left, &form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* memo = new QPlainTextEdit(&form);
    auto* query = new QLineEdit(&form);
    auto* button = new QPushButton(s("确定"), &form);
    // The focus chain follows creation order, which here matches the order of the layout.
    for (QWidget* w : std::initializer_list<QWidget*>{first, disabled, labelled, combo, memo, query, button})
        layout->addWidget(w);
    disabled->setEnabled(false);
    // The query edit is exempt, so Return reaches its own returnPressed handler instead of moving
    // the focus.
    KeepEnterKey(query);
    int queries = 0, clicks = 0;
    QObject::connect(query, &QLineEdit::returnPressed, [&] { ++queries; });
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    EnterMovesFocus(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus();
    // Enter skips the disabled edit and lands inside the labelled edit, on its inner QLineEdit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), labelled->edit()) << "past the disabled edit";
    // Keypad Enter moves like Return. The focus may rest on the combo or on its inner line edit,
    // so either one is accepted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(combo->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == combo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    // On an editable combo, Enter moves on without the item insertion that QComboBox performs on
    // Enter by default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(combo->count(), 0) << "Enter did not add the typed text as an item";
    // A multi-line editor keeps Enter for itself, so the key inserts a line break.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo) << "Enter starts a new line in a memo";
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
    query->setFocus();
    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), query);
    EXPECT_EQ(queries, 1);
    button->setFocus();
    // On a button, Enter clicks it instead of moving the focus on.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1) << "Enter presses a button";
}
