#pragma once
// THelpWindow "帮助文档": the user guide read inside the program, so that
// help works where no browser is installed.  The guide (an HTML file with
// its pictures beside it) is shown in a QTextBrowser; the contents list on
// the left holds its headings, and the find box moves to the next place
// holding the text, from the top again after the last one.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

namespace qf {

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the guide of the file; false when it cannot be read.
    bool openGuide(const QString& path);
    // The next place holding text after the current one (the first from the
    // top when none follows); false when the guide holds it nowhere.
    bool findNext(const QString& text);
    // Scrolls to heading `index` of the contents list.
    void showHeading(int index);

    QTextBrowser* browser() const { return m_browser; }
    QListWidget* contents() const { return m_contents; }
    QLineEdit* findBox() const { return m_find; }

private:
    void fillContents();
    void findClicked();

    QTextBrowser* m_browser;
    QListWidget* m_contents;
    QLineEdit* m_find;
    QPushButton* m_findButton;
    QLabel* m_notFound;
};

}  // namespace qf
