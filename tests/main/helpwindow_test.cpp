/*
 * Tests THelpWindow on the guide shipped in the doc folder. openGuide must load it and return
 * false for a missing file. The contents list, built from the headings, must move the browser to
 * the chosen heading. Pictures must load from beside the guide. findNext and the find box must
 * step through hits, wrap to the top, and show a not-found note.
 */
#include "main/ui/helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// The user guide as the program ships it.
QString guidePath()
{
    // Cleaned first: the module's data folder need not exist.
    return QDir::cleanPath(QStringLiteral(QF_TEST_DATA_DIR "/../../../doc/") + QStringLiteral("晴枫进销存帮助文档.html"));
}

}  // namespace

TEST(HelpWindow, ShowsTheGuideWithItsContentsAndPictures)
{
    THelpWindow w;
    // openGuide returns whether the file was loaded; later checks depend on it, so failure stops
    // the test.
    ASSERT_TRUE(w.openGuide(guidePath()));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("晴枫进销存系统 使用说明"));
    EXPECT_TRUE(w.browser()->toPlainText().startsWith(QStringLiteral("晴枫进销存系统 使用说明")));

    // The contents list holds the headings; choosing one shows it.
    QListWidget* contents = w.contents();
    // The shipped guide has more than ten headings, the first being the document title.
    ASSERT_GT(contents->count(), 10);
    EXPECT_EQ(contents->item(0)->text(), QStringLiteral("晴枫进销存系统 使用说明"));
    const QList<QListWidgetItem*> backup = contents->findItems(QStringLiteral("9. 备份与恢复"), Qt::MatchExactly);
    ASSERT_EQ(backup.size(), 1);
    // Selecting a contents entry puts the browser's cursor on that heading's block and scrolls
    // down from the top.
    contents->setCurrentItem(backup[0]);
    EXPECT_EQ(w.browser()->textCursor().block().text(), QStringLiteral("9. 备份与恢复"));
    EXPECT_GT(w.browser()->verticalScrollBar()->value(), 0);

    // The pictures come from beside the guide.
    const QVariant picture = w.browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/main.png")));
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.toByteArray().size(), 1000);

    THelpWindow missing;
    EXPECT_FALSE(missing.openGuide(guidePath() + QStringLiteral(".missing")));
}

TEST(HelpWindow, FindMovesFromHitToHitAndRoundAgain)
{
    THelpWindow w;
    ASSERT_TRUE(w.openGuide(guidePath()));
    w.show();
    const QString word = QStringLiteral("备份");
    QList<int> hits;
    // At most 40 presses; the loop stops once a hit starts no later than the previous one, which
    // means the search wrapped.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(w.findNext(word));
        const QTextCursor c = w.browser()->textCursor();
        EXPECT_EQ(c.selectedText(), word);
        if (!hits.isEmpty() && c.selectionStart() <= hits.last())
            break;  // round again from the top
        hits << c.selectionStart();
    }
    EXPECT_GT(hits.size(), 3);
    // Hits were met in ascending order, and the cursor now sits on the first one, proving the wrap
    // went back to the top.
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end()));
    EXPECT_EQ(w.browser()->textCursor().selectionStart(), hits.first());

    // Typed into the find box and Enter: the first hit, or a note.
    w.findBox()->setText(QStringLiteral("SystemSet.INI"));
    // Enter in the find box searches for its text: a hit selects it and leaves the note empty.
    QTest::keyClick(w.findBox(), Qt::Key_Return);
    EXPECT_EQ(w.browser()->textCursor().selectedText(), QStringLiteral("SystemSet.INI"));
    auto* note = w.findChild<QLabel*>(QStringLiteral("labNotFound"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().isEmpty());
    w.findBox()->setText(QStringLiteral("没有这句话"));
    QTest::keyClick(w.findBox(), Qt::Key_Return);
    // A text with no hit fills the note and clears the browser's selection.
    EXPECT_EQ(note->text(), QStringLiteral("找不到“没有这句话”"));
    EXPECT_EQ(w.browser()->textCursor().selectedText(), QString());
}
