// Test programs run headless: the offscreen platform is set before the
// QApplication exists (gtest discovery runs the program at build time too).
#include "support/testdb.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// Defaults of the sanitizer build (scripts/test.sh); the *SAN_OPTIONS
// variables of the environment still override them.  Any report ends the
// program with a failure.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1";
}
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
#endif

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
