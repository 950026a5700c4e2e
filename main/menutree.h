#pragma once
// The main menu as data: every item with its objectName, caption, right
// number, document kind and visibility.  Hidden items exist in the menu but
// are not shown, so their commands cannot be chosen.

#include <vector>

namespace qf {

struct MenuItemDef {
    const char* name;      // objectName of the action
    const char* caption;
    int right = 0;         // HasRight number; 0 = not guarded
    int tag = 0;           // document kind for the main window's Tag; 0 = none
    bool hidden = false;
    bool separatorBefore = false;
};

struct MenuDef {
    const char* name;      // objectName of the menu
    const char* caption;
    bool hidden;
    std::vector<MenuItemDef> items;
};

const std::vector<MenuDef>& mainMenuTree();
// The item with that objectName, nullptr when there is none.
const MenuItemDef* findMenuItem(const char* name);

}  // namespace qf
