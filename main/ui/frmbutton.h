#pragma once
// TfrmButton: the function panel on the main window's background.  Group
// buttons at the left choose one of five pages of large buttons; each page
// button runs the main-menu command of the same name.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace qf {

class TfrmButton : public QWidget {
    Q_OBJECT
public:
    // actionFor finds the main menu's action by objectName.
    TfrmButton(const QImage& background, std::function<QAction*(const QString&)> actionFor,
               std::function<void()> exitProgram, QWidget* parent = nullptr);

    // Brings the page of the group button forward and marks the button.
    void SelectGroup(QToolButton* groupButton);
    int currentPage() const;  // 1..5
    void setClosable(bool on) { m_closable = on; }
    // Shows the buttons of hidden commands that belong to the optional
    // modules (and their group) when `optionalModules` is on.
    void applyVisibility(bool optionalModules);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildGroups();
    QWidget* buildPages();
    void placeMarker();
    void layoutPage(int page, bool optionalModules);

    std::function<QAction*(const QString&)> m_actionFor;
    std::function<void()> m_exit;
    QImage m_background;
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* speMove = nullptr;
    QToolButton* m_current = nullptr;
    std::vector<QToolButton*> m_groupButtons;
    std::vector<std::vector<QToolButton*>> m_pageButtons;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_closable = false;
};

}  // namespace qf
