#pragma once
// TfrmLogin: the login dialog of the start-up and of "转换操作员".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QWidget;

namespace qf {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Startup, Switch };
    explicit TfrmLogin(Mode mode = Mode::Startup, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    bool loggedIn() const { return m_loggedIn; }
    bool isSwitch() const { return m_mode == Mode::Switch; }

    void btnOKClick();
    void BitBtn2Click();

signals:
    // The note on the initial password is shown (or stays hidden): the
    // comparison runs on a thread of its own, so the dialog is up at once.
    void initialPasswordChecked(bool unchanged);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildControls();
    bool connectDatabase();
    void refuse(const QString& message, int exitCode);
    void setDatabaseFieldsShown(bool shown);
    void checkInitialPassword();

    Mode m_mode;
    bool m_loggedIn = false;
    bool m_ending = false;
    QThread* m_passwordCheck = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edUserNo = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* labInfo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* m_dbFields = nullptr;
    QLineEdit* ledDBUser = nullptr;
    QLineEdit* ledDBPass = nullptr;
};

}  // namespace qf
