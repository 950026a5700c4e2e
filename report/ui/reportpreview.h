#pragma once
// The preview window every print of the system opens: page navigation, zoom
// (whole page, page width, 100 %), "打印" through the system's print dialog
// and "保存为PDF".  It tells its caller whether the user really printed (the
// receipt is audited by printing it).
//
//   if (ShowPreview(doc, this))       // modal; true when printed
//       ...
//   ShowListPrint(this, lp);          // the list print of report/listprint.h
//
// Tests never see a dialog: setPreviewHook() receives the preview instead of
// showing it, setPrintDialogHook() and setSaveFileHook() answer the print and
// file dialogs.

#include "report/listprint.h"
#include "report/renderer.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace qf {

struct PreviewOptions {
    bool maximized = false;  // open maximised
    bool fitWidth = true;    // open zoomed to the page width, else to the whole page
};

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(report::Document doc, QWidget* parent = nullptr, const PreviewOptions& options = {});
    ~TReportPreview() override;

    const report::Document& document() const { return m_doc; }
    int pageCount() const;    // pages the preview shows
    int currentPage() const;  // 1-based
    void setCurrentPage(int page);
    double zoomFactor() const;
    bool printed() const { return m_printed; }
    QPrintPreviewWidget* view() const { return m_view; }

    // Answers the print dialog: returns false for "cancel"; may set the
    // printer up (e.g. to print into a file).
    using PrintDialogHook = std::function<bool(QPrinter&)>;
    // Answers the save dialog: the chosen path, empty for "cancel".
    using SaveFileHook = std::function<QString(const QString& suggested)>;
    static void setPrintDialogHook(PrintDialogHook hook);
    static void setSaveFileHook(SaveFileHook hook);

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void fitToPage();
    void fitToWidth();
    void actualSize();
    void zoomIn();
    void zoomOut();
    // "打印": the print dialog, then the chosen pages; true when printed.
    bool printReport();
    // "保存为PDF": a file dialog, then the whole report; true when written.
    bool saveAsPdf();

private:
    void buildToolBar();
    void paintPreview(QPrinter* printer);
    void updatePageLabel();

    report::Document m_doc;
    std::unique_ptr<QPrinter> m_previewPrinter;
    std::unique_ptr<QPrinter> m_printer;  // kept so the dialog remembers the user's choice
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_printed = false;
};

// Tests: called with the built preview instead of showing it.
using PreviewHook = std::function<void(TReportPreview&)>;
void setPreviewHook(PreviewHook hook);

// Shows the pages modally; true when the user printed them.
bool ShowPreview(const report::Document& doc, QWidget* parent = nullptr, const PreviewOptions& options = {});
// Renders a layout over its rows (wait cursor) and shows it.
bool ShowReport(const report::Report& layout, report::DataSource* data, QWidget* parent = nullptr,
                const PreviewOptions& options = {});
// The list print of the master-data and statistics screens.
bool ShowListPrint(QWidget* parent, const report::ListPrint& list);

}  // namespace qf
