// Test programs run headless: the offscreen platform is set before the
// QApplication exists (gtest discovery runs the program at build time too).
#include "support/testdb.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    qftest::PgServer::shutdown();
    return rc;
}
