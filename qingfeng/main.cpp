/*
 * Runs a named administrative command under a windowless core application; otherwise starts the
 * windowed program, on demo data when asked.
 */
#include "qingfeng/commandline.h"
#include "qingfeng/startup.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (qf::IsCommandLineRun(args)) {
        QCoreApplication core(argc, argv);
        // With no exit code the core application is destroyed at the end of this block, before
        // QApplication is made.
        if (auto rc = qf::RunCommandLine(args))
            return *rc;
    }
    QApplication app(argc, argv);
    return qf::RunApplication(app, qf::DemoRequest(args));
}
