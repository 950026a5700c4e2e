#pragma once
// "单据抬头设置": the company header printed at the top of documents.
// Changes are guarded (common/ui/unsavedwork.h): Esc and the close button
// ask first; 取消 gives them up.

#include "common/ui/unsavedwork.h"

#include <QByteArray>
#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TfrmCompInfoSet : public QDialog, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmCompInfoSet(QWidget* parent = nullptr);

    QLineEdit* edCName;
    QLineEdit* edJianName;
    QLineEdit* edTell;
    QLineEdit* edFax;
    QLineEdit* edEMail;
    QLineEdit* edAddress;
    QFrame* Panel1;
    QLabel* Img;
    QPushButton* BitBtn3;
    QCheckBox* CheckBox1;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Takes a new logo from a picture file and previews it; false (with a
    // message) when the file is no picture.
    bool chooseLogoFile(const QString& path);
    bool hasLogoPreview() const;

    // Tests choose the file instead of the open dialog.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void setFileChooser(FileChooser chooser);

protected:
    bool isEditing() const override { return true; }
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void FormShow();
    void BitBtn3Click();
    // True when the header was stored (the dialog then closes).
    bool btnOKClick();
    void showLogo(const QImage& logo);

    QByteArray m_newLogo;  // JPEG data of the chosen file
    QLabel* m_emptyText;   // "（空）" while there is no logo
};

}  // namespace qf
