/*
 * Runs the operator management window. A tree lists the operators under one root item, and a form
 * edits one operator's employee number, name, password, level and remark. Clicking an operator
 * loads it into the form and enables Modify, Delete and Rights only as far as the permission
 * checks allow. New and Modify open the form and set m_adding or m_modifying together with Tag=1;
 * Save hands the form to AddOperator or ModifyOperator and then resets all three. m_syncing stops
 * the number and name combos from echoing each other's programmatic changes. Only one rights
 * window is open at a time, and it locks the toolbar and tree until it emits closed.
 */
#include "session/ui/frmusermanager.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "session/login.h"
#include "session/operators.h"
#include "session/ui/passwordedit.h"
#include "session/ui/frmrightset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qf {

namespace {

// Each tree item stores the trimmed operator number under this role. The shown text is "number
// name", so code reads the number from the role instead of parsing the label.
constexpr int kUnoRole = Qt::UserRole;

// The tag goes into the dynamic property "Tag", which btnClick reads from sender() to decide what
// the click does.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, int tag)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("Tag", tag);
    return b;
}

// NoInsert keeps typed text out of the item list. The two lists then keep the same length and
// order as loadEmployees filled them, so index i of the numbers matches index i of the names.
QComboBox* employeeCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Shows a window beside the given one: in the same MDI area when there is one.
void showBeside(QWidget* anchor, QWidget* w)
{
    // Walks up from the anchor; the first QMdiArea ancestor found hosts the window as a subwindow.
    for (QWidget* p = anchor; p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QMdiArea*>(p)) {
            QMdiSubWindow* sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // A window that closes itself takes its frame with it.
            QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
            w->show();
            return;
        }
    }
    // Without an MDI area the widget becomes a separate top-level window parented to the anchor's
    // window, so it is destroyed together with that window.
    w->setParent(anchor->window(), Qt::Window);
    w->show();
}

}  // namespace

TfrmUserManager::TfrmUserManager(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("用戶管理"));
    // The window is deleted once a close is accepted; closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(688, 426);

    groTop = new QGroupBox(this);
    groTop->setObjectName(QStringLiteral("groTop"));
    btnReturn = commandButton(groTop, "btnReturn", QStringLiteral("退出[&X]"), 1);
    btnNew = commandButton(groTop, "btnNew", QStringLiteral("新增[&A]"), 2);
    btnModify = commandButton(groTop, "btnModify", QStringLiteral("修改[&E]"), 3);
    btnDelete = commandButton(groTop, "btnDelete", QStringLiteral("删除[&D]"), 4);
    btnSave = commandButton(groTop, "btnSave", QStringLiteral("保存[&S]"), 5);
    btnPrint = commandButton(groTop, "btnPrint", QStringLiteral("打印预览[&P]"), 7);
    // Hidden, and its tag 7 reaches only the default branch of btnClick.
    btnPrint->hide();
    auto* top = new QHBoxLayout(groTop);
    // Every command button goes through btnClick; the layout order differs from the tag order, and
    // only the tags matter.
    for (QPushButton* b : {btnNew, btnModify, btnDelete, btnSave, btnPrint, btnReturn}) {
        top->addWidget(b);
        connect(b, &QPushButton::clicked, this, &TfrmUserManager::btnClick);
    }
    top->addStretch();

    tvwUsers = new QTreeWidget(this);
    tvwUsers->setObjectName(QStringLiteral("tvwUsers"));
    tvwUsers->setHeaderHidden(true);
    tvwUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a click loads an operator; moving through the tree with the keyboard leaves the form
    // unchanged.
    connect(tvwUsers, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeViewOnClick(item); });

    AddBox = new QGroupBox(QStringLiteral("用戶设置"), this);
    AddBox->setObjectName(QStringLiteral("AddBox"));
    cboEmployeeNO = employeeCombo(AddBox, "cboEmployeeNO");
    cboEmployeeName = employeeCombo(AddBox, "cboEmployeeName");
    edPassword = NewPasswordEdit(AddBox, "edPassword");
    edConfirmPWD = NewPasswordEdit(AddBox, "edConfirmPWD");
    rgpUserLevel = new QGroupBox(QStringLiteral("权限类型"), AddBox);
    rgpUserLevel->setObjectName(QStringLiteral("rgpUserLevel"));
    levelButtons = new QButtonGroup(rgpUserLevel);
    auto* levels = new QHBoxLayout(rgpUserLevel);
    int id = 0;
    // The buttons get ids 0 and 1 in caption order. level() and setLevel() treat these ids as the
    // level values, so this order must match kLevelFull and kLevelGeneral.
    for (const QString& caption : {QStringLiteral("全权用戶"), QStringLiteral("一般用戶")}) {
        auto* r = new QRadioButton(caption, rgpUserLevel);
        levelButtons->addButton(r, id++);
        levels->addWidget(r);
    }
    memRemark = new QPlainTextEdit(AddBox);
    memRemark->setObjectName(QStringLiteral("memRemark"));
    memRemark->setTabChangesFocus(true);  // Enter stays in the memo
    auto* chkGuest = new QCheckBox(QStringLiteral("客人用户"), AddBox);
    chkGuest->setObjectName(QStringLiteral("chkGuest"));
    chkGuest->hide();
    auto* form = new QFormLayout(AddBox);
    form->addRow(QStringLiteral("职员编号&N"), cboEmployeeNO);
    form->addRow(QStringLiteral("职员姓名&M"), cboEmployeeName);
    form->addRow(QStringLiteral("密   码&P"), edPassword);
    form->addRow(QStringLiteral("确认密码&C"), edConfirmPWD);
    form->addRow(rgpUserLevel);
    form->addRow(QStringLiteral("备   注&R"), memRemark);

    btnRightSet = new QPushButton(QStringLiteral("权限设置"), this);
    btnRightSet->setObjectName(QStringLiteral("btnRightSet"));
    // Stays disabled until a tree click finds an operator whose rights the current actor may set,
    // or until a save of a general operator.
    btnRightSet->setEnabled(false);
    connect(btnRightSet, &QPushButton::clicked, this, &TfrmUserManager::btnRightSetClick);

    auto* right = new QVBoxLayout;
    right->addWidget(AddBox);
    auto* rightRow = new QHBoxLayout;
    rightRow->addWidget(btnRightSet);
    rightRow->addStretch();
    right->addLayout(rightRow);
    for (const QString& note : {QStringLiteral("说明：只有t01用户才能新增、修改全权用户"),
                                QStringLiteral("全权用户自动拥有所有权限，不需设置权限"),
                                QStringLiteral("注意:要新增用户，请先在职员管理里面新增职员。")}) {
        auto* l = new QLabel(note, this);
        l->setWordWrap(true);
        right->addWidget(l);
    }
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(tvwUsers, 2);
    body->addLayout(right, 3);
    auto* main = new QVBoxLayout(this);
    main->addWidget(groTop);
    main->addLayout(body, 1);

    // A number chosen selects the name at its position, and the other way round.
    connect(cboEmployeeNO, &QComboBox::currentTextChanged, this,
            [this] { syncEmployeeCombo(cboEmployeeNO, cboEmployeeName); });
    connect(cboEmployeeName, &QComboBox::currentTextChanged, this,
            [this] { syncEmployeeCombo(cboEmployeeName, cboEmployeeNO); });
    // idClicked fires only on user clicks and not on setChecked, so setLevel never re-enters
    // rgpUserLevelClick.
    connect(levelButtons, &QButtonGroup::idClicked, this, &TfrmUserManager::rgpUserLevelClick);
    EnterMovesFocus(this);
    // On a database error FormCreate schedules the close, because the window cannot close while it
    // is still being constructed.
    FormCreate();
}

int TfrmUserManager::level() const
{
    // When no radio is checked (checkedId -1), the level counts as general.
    return levelButtons->checkedId() < 0 ? kLevelGeneral : levelButtons->checkedId();
}

void TfrmUserManager::setLevel(int level)
{
    // Any value other than kLevelFull selects the general button; the exclusive group unchecks the
    // other one.
    if (QAbstractButton* b = levelButtons->button(level == kLevelFull ? kLevelFull : kLevelGeneral))
        b->setChecked(true);
}

QString TfrmUserManager::number() const
{
    // Trimmed, so a number made only of blanks counts as empty in every check that uses it.
    return cboEmployeeNO->currentText().trimmed();
}

void TfrmUserManager::setEditing(bool on)
{
    // The number and name combos are included; btnModifyClick disables those two again after
    // calling this.
    for (QWidget* w : std::initializer_list<QWidget*>{cboEmployeeNO, cboEmployeeName, edPassword, edConfirmPWD,
                                                      rgpUserLevel, memRemark})
        w->setEnabled(on);
}

void TfrmUserManager::clearPasswords()
{
    edPassword->clear();
    edConfirmPWD->clear();
}

void TfrmUserManager::FormCreate()
{
    // Leaves the form read-only with no edit pending, then rebuilds the tree from scratch.
    setEditing(false);
    m_adding = m_modifying = false;
    tvwUsers->clear();
    try {
        const Db& db = DM().AdoConn;
        loadEmployees(db);
        // Employees are loaded first. If loading fails, the tree stays empty and no root is
        // created.
        m_root = new QTreeWidgetItem(tvwUsers, {QStringLiteral("用户列表")});
        for (const UserListEntry& op : GetUser(db)) {
            // The label uses the trimmed number and name separated by one space; TreeViewOnClick
            // splits it at the first space.
            auto* item = new QTreeWidgetItem(m_root, {op.ENo.trimmed() + u' ' + op.EName.trimmed()});
            item->setData(0, kUnoRole, op.ENo.trimmed());
        }
        tvwUsers->expandAll();
    } catch (const SqlError& e) {
        // The flag is cleared so that a failure cannot leave the combo sync switched off.
        m_syncing = false;
        ShowSqlError(e, this);
        // The close is deferred to the event loop, after the constructor has returned.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TfrmUserManager::loadEmployees(const Db& db)
{
    // The list is read before any combo changes, so a failed read leaves both combos as they were.
    const std::vector<EmployeeEntry> employees = ListEmployees(db);
    const QString no = cboEmployeeNO->currentText();
    const QString name = cboEmployeeName->currentText();
    // Clearing and refilling would otherwise fire syncEmployeeCombo for every change.
    m_syncing = true;
    cboEmployeeNO->clear();
    cboEmployeeName->clear();
    for (const EmployeeEntry& e : employees) {
        cboEmployeeNO->addItem(e.eno);
        cboEmployeeName->addItem(e.name);
    }
    // The old selection is found again by exact text, or -1 when that entry is gone. setEditText
    // then puts back the exact typed text even when it is not in the list.
    cboEmployeeNO->setCurrentIndex(cboEmployeeNO->findText(no));
    cboEmployeeName->setCurrentIndex(cboEmployeeName->findText(name));
    cboEmployeeNO->setEditText(no);
    cboEmployeeName->setEditText(name);
    m_syncing = false;
}

void TfrmUserManager::refreshEmployees()
{
    try {
        loadEmployees(DM().AdoConn);
    } catch (const SqlError& e) {
        m_syncing = false;
        // Unlike FormCreate, a failed refresh keeps the window open with the old lists.
        ShowSqlError(e, this);
    }
}

void TfrmUserManager::TreeViewOnClick(QTreeWidgetItem* item)
{
    btnNew->setEnabled(true);
    // Any pending addition or change is dropped without asking, and the form goes back to
    // read-only.
    m_adding = m_modifying = false;
    setEditing(false);
    clearPasswords();  // never carried over to another operator
    try {
        // A null item or the root item disables Modify, Delete and Rights.
        const bool isOperator = item && item != m_root;
        bool modify = false, remove = false, rights = false;
        if (isOperator) {
            const QString uno = item->data(0, kUnoRole).toString();
            // Sync is off here so that the name taken from the label is not replaced by the name
            // at the number's list position.
            m_syncing = true;
            cboEmployeeNO->setCurrentText(uno);
            // The name is the text after the first space. For "t01 Li" this gives "Li"; with no
            // space, indexOf returns -1 and the whole label is used.
            cboEmployeeName->setCurrentText(item->text(0).mid(item->text(0).indexOf(u' ') + 1));
            m_syncing = false;
            const std::optional<OperatorRecord> op = LoadOperator(DM().AdoConn, uno);
            // When LoadOperator finds no record, the form shows general level and an empty remark,
            // and all three buttons stay off.
            const int targetLevel = op ? op->level : kLevelGeneral;
            setLevel(targetLevel);
            memRemark->setPlainText(op ? op->remark : QString());
            const Actor me = CurrentActor();
            modify = op && CanModifyOperator(me, uno, targetLevel);
            remove = op && CanDeleteOperator(me, uno, targetLevel);
            rights = op && CanSetRights(me, uno, targetLevel);
        }
        btnModify->setEnabled(modify);
        btnDelete->setEnabled(remove);
        btnRightSet->setEnabled(rights);
    } catch (const SqlError& e) {
        m_syncing = false;
        ShowSqlError(e, this, QStringLiteral("读取用户资料失败！"));
    }
    // Reached even after an error, so Rights is then treated as having no pending edit.
    Tag = 0;
}

void TfrmUserManager::syncEmployeeCombo(QComboBox* chosen, QComboBox* other)
{
    if (m_syncing)
        return;
    // The other combo's own currentTextChanged would otherwise call back into this method.
    m_syncing = true;
    // Only an exact match counts. Typing "t0" while only "t01" exists gives -1, which clears the
    // other combo's selection and text.
    const int i = chosen->findText(chosen->currentText());
    other->setCurrentIndex(i);
    if (i < 0)
        other->setEditText(QString());
    m_syncing = false;
}

void TfrmUserManager::rgpUserLevelClick()
{
    // CheckLevelChoice decides which level the current actor may give this number. A refused
    // choice is switched back, and any message it returns is shown.
    const LevelChoice c = CheckLevelChoice(CurrentActor(), number(), level());
    if (c.level != level())
        setLevel(c.level);
    if (!c.message.isEmpty())
        ShowInfo(c.message, this);
}

void TfrmUserManager::btnClick()
{
    // The tag was set by commandButton; sender() is always one of the connected buttons.
    switch (sender()->property("Tag").toInt()) {
    case 1:
        Tag = 0;
        close();
        break;
    case 2: btnNewClick(); break;
    case 3: btnModifyClick(); break;
    case 4: btnDeleteClick(); break;
    case 5: btnSaveClick(); break;
    default: break;  // 7: print preview has no function
    }
}

void TfrmUserManager::btnNewClick()
{
    // Refuses only an addition that already has a number typed. An addition with an empty number
    // is simply restarted.
    if (m_adding && !number().isEmpty()) {
        ShowInfo(QStringLiteral("请先保存！"), this);
        return;
    }
    Tag = 1;
    setEditing(true);
    // Clears both combos without letting them sync each other.
    m_syncing = true;
    cboEmployeeNO->setCurrentIndex(-1);
    cboEmployeeNO->setEditText(QString());
    cboEmployeeName->setCurrentIndex(-1);
    cboEmployeeName->setEditText(QString());
    m_syncing = false;
    clearPasswords();
    memRemark->clear();
    setLevel(kLevelGeneral);
    m_adding = true;
    m_modifying = false;
    // Rights, Modify and Delete stay off until the new operator is saved.
    btnRightSet->setEnabled(false);
    btnModify->setEnabled(false);
    btnDelete->setEnabled(false);
    cboEmployeeNO->setFocus();
}

void TfrmUserManager::btnModifyClick()
{
    // Editing opens only when the form holds a number. Number and name stay locked because they
    // identify the record being changed.
    if (!number().isEmpty()) {
        m_modifying = true;
        m_adding = false;
        setEditing(true);
        cboEmployeeNO->setEnabled(false);
        cboEmployeeName->setEnabled(false);
        edPassword->setFocus();
    }
    // Tag=1 and the disabled buttons apply even when no number is in the form.
    Tag = 1;
    btnRightSet->setEnabled(false);
    btnNew->setEnabled(false);
}

void TfrmUserManager::btnDeleteClick()
{
    const QString uno = number();
    if (uno.isEmpty())
        return;
    // A system operator is refused before any confirmation, and the radio is set to full level.
    if (IsSystemOperator(uno)) {
        ShowInfo(QStringLiteral("对不起，此系统用户不能删除！"), this);
        setLevel(kLevelFull);
        return;
    }
    if (!Confirm(QStringLiteral("您确定要删除编号为：") + uno + QStringLiteral("的用户吗？"), this))
        return;
    // RunRefusable returns false when deleting fails; in that case the tree and form stay
    // unchanged.
    if (!RunRefusable(this, [&] { DeleteOperator(DM().AdoConn, CurrentActor(), uno); },
                      QStringLiteral("删除用户失败，请重试！")))
        return;
    qCInfo(lcApp).noquote() << "operator deleted:" << uno;
    QTreeWidgetItem* selected = tvwUsers->currentItem();
    // The tree item goes away only when the selected item is this same operator.
    if (selected && selected != m_root && selected->data(0, kUnoRole).toString() == uno)
        delete selected;
    m_syncing = true;
    cboEmployeeNO->setCurrentIndex(-1);
    cboEmployeeNO->setEditText(QString());
    cboEmployeeName->setCurrentIndex(-1);
    cboEmployeeName->setEditText(QString());
    m_syncing = false;
    btnRightSet->setEnabled(false);
}

void TfrmUserManager::btnSaveClick()
{
    // Save needs New or Modify first; otherwise it only shows a hint.
    if (!m_adding && !m_modifying) {
        ShowInfo(QStringLiteral("请先点击新增或修改，新增或修改用户记录后再保存！"), this);
        return;
    }
    // The passwords are passed untrimmed; the number and name are trimmed.
    const OperatorInput in{number(), cboEmployeeName->currentText().trimmed(), edPassword->text(),
                           edConfirmPWD->text(), level(), memRemark->toPlainText()};
    const Db& db = DM().AdoConn;
    try {
        if (m_adding)
            AddOperator(db, CurrentActor(), in);
        else
            ModifyOperator(db, CurrentActor(), in);
    } catch (const OperatorExists& r) {
        ShowRefusal(r, this);
        m_adding = false;
        return;
    } catch (const Refusal& r) {
        // A refusal that names edPassword as its field clears both password fields; other refusals
        // keep them.
        if (r.field() == edPassword->objectName())
            clearPasswords();
        ShowRefusal(r, this);
        return;
    } catch (const SqlError& e) {
        ShowSqlError(e, this, QStringLiteral("保存用户失败！"));
        return;
    }
    // This log line reads m_adding before it is reset below.
    qCInfo(lcApp).noquote() << (m_adding ? "operator added:" : "operator changed:") << in.uno << "level" << in.level;
    if (m_adding) {
        // setCurrentItem does not emit itemClicked, so the form keeps the saved values instead of
        // reloading them.
        auto* item = new QTreeWidgetItem(m_root, {in.uno + u' ' + in.name});
        item->setData(0, kUnoRole, in.uno);
        tvwUsers->expandAll();
        tvwUsers->setCurrentItem(item);
    }
    m_adding = m_modifying = false;
    ShowInfo(QStringLiteral("保存用户成功！"), this);
    // Full operators have every right, so Rights is offered only for a general operator.
    btnRightSet->setEnabled(in.level != kLevelFull);
    Tag = 0;
    clearPasswords();
    setEditing(false);
    btnNew->setEnabled(true);
}

void TfrmUserManager::btnRightSetClick()
{
    // A non-zero Tag means an edit is pending, and this includes the initial 999 before any tree
    // click or save.
    if (Tag != 0) {
        ShowInfo(QStringLiteral("请先保存此用户信息，再设置权限！"), this);
        return;
    }
    // QPointer becomes null when the rights window is deleted, so a fresh window opens for the
    // number now in the form.
    if (!rightSet) {
        rightSet = new TfrmRightSet(number());
        connect(rightSet, &TfrmRightSet::closed, this, [this] {
            groTop->setEnabled(true);
            tvwUsers->setEnabled(true);
        });
        showBeside(this, rightSet);
    }
    // The toolbar and tree stay disabled until the rights window emits closed.
    groTop->setEnabled(false);
    tvwUsers->setEnabled(false);
    rightSet->raise();
    rightSet->activateWindow();
}

void TfrmUserManager::closeEvent(QCloseEvent* e)
{
    const char* question = nullptr;
    // An addition with no number typed closes without asking.
    if (m_adding && !number().isEmpty())
        question = "有新增用户记录没有保存,要退出吗？";
    else if (m_modifying)
        question = "有修改的用户记录没有保存,要退出吗？";
    if (question && !Confirm(QString::fromUtf8(question), this)) {
        e->ignore();
        return;
    }
    // An open rights window is closed along with this window.
    if (rightSet)
        rightSet->close();
    e->accept();
}

}  // namespace qf
