/*
 * Shows an HTML guide in a QTextBrowser, with a list of its headings on the left and a find bar
 * above. openGuide loads the file and then rebuilds the list, so fillContents must run after the
 * new document is in place. Each row in the list carries its heading's character position, and
 * choosing a row scrolls that position to the top. Enter, the button and the FindNext key all
 * search forward from the cursor, going back to the top once when nothing follows.
 */
#include "main/ui/helpwindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace qf {

namespace {
// Role under which each contents row keeps its heading's position in the document; showHeading
// reads it back.
constexpr int kPositionRole = Qt::UserRole;
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助文档"));
    resize(1000, 720);

    auto* findLabel = new QLabel(QStringLiteral("查找："), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edFind"));
    m_find->setClearButtonEnabled(true);
    m_find->setPlaceholderText(QStringLiteral("输入要查找的文字，按回车找下一处"));
    findLabel->setBuddy(m_find);
    m_findButton = new QPushButton(QStringLiteral("查找下一处"), this);
    m_findButton->setObjectName(QStringLiteral("btnFind"));
    m_findButton->setToolTip(QStringLiteral("查找下一处 (Enter / F3)"));
    m_notFound = new QLabel(this);
    m_notFound->setObjectName(QStringLiteral("labNotFound"));
    m_notFound->setTextFormat(Qt::PlainText);
    auto* bar = new QHBoxLayout;
    bar->addWidget(findLabel);
    bar->addWidget(m_find, 1);
    bar->addWidget(m_findButton);
    bar->addWidget(m_notFound, 1);

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("lstContents"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tbrGuide"));
    m_browser->setOpenExternalLinks(true);
    auto* split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    // The stretch factor gives any extra width to the browser rather than to the list.
    split->setSizes({220, 780});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(m_find, &QLineEdit::returnPressed, this, &THelpWindow::findClicked);
    connect(m_findButton, &QPushButton::clicked, this, &THelpWindow::findClicked);
    // currentRowChanged passes -1 when the list empties; item(-1) is null, so showHeading then
    // does nothing.
    connect(m_contents, &QListWidget::currentRowChanged, this, &THelpWindow::showHeading);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    auto* nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, &THelpWindow::findClicked);
}

bool THelpWindow::openGuide(const QString& path)
{
    const QFileInfo file(path);
    // A missing or unreadable file leaves the guide already shown as it was.
    if (!file.isFile() || !file.isReadable())
        return false;
    // Pictures are found beside the guide (images/...).
    m_browser->setSearchPaths({file.absolutePath()});
    // The search path must be set before setSource, because relative image links are resolved
    // while the page loads.
    m_browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
    const QString title = m_browser->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助文档") : title);
    fillContents();
    m_notFound->clear();
    return true;
}

void THelpWindow::fillContents()
{
    // Without the blocker, clearing the list and adding its first row would emit currentRowChanged
    // and scroll the browser.
    const QSignalBlocker quiet(m_contents);
    m_contents->clear();
    for (QTextBlock b = m_browser->document()->begin(); b.isValid(); b = b.next()) {
        // Ordinary paragraphs report level 0. Only headings of levels 1 to 3 that have visible
        // text are listed, and level 3 is indented by four spaces.
        const int level = b.blockFormat().headingLevel();
        const QString text = b.text().trimmed();
        if (level < 1 || level > 3 || text.isEmpty())
            continue;
        // Sections under a chapter stand indented.
        auto* item = new QListWidgetItem(level == 3 ? QStringLiteral("    ") + text : text, m_contents);
        item->setData(kPositionRole, b.position());
    }
}

void THelpWindow::showHeading(int index)
{
    const QListWidgetItem* item = m_contents->item(index);
    if (!item)
        return;
    QTextCursor c(m_browser->document());
    c.setPosition(item->data(kPositionRole).toInt());
    // From the end back to the heading: it comes to rest at the top.
    m_browser->verticalScrollBar()->setValue(m_browser->verticalScrollBar()->maximum());
    m_browser->setTextCursor(c);
    m_browser->ensureCursorVisible();
}

bool THelpWindow::findNext(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (m_browser->find(text))
        return true;
    // find searches forward from the current cursor and selects the match. After a miss the search
    // runs once more from the start, so a second false means the text is nowhere in the guide.
    QTextCursor top(m_browser->document());
    m_browser->setTextCursor(top);
    return m_browser->find(text);
}

void THelpWindow::findClicked()
{
    const QString text = m_find->text().trimmed();
    if (text.isEmpty())
        return;
    m_notFound->setText(findNext(text) ? QString() : QStringLiteral("找不到“%1”").arg(text));
}

}  // namespace qf
