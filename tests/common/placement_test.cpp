/*
 * Checks that a message box whose owner was never shown opens centred on the primary screen. A
 * zero-delay timer fires inside ShowInfo's modal loop, records the box's frame centre and accepts
 * the box. The centre must lie within 4 pixels of the screen's centre.
 */
#include "common/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qf;

TEST(Placement, AMessageWhoseOwnerIsNotShownOpensInTheMiddleOfTheScreen)
{
    QWidget hiddenOwner;  // as the login dialog is while it connects
    QPoint centre;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            centre = box->frameGeometry().center();
            static_cast<QMessageBox*>(box)->accept();
        }
    });
    ShowInfo(QStringLiteral("SystemSet.INI 中的 TimeOut 必须是整数秒数。"), &hiddenOwner);
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centre - screen).manhattanLength(), 4) << centre.x() << "," << centre.y();
}
