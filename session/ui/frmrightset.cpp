/*
 * Shows one operator's rights as tick lists on three tabs, one tab per right group. FormShow fills
 * the lists from RightsOfGroup and ticks each right the operator already holds. Save collects the
 * ticked right numbers from all three lists and passes them to SaveOperatorRights, which replaces
 * the operator's rights. The window deletes itself when closed and emits closed first.
 */
#include "session/ui/frmrightset.h"

#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/messages.h"
#include "session/login.h"
#include "session/operators.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qf {

namespace {
// Each item stores its right number under this role; btnSaveClick reads it back to build the set
// it saves.
constexpr int kRightNoRole = Qt::UserRole;

struct Page {
    const char* caption;
    const char* list;
    const char* all;
};
// Entry k belongs to right group k+1, matching the loop in FormShow.
const Page kPages[3] = {{"系统管理", "chkl1", "CheckBox5"},
                        {"进销存", "chkl2", "CheckBox6"},
                        {"财务统计报表", "chkl3", "CheckBox7"}};
}  // namespace

// The number is trimmed here because FormShow compares it with trimmed employee numbers.
TfrmRightSet::TfrmRightSet(const QString& uno, QWidget* parent) : QWidget(parent), m_uno(uno.trimmed())
{
    setObjectName(QStringLiteral("frmRightSet"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(501, 314);

    btnSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("退出[&X]"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    labOperator = new QLabel(this);
    labOperator->setObjectName(QStringLiteral("labOperator"));
    labOperator->setTextFormat(Qt::PlainText);
    pconRight = new QTabWidget(this);
    pconRight->setObjectName(QStringLiteral("pconRight"));
    for (int k = 0; k < 3; ++k) {
        auto* page = new QWidget(pconRight);
        chkl[k] = new QListWidget(page);
        chkl[k]->setObjectName(QLatin1String(kPages[k].list));
        // Two columns of ticks, filled downwards.
        chkl[k]->setFlow(QListView::TopToBottom);
        chkl[k]->setWrapping(true);
        chkl[k]->setResizeMode(QListView::Adjust);
        chkAll[k] = new QCheckBox(QStringLiteral("全选"), page);
        chkAll[k]->setObjectName(QLatin1String(kPages[k].all));
        auto* v = new QVBoxLayout(page);
        v->addWidget(chkl[k], 1);
        v->addWidget(chkAll[k]);
        pconRight->addTab(page, QString::fromUtf8(kPages[k].caption));
        QListWidget* list = chkl[k];
        // The "全选" box sets every item of its own list only. It is not updated when single items
        // are ticked later.
        connect(chkAll[k], &QCheckBox::clicked, this, [list](bool on) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(buttons);
    main->addWidget(labOperator);
    main->addWidget(pconRight, 1);
    connect(btnSave, &QPushButton::clicked, this, &TfrmRightSet::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    // FormShow appends items, so it is called only once; a second call would list every right
    // again.
    FormShow();
}

void TfrmRightSet::FormShow()
{
    try {
        const Db& db = DM().AdoConn;
        QString name;
        // If several employee entries match, the last one wins; with no match, the label shows
        // only the number.
        for (const UserListEntry& u : GetUser(db))
            if (u.ENo.trimmed() == m_uno)
                name = u.EName.trimmed();
        labOperator->setText(QStringLiteral("操作员：") + m_uno + (name.isEmpty() ? QString() : u' ' + name));
        const QSet<int> granted = LoadUserRights(db, m_uno);
        for (int k = 0; k < 3; ++k) {
            for (const RightEntry& r : RightsOfGroup(db, k + 1)) {
                auto* item = new QListWidgetItem(r.name, chkl[k]);
                item->setData(kRightNoRole, r.no);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(granted.contains(r.no) ? Qt::Checked : Qt::Unchecked);
            }
        }
    } catch (const SqlError& e) {
        // After an error, the lists keep whatever was added before the failing query.
        ShowSqlError(e, this);
    }
    pconRight->setCurrentIndex(0);
}

void TfrmRightSet::btnSaveClick()
{
    // With an empty number, nothing is saved and the window stays open.
    if (m_uno.isEmpty())
        return;
    QSet<int> ticked;
    for (QListWidget* list : chkl)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked.insert(list->item(i)->data(kRightNoRole).toInt());
    BusyCursor busy;
    const bool saved = RunRefusable(this, [&] { SaveOperatorRights(DM().AdoConn, CurrentActor(), m_uno, ticked); });
    // The cursor is restored before any message box appears and before the early return.
    busy.restore();
    if (!saved)
        return;
    // This is reached only after the save succeeded; with nothing ticked, the window asks for a
    // choice and stays open.
    if (ticked.isEmpty()) {
        ShowInfo(QStringLiteral("请先选择权限！"), this);
        return;
    }
    ShowInfo(QStringLiteral("用户权限记录已保存！"), this);
    close();
}

void TfrmRightSet::closeEvent(QCloseEvent* e)
{
    // Emitted on every close; because of WA_DeleteOnClose, the window is deleted afterwards.
    emit closed();
    e->accept();
}

}  // namespace qf
