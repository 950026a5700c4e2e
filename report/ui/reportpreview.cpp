/*
 * A preview dialog for a rendered Document. A QPrintPreviewWidget repaints all pages through
 * PaintPages on its own printer, while a second printer with the same layout is the one given to
 * the print dialog and printed on. Toolbar actions drive page navigation, zoom, printing and PDF
 * export. Process-wide hooks held in function-local statics, when set, replace the print dialog,
 * the file dialog and the modal exec() of ShowPreview. ShowReport and ShowListPrint render under a
 * wait cursor and pass the document to ShowPreview, which returns whether anything was printed.
 */
#include "report/ui/reportpreview.h"

#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace qf {

namespace {

TReportPreview::PrintDialogHook& printDialogHook()
{
    // Empty until a setter stores a function; an empty hook means the real dialog is used.
    static TReportPreview::PrintDialogHook hook;
    return hook;
}

TReportPreview::SaveFileHook& saveFileHook()
{
    static TReportPreview::SaveFileHook hook;
    return hook;
}

PreviewHook& previewHook()
{
    static PreviewHook hook;
    return hook;
}

// The override cursor is restored when the scope ends, including early returns.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

std::unique_ptr<QPrinter> printerFor(const report::Document& doc)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Full page with margin-free layout puts the origin at the paper's corner, where PaintPage
    // expects it.
    printer->setFullPage(true);
    printer->setPageLayout(report::PageLayoutOf(doc.page));
    printer->setDocName(doc.title);
    return printer;
}

}  // namespace

TReportPreview::TReportPreview(report::Document doc, QWidget* parent, const PreviewOptions& options)
    : QDialog(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("TReportPreview"));
    setWindowTitle(m_doc.title.isEmpty() ? QStringLiteral("打印预览") : m_doc.title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_previewPrinter = printerFor(m_doc);
    m_printer = printerFor(m_doc);
    m_view = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_view->setObjectName(QStringLiteral("previewView"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &TReportPreview::paintPreview);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TReportPreview::updatePageLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    // Depends on buildToolBar() having just created the toolbar under this object name.
    layout->addWidget(findChild<QToolBar*>(QStringLiteral("previewToolBar")));
    layout->addWidget(m_view, 1);

    m_view->updatePreview();
    // Fitting happens after the first preview update, so it applies to laid-out pages.
    if (options.fitWidth)
        fitToWidth();
    else
        fitToPage();
    resize(900, 640);  // fits a 1366 x 768 screen with its task bar
    if (options.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    updatePageLabel();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds an action with an object name, an optional shortcut and a slot on this dialog; empty
    // key sequences set no shortcut.
    auto add = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actFirst", QStringLiteral("首页"), QKeySequence(Qt::CTRL | Qt::Key_Home), &TReportPreview::firstPage);
    add("actPrior", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp), &TReportPreview::previousPage);
    add("actNext", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown), &TReportPreview::nextPage);
    add("actLast", QStringLiteral("末页"), QKeySequence(Qt::CTRL | Qt::Key_End), &TReportPreview::lastPage);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("labPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    add("actFitPage", QStringLiteral("整页"), {}, &TReportPreview::fitToPage);
    add("actFitWidth", QStringLiteral("页宽"), {}, &TReportPreview::fitToWidth);
    add("actActualSize", QStringLiteral("100%"), {}, &TReportPreview::actualSize);
    add("actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, &TReportPreview::zoomIn);
    add("actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, &TReportPreview::zoomOut);
    bar->addSeparator();
    add("actPrint", QStringLiteral("打印"), QKeySequence::Print, &TReportPreview::printReport);
    add("actSavePdf", QStringLiteral("保存为PDF"), {}, &TReportPreview::saveAsPdf);
    bar->addSeparator();
    add("actClose", QStringLiteral("关闭"), {}, &QDialog::reject);
}

void TReportPreview::paintPreview(QPrinter* printer)
{
    // Called whenever the preview widget needs its pages; it paints the whole document each time.
    report::PaintPages(*printer, m_doc, 0, m_doc.pageCount() - 1);
}

void TReportPreview::updatePageLabel()
{
    // Page numbers come from the preview widget and are 1-based.
    m_pageLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(currentPage()).arg(pageCount()));
}

int TReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int TReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void TReportPreview::setCurrentPage(int page)
{
    m_view->setCurrentPage(page);
    updatePageLabel();
}

double TReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
}

void TReportPreview::firstPage()
{
    setCurrentPage(1);
}

void TReportPreview::previousPage()
{
    // Clamped at page 1.
    setCurrentPage(std::max(1, currentPage() - 1));
}

void TReportPreview::nextPage()
{
    // Clamped at the last page.
    setCurrentPage(std::min(pageCount(), currentPage() + 1));
}

void TReportPreview::lastPage()
{
    setCurrentPage(pageCount());
}

void TReportPreview::fitToPage()
{
    m_view->fitInView();
}

void TReportPreview::fitToWidth()
{
    m_view->fitToWidth();
}

void TReportPreview::actualSize()
{
    // Leaving the fit modes first keeps the fixed factor of 1.0 in force.
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(1.0);
}

void TReportPreview::zoomIn()
{
    m_view->zoomIn();
}

void TReportPreview::zoomOut()
{
    m_view->zoomOut();
}

bool TReportPreview::printReport()
{
    QPrinter& printer = *m_printer;
    // Resets the range each time, so a page range or current-page choice from an earlier print
    // does not carry over.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    bool accepted = false;
    if (printDialogHook()) {
        accepted = printDialogHook()(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        // The dialog offers pages 1 to pageCount().
        dialog.setMinMax(1, m_doc.pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
        dialog.setOption(QAbstractPrintDialog::PrintToFile);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;

    int first = 0, last = m_doc.pageCount() - 1;
    // The dialog's page numbers are 1-based and fromPage 0 means no range. From 2 to 9 on a 5-page
    // document gives first 1 and last 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The preview's current page, converted to a 0-based index.
        first = last = currentPage() - 1;
    }
    printer.setFullPage(true);
    bool ok = false;
    {
        WaitCursor wait;
        ok = report::PaintPages(printer, m_doc, first, last);
    }
    if (!ok) {
        ShowError(QStringLiteral("打印失败，请检查打印机！"), this);
        return false;
    }
    // This flag is what printed() reports back to ShowPreview.
    m_printed = true;
    return true;
}

bool TReportPreview::saveAsPdf()
{
    // An empty title falls back to the default name in the Documents folder.
    const QString name = (m_doc.title.isEmpty() ? QStringLiteral("报表") : m_doc.title) + QStringLiteral(".pdf");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    QString path = saveFileHook()
        ? saveFileHook()(suggested)
        : AskSaveFileName(this, QStringLiteral("保存为PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return false;
    // The extension is added when missing, so the file always ends in .pdf.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    bool ok = false;
    {
        WaitCursor wait;
        ok = report::WritePdf(m_doc, path);
    }
    if (!ok)
        ShowError(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)), this);
    return ok;
}

void TReportPreview::setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

void TReportPreview::setSaveFileHook(SaveFileHook hook)
{
    saveFileHook() = std::move(hook);
}

void setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

bool ShowPreview(const report::Document& doc, QWidget* parent, const PreviewOptions& options)
{
    // The dialog holds its own copy of the document.
    TReportPreview preview(doc, parent, options);
    if (previewHook())
        previewHook()(preview);
    else
        preview.exec();
    return preview.printed();
}

bool ShowReport(const report::Report& layout, report::DataSource* data, QWidget* parent, const PreviewOptions& options)
{
    report::Document doc;
    {
        WaitCursor wait;
        doc = report::Render(layout, data);
    }
    return ShowPreview(doc, parent, options);
}

bool ShowListPrint(QWidget* parent, const report::ListPrint& list)
{
    report::Document doc;
    {
        WaitCursor wait;
        doc = report::RenderListPrint(list);
    }
    return ShowPreview(doc, parent);
}

}  // namespace qf
