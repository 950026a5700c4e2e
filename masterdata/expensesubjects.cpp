/*
 * Defines three CodeListTable descriptors, each built once in a static lambda. They set up the
 * generic code list store and window for expense subjects, fixed assets and process steps: table,
 * sort column, edited fields with widget, caption and length, and messages. Only the expense
 * subject list adds hooks. subjectDeleteGuard runs on deletion and subjectRenameCascade on a
 * rename, both keyed on the subject name that expense voucher lines store.
 */
#include "masterdata/expensesubjects.h"

#include "common/refusal.h"

namespace qf {

namespace {

// An unknown key or an empty name refuses nothing. If another subject shares the name, voucher
// lines still resolve to it and deletion goes ahead. Otherwise any ZCOrderSub line with the name
// blocks deletion.
void subjectDeleteGuard(const Db& db, const QString& key)
{
    const QVariant name = db.scalar(QStringLiteral("select KMName from KeMu where KMNo = ?"), {key});
    if (!name.isValid() || name.toString().isEmpty())
        return;
    // Another subject of the same name keeps the lines named.
    if (db.exists(QStringLiteral("select 1 from KeMu where KMName = ? and KMNo <> ?"), {name, key}))
        return;
    if (db.exists(QStringLiteral("select 1 from ZCOrderSub where KeMu = ?"), {name}))
        throw Refusal(QStringLiteral("科目“%1”已用于支出单，不能删除！").arg(name.toString()));
}

// Expects the subject row to carry newName already. Finding oldName therefore means another
// subject still owns it, and the voucher lines are left with that subject.
void subjectRenameCascade(const Db& db, const QString& oldName, const QString& newName)
{
    // Only when no other subject still carries the old name: the lines then
    // belong to that one.
    if (db.exists(QStringLiteral("select 1 from KeMu where KMName = ?"), {oldName}))
        return;
    db.execute(QStringLiteral("update ZCOrderSub set KeMu = ? where KeMu = ?"), {newName, oldName});
}

}  // namespace

const CodeListTable& expenseSubjectList()
{
    static const CodeListTable t = [] {
        CodeListTable c;
        c.table = QStringLiteral("KeMu");
        c.orderBy = QStringLiteral("KMNo");
        // Each field gives column, widget, caption and maximum length: at most 2 characters for
        // the subject number and 20 for the name.
        c.fields = {{QStringLiteral("KMNo"), QStringLiteral("ledStockNo"), QStringLiteral("科目编号："), 2},
                    {QStringLiteral("KMName"), QStringLiteral("ledStockName"), QStringLiteral("科目名称："), 20}};
        c.addCaption = QStringLiteral("新增科目");
        c.modifyCaption = QStringLiteral("修改科目");
        c.emptyKey = QStringLiteral("请输入科目编号！");
        c.emptyName = QStringLiteral("请输入科目名称！");
        c.keyExists = QStringLiteral("此编号已经存在，请修改！");
        c.nameExists = QStringLiteral("此科目名称已经存在，请修改！");
        c.deleteGuard = subjectDeleteGuard;
        c.renameCascade = subjectRenameCascade;
        return c;
    }();
    return t;
}

const CodeListTable& fixedAssetList()
{
    static const CodeListTable t = [] {
        using F = CodeListField;
        CodeListTable c;
        c.table = QStringLiteral("ZiCan");
        c.orderBy = QStringLiteral("ZCNo");
        // The entry after the length sets the field kind (Date, Number, NumberText, Text). The
        // remark adds three boolean flags, whose meaning belongs to CodeListField.
        c.fields = {{QStringLiteral("ZCNo"), QStringLiteral("ledZCNo"), QStringLiteral("资产编号："), 10},
                    {QStringLiteral("ZCName"), QStringLiteral("ledZCName"), QStringLiteral("资产名称："), 20},
                    {QStringLiteral("ZCUnit"), QStringLiteral("ledZCUnit"), QStringLiteral("单位："), 20},
                    {QStringLiteral("ZCSpec"), QStringLiteral("ledZCSpec"), QStringLiteral("型号规格："), 20},
                    {QStringLiteral("InDate"), QStringLiteral("ledInDate"), QStringLiteral("购进日期："), 20, F::Date},
                    {QStringLiteral("InPrice"), QStringLiteral("ledInPrice"), QStringLiteral("购进单价："), 20, F::Number},
                    {QStringLiteral("Result"), QStringLiteral("ledResult"), QStringLiteral("拆旧价："), 20, F::NumberText},
                    {QStringLiteral("RejDate"), QStringLiteral("ledRejDate"), QStringLiteral("报废日期："), 20, F::Date},
                    {QStringLiteral("Remark"), QStringLiteral("meRemark"), QStringLiteral("备注："), 200, F::Text,
                     false, true, true}};
        c.addCaption = QStringLiteral("新增固定资产");
        c.modifyCaption = QStringLiteral("修改固定资产");
        c.emptyKey = QStringLiteral("请输入资产编号！");
        c.emptyName = QStringLiteral("请输入资产名称！");
        c.keyExists = QStringLiteral("此编号已经存在，请修改！");
        // Only this list sets changedKeyExists besides keyExists.
        c.changedKeyExists = QStringLiteral("此资产编号已经存在，请修改！");
        return c;
    }();
    return t;
}

const CodeListTable& processStepList()
{
    static const CodeListTable t = [] {
        using F = CodeListField;
        CodeListTable c;
        c.table = QStringLiteral("GongXu");
        c.orderBy = QStringLiteral("GXNo");
        // The step name takes up to 30 characters, longer than the names of the other two lists.
        c.fields = {{QStringLiteral("GXNo"), QStringLiteral("ledGXNo"), QStringLiteral("工序编号："), 10},
                    {QStringLiteral("GXName"), QStringLiteral("ledGXName"), QStringLiteral("工序名称："), 30},
                    {QStringLiteral("Price"), QStringLiteral("ledPrice"), QStringLiteral("单价："), 10, F::Number},
                    {QStringLiteral("CenBen"), QStringLiteral("ledCenBen"), QStringLiteral("成本："), 10, F::Number}};
        c.addCaption = QStringLiteral("新增工序");
        c.modifyCaption = QStringLiteral("修改工序");
        c.emptyKey = QStringLiteral("请输入工序编号！");
        c.emptyName = QStringLiteral("请输入工序名称！");
        c.keyExists = QStringLiteral("此编号已经存在，请修改！");
        return c;
    }();
    return t;
}

SqlCondition assetsInUse()
{
    // Has no parameters, so it combines with other conditions like any SqlCondition.
    return {QStringLiteral("RejDate is null"), {}};
}

}  // namespace qf
