#include "common/numbering.h"
#include "documents/documentkind.h"
#include "main/menutree.h"

#include <gtest/gtest.h>

using namespace qf;

// The menu commands that open a document form name the kind's right and
// give the main window its kind; numbering uses the kind's header table.
TEST(DocumentKinds, MenuAndNumberingAgreeWithTheDescriptions)
{
    int commands = 0;
    for (const MenuDef& menu : mainMenuTree()) {
        for (const MenuItemDef& item : menu.items) {
            const DocumentKind* k = documentKind(item.tag.kind);
            if (!k)
                continue;
            ++commands;
            EXPECT_EQ(item.right, k->rightOpen) << item.name;
        }
    }
    EXPECT_GT(commands, 0);
    for (const DocumentKind* k : documentKinds()) {
        ASSERT_NE(k->tables, nullptr) << k->caption.toStdString();
        ASSERT_NE(OrderSeries(k->code), nullptr);
        EXPECT_EQ(OrderSeries(k->code)->table, k->tables->header);
        EXPECT_EQ(k->tables->lines, k->tables->header + QStringLiteral("Sub"));
    }
}
