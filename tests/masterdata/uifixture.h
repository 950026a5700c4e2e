#pragma once
// Driving the master-data screens offscreen: the workstation's connection
// and operator, message boxes answered and recorded, modal dialogs handled
// while they run, PDF text read back.

#include "app/db.h"
#include "support/uicapture.h"
#include "support/whenmodal.h"

#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <functional>

class QWidget;

namespace mdtest {

// Makes db the workstation's connection and the operator hold the rights
// (level 0 when fullRights); message boxes are recorded and answered by
// qftest::UiCapture.  Undone on destruction.
class UiSession {
public:
    UiSession(const qf::Db& db, bool fullRights, QSet<int> rights = {});
    ~UiSession();
    static QMessageBox::StandardButton& answer() { return qftest::UiCapture::answer(); }
    // The texts of the boxes shown so far, emptied.
    static QStringList take();

private:
    qftest::UiCapture m_capture;
};

using qftest::whenModal;
template <class T>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}
// pdftotext of the file ("" when it cannot be read).
QString pdfText(const QString& path);

}  // namespace mdtest
