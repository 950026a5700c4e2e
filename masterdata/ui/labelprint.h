#pragma once
// "打印标签": goods labels from the goods window (the chosen goods) or from a
// document window (its lines), and "标签格式" where the label sheets are
// kept by name.  The labels open in the report preview, which prints them
// and saves them as PDF (masterdata/labels.h builds them).
//
//   TfrmLabelPrint dlg(db, TfrmLabelPrint::goods({"B001", "B002"}), firm, this);
//   dlg.exec();

#include "app/db.h"
#include "masterdata/labels.h"
#include "report/renderer.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qf {

class TLabeledEdit;

// What labels are asked for.
struct LabelSource {
    std::vector<LineUnits> lines;  // a document's lines (number and quantity)
    bool fromDocument = false;     // one label per unit is offered
};
LabelSource GoodsLabels(const QStringList& goodsNumbers);
LabelSource DocumentLabels(std::vector<LineUnits> lines);
// The firm a label names: the company header's short name, else its name.
QString LabelFirmName();

class TfrmLabelPrint : public QDialog {
    Q_OBJECT
public:
    TfrmLabelPrint(const Db& db, LabelSource source, QString firm, QWidget* parent = nullptr);

    QComboBox* cboLayout;
    QPushButton* btnLayouts;  // "标签格式..."
    QComboBox* cboPriceType;
    QRadioButton* rbUnits;    // "每件一张（按数量）", documents only
    QRadioButton* rbCopies;   // "每种货物"
    QSpinBox* spnCopies;
    QLabel* labCount;
    QPushButton* btnPreview;
    QPushButton* btnClose;

    // The labels as chosen, rendered; no pages when nothing is chosen.
    report::Document labels() const;
    std::vector<LabelRequest> requests() const;
    // "预览": the preview of labels() (a question first when they are many).
    void btnPreviewClick();

private:
    void fillLayouts(const QString& select = {});
    void updateCount();
    void editLayouts();

    Db m_db;
    LabelSource m_source;
    QString m_firm;
    std::vector<LabelLayout> m_layouts;
};

// "标签格式": the label sheets, added, changed and removed by name.
class TfrmLabelLayouts : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelLayouts(const Db& db, QWidget* parent = nullptr);

    QListWidget* lstLayouts;
    TLabeledEdit* ledName;
    QRadioButton* rbSheet;  // "整张纸（行×列）"
    QRadioButton* rbRoll;   // "卷筒标签纸（每张一个标签）"
    QDoubleSpinBox* ledPageWidth;
    QDoubleSpinBox* ledPageHeight;
    QSpinBox* ledRows;
    QSpinBox* ledColumns;
    QDoubleSpinBox* ledMarginLeft;
    QDoubleSpinBox* ledMarginTop;
    QDoubleSpinBox* ledMarginRight;
    QDoubleSpinBox* ledMarginBottom;
    QDoubleSpinBox* ledGapX;
    QDoubleSpinBox* ledGapY;
    QLabel* labSize;  // the size of one label
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnDelete;
    QPushButton* btnClose;

    LabelLayout shownLayout() const;
    void showLayout(const LabelLayout& l);
    // The layout last saved or chosen (its name), for the print dialog.
    QString current() const { return m_current; }
    bool btnSaveClick();
    void btnDeleteClick();

private:
    void reload(const QString& select);
    void updateSize();

    Db m_db;
    std::vector<LabelLayout> m_layouts;
    QString m_current;  // the name of the layout shown, empty for a new one
};

}  // namespace qf
