/*
 * Builds the program's open and save dialogs: Qt's widget dialog with a shared icon provider that
 * judges files by name only, and a proxy model that shows sizes, dates and column titles in
 * Chinese. MakeFileDialog sets a dialog up; AskOpenFileName and AskSaveFileName run it through
 * askUntilNotDatabase, which shows it again while the choice is a file of the open database. The
 * provider is created once and never deleted, since every dialog's model keeps a pointer to it.
 */
#include "common/ui/filedialogs.h"

#include "app/db.h"
#include "common/ui/messages.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QStyle>

namespace qf {

namespace {

// Icons and type names from the file's name alone.  QMimeDatabase is asked
// with MatchExtension, which never reads the file (its default reads the
// contents of every file whose name does not settle the type, such as
// "qingfeng.db").
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    NameOnlyIconProvider()
    {
        // The standard icons are taken once from the application style, so a QApplication must
        // exist when the provider is first made.
        QStyle* style = QApplication::style();
        m_folder = style->standardIcon(QStyle::SP_DirIcon);
        m_file = style->standardIcon(QStyle::SP_FileIcon);
        m_drive = style->standardIcon(QStyle::SP_DriveHDIcon);
        m_computer = style->standardIcon(QStyle::SP_ComputerIcon);
        m_desktop = style->standardIcon(QStyle::SP_DesktopIcon);
        m_trash = style->standardIcon(QStyle::SP_TrashIcon);
        m_network = style->standardIcon(QStyle::SP_DriveNetIcon);
    }

    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Computer: return m_computer;
        case Desktop: return m_desktop;
        case Trashcan: return m_trash;
        case Network: return m_network;
        case Drive: return m_drive;
        case Folder: return m_folder;
        case File: return m_file;
        }
        // Reached only for a type the switch does not name.
        return m_file;
    }

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return m_drive;
        if (info.isDir())
            return m_folder;
        const QMimeType mime = mimeOf(info);
        // A name whose extension names no known type gets the default type and the plain file
        // icon.
        if (mime.isDefault())
            return m_file;
        // One provider serves every dialog, so the shared cache is locked around its lookup and
        // insert.
        QMutexLocker lock(&m_mutex);
        auto it = m_bySuffix.constFind(mime.name());
        if (it == m_bySuffix.constEnd())
            it = m_bySuffix.insert(mime.name(),
                                   QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), m_file)));
        return *it;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QMimeType mime = mimeOf(info);
        if (!mime.isDefault() && !mime.comment().isEmpty())
            return mime.comment();
        const QString suffix = info.suffix();
        // Without a known description the suffix is shown: a name ending in an unknown ".abc"
        // gives "ABC 文件", a name without suffix gives "文件".
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }

private:
    static QMimeType mimeOf(const QFileInfo& info)
    {
        // Built on first use and shared by every call.
        static const QMimeDatabase mimes;
        return mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QIcon m_folder, m_file, m_drive, m_computer, m_desktop, m_trash, m_network;
    mutable QMutex m_mutex;
    mutable QHash<QString, QIcon> m_bySuffix;
};

// Lives as long as the process: the dialogs' models keep a pointer to it.
NameOnlyIconProvider* iconProvider()
{
    static auto* provider = new NameOnlyIconProvider;
    return provider;
}

// The dialog's file list with Chinese column titles, sizes and dates: the
// file system model formats them in the system's locale, which need not be
// Chinese on the workstation.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            // Only files get the Chinese size; folders keep what the file system model shows for
            // them.
            if (files && index.column() == kSize && !files->isDir(source))
                return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(files->size(source));
            if (files && index.column() == kModified)
                return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case kName: return QStringLiteral("名称");
            case kSize: return QStringLiteral("大小");
            case kType: return QStringLiteral("类型");
            case kModified: return QStringLiteral("修改日期");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    // The order matches the file system model's columns: name, size, type, date modified.
    enum Column { kName, kSize, kType, kModified };
};

QString askUntilNotDatabase(QFileDialog& d, QWidget* parent)
{
    while (d.exec() == QDialog::Accepted) {
        const QStringList chosen = d.selectedFiles();
        // An accepted dialog with nothing selected counts as cancelled.
        if (chosen.isEmpty())
            return {};
        const QString path = chosen.first();
        if (!IsOpenSqliteFile(path))
            return path;
        // The same dialog then runs again, until a file that is not an open database is chosen or
        // the dialog is cancelled.
        ShowInfo(QStringLiteral("%1 是正在使用的数据库文件，不能在这里选择它。").arg(QDir::toNativeSeparators(path)),
                 parent);
    }
    return {};
}

}  // namespace

QString FileDialogStartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or not exist yet; then the home folder is used.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileDialogMode mode, const QString& caption,
                                            const QString& filter)
{
    // The provider is set before the event loop runs again: the model asks
    // it for the first listing only then.
    auto d = std::make_unique<QFileDialog>(parent, caption, FileDialogStartFolder(), filter);
    // The widget dialog is needed because the icon provider and proxy model apply only to it.
    d->setOption(QFileDialog::DontUseNativeDialog);
    // Folders get the standard icon rather than one looked up from their own settings.
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    d->setIconProvider(iconProvider());
    // The proxy is a child of the dialog and is deleted with it.
    d->setProxyModel(new ChineseFileColumns(d.get()));
    const bool save = mode == FileDialogMode::Save;
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a new name; opening accepts only an existing file.
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    d->setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    d->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    d->setLabelText(QFileDialog::Accept, save ? QStringLiteral("保存") : QStringLiteral("打开"));
    d->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    return d;
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    const auto d = MakeFileDialog(parent, FileDialogMode::Open, caption, filter);
    return askUntilNotDatabase(*d, parent);
}

QString AskPictureFileName(QWidget* parent, const QString& caption)
{
    return AskOpenFileName(parent, caption, QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif)"));
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filter, bool confirmOverwrite)
{
    const auto d = MakeFileDialog(parent, FileDialogMode::Save, caption, filter);
    // The option is the inverse of the parameter: confirmOverwrite false turns the dialog's own
    // question off.
    d->setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!suggestedName.isEmpty()) {
        const QFileInfo fi(suggestedName);
        // A full path also chooses the folder: "D:/reports/list.xlsx" opens D:/reports with
        // list.xlsx filled in; a bare name stays in the start folder.
        if (fi.isAbsolute())
            d->setDirectory(fi.absolutePath());
        d->selectFile(fi.fileName());
    }
    return askUntilNotDatabase(*d, parent);
}

}  // namespace qf
