// Takes the user guide's screenshots: makes a demo database in a scratch
// folder, logs in as the initial operator through the real login dialog,
// opens the screens the guide shows and saves each as a PNG.  Runs without a
// display (the offscreen platform), so the pictures can be made again on any
// machine whenever the screens change:
//
//     bash scripts/screenshots.sh            # writes doc/images/*.png
//     qingfeng-screenshots OUTPUT_DIR        # the program itself

#include "app/datamodule.h"
#include "app/schema.h"
#include "app/settings.h"
#include "demo/demodatabase.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/labelprint.h"
#include "qingfeng/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <cstdio>

using namespace qf;

namespace {

bool g_failed = false;

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    g_failed = true;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(QWidget* w, const QDir& out, const QString& name)
{
    settle();
    const QString path = out.absoluteFilePath(name);
    if (!w || !w->grab().save(path, "PNG"))
        fail(QStringLiteral("cannot save ") + path);
    else
        std::printf("%s\n", qPrintable(path));
}

// Fills the login dialog once it is up, after taking its picture.
void loginWhenShown(const QDir& out)
{
    QTimer::singleShot(0, [out] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* user = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("edUserNo")) : nullptr;
        auto* password = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("edPassword")) : nullptr;
        auto* ok = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK")) : nullptr;
        if (!user || !password || !ok) {
            fail(QStringLiteral("login dialog not found"));
            if (dialog)
                dialog->close();
            return;
        }
        user->setText(QLatin1String(kInitialOperator));
        // The note on the initial password follows the dialog by a moment
        // (its comparison runs on a thread): wait for it before the picture.
        if (auto* note = dialog->findChild<QLabel*>(QStringLiteral("labInfo"))) {
            QElapsedTimer waited;
            waited.start();
            while (!note->isVisible() && waited.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        save(dialog, out, QStringLiteral("login.png"));
        password->setText(QLatin1String(kInitialPassword));
        ok->click();
    });
}

// A form is more telling with a document in it: the kind's latest one.
void showLatest(TDocumentForm* form)
{
    const DocumentKind& kind = form->kind();
    const Db& db = DM().AdoConn;
    const QVariant number = db.scalar(QStringLiteral("Select OrderNo from %1 order by OrderDate desc, OrderNo desc")
                                          .arg(kind.tables->header) +
                                      db.dialect().limit(1));
    if (!number.isValid())
        return;
    if (const std::optional<Document> doc = DocumentStore(db, kind).load(number.toString()))
        form->loadDocument(*doc);
}

// What a barcode scanner sends: the code's keys, then Enter, where the focus is.
void scanCode(const QString& code)
{
    auto key = [](int k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    };
    for (QChar c : code)
        key(c.isDigit() ? Qt::Key_0 + (c.unicode() - u'0') : Qt::Key_unknown, QString(c));
    key(Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
}

// A sales order being scanned (with an unknown code at the end), then its
// labels: the label dialog and the preview of the sheet.
void scanningAndLabels(TfrmMain& main, const QDir& out)
{
    main.RunCommand(QStringLiteral("mnuOutOrder"));
    settle();
    QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
    auto* form = sub ? qobject_cast<TDocumentForm*>(sub->widget()) : nullptr;
    if (!form) {
        fail(QStringLiteral("no sales order"));
        return;
    }
    sub->showMaximized();
    form->btnAddClick();
    const Db& db = DM().AdoConn;
    if (auto* company = form->findChild<QComboBox*>(QStringLiteral("cboCompany")))
        company->setEditText(db.scalar(QStringLiteral("Select CName from Company where CTag=0 order by CNo") + db.dialect().limit(1))
                                 .toString());
    QStringList codes;
    QSqlQuery q = db.exec(QStringLiteral("Select BarCode from Goods where BarCode is not null order by BarCode") + db.dialect().limit(4));
    while (q.next())
        codes << q.value(0).toString();
    if (codes.size() < 4) {
        fail(QStringLiteral("the demo goods have no barcodes"));
        return;
    }
    auto* grid = form->findChild<TLineGrid*>(QStringLiteral("sGrid"));
    grid->focusCell(0, 0);
    for (const QString& code : {codes[0], codes[1], codes[0], codes[2], codes[3], codes[1], codes[0]})
        scanCode(code);
    scanCode(QStringLiteral("6901234567892"));  // not in the shop
    save(&main, out, QStringLiteral("scan.png"));

    QTimer::singleShot(0, [out] {
        auto* labels = qobject_cast<TfrmLabelPrint*>(QApplication::activeModalWidget());
        if (!labels) {
            fail(QStringLiteral("no label dialog"));
            return;
        }
        save(labels, out, QStringLiteral("labels.png"));
        QTimer::singleShot(0, [out] {
            QWidget* preview = QApplication::activeModalWidget();
            if (!preview) {
                fail(QStringLiteral("no label preview"));
                return;
            }
            preview->resize(1000, 740);
            save(preview, out, QStringLiteral("labelpreview.png"));
            preview->close();
        });
        labels->btnPreview->click();
        labels->close();
    });
    form->btnLabelClick();
    // Nothing of it is saved.
    form->SetEditMode(false, true);
    sub->close();
}

// Runs a command whose window is modal: takes its picture and closes it.
void grabModal(TfrmMain& main, const QString& command, const QDir& out, const QString& name)
{
    QTimer::singleShot(0, [out, name] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            fail(QStringLiteral("no dialog for ") + name);
            return;
        }
        save(dialog, out, name);
        dialog->close();
    });
    main.RunCommand(command);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetupApplicationLook(app);
    const QStringList args = QApplication::arguments();
    const QDir out(args.size() > 1 ? args.at(1) : QStringLiteral("doc/images"));
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.absolutePath()));
        return 1;
    }

    // A demo shop of a fixed day, so the pictures change only with the screens.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkpath(QStringLiteral("data")))
        return 1;
    DemoOptions options;
    options.today = QDate(2026, 6, 26);
    const DemoBuild demo = CreateDemoDatabase(QDir(scratch.path()).absoluteFilePath(QLatin1String(kDemoDatabaseFile)), options);
    if (demo.result != DemoBuild::Made) {
        std::fprintf(stderr, "%s\n", qPrintable(demo.message));
        return 1;
    }
    QFile ini(QDir(scratch.path()).absoluteFilePath(QLatin1String(kIniFileName)));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(defaultIniText(QLatin1String(kDemoDatabaseFile))) < 0)
        return 1;
    ini.close();
    DM().programDir = scratch.path();
    DM().guideDir = scratch.path();

    TfrmMain main(screenRegistry());
    loginWhenShown(out);
    if (!RunLogin(ini.fileName())) {
        fail(QStringLiteral("login failed"));
        return 1;
    }
    main.setGeometry(0, 0, 1366, 768);
    main.show();
    save(&main, out, QStringLiteral("main.png"));

    // Document and finance windows open inside the main window.
    const QList<QPair<QString, QString>> windows{{QStringLiteral("mnuOutOrder"), QStringLiteral("outorder.png")},
                                                 {QStringLiteral("N17"), QStringLiteral("receipt.png")}};
    for (const auto& [command, file] : windows) {
        main.RunCommand(command);
        settle();
        QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
        if (sub && sub != main.functionPanelWindow())
            sub->showMaximized();
        if (auto* form = sub ? qobject_cast<TDocumentForm*>(sub->widget()) : nullptr)
            showLatest(form);
        save(&main, out, file);
        if (sub && sub != main.functionPanelWindow())
            sub->close();
    }
    scanningAndLabels(main, out);
    grabModal(main, QStringLiteral("N43"), out, QStringLiteral("settings.png"));
    return g_failed ? 1 : 0;
}
