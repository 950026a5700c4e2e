#pragma once
// The main menu as data: every item with its objectName, caption, right
// number, document kind (and when the command sets it), visibility, and
// whether the command does nothing while its window is open.  Hidden items exist in the menu but
// are not shown, so their commands cannot be chosen.

#include <vector>

namespace qf {

// The document kind a command gives the main window's Tag, and when: some
// commands set it before their window opens, the others after showing it.
struct MenuTag {
    int kind = 0;  // 0 = none
    bool beforeOpening = false;
};
constexpr MenuTag tagBefore(int kind) { return {kind, true}; }
constexpr MenuTag tagAfter(int kind) { return {kind, false}; }

struct MenuItemDef {
    const char* name;      // objectName of the action
    const char* caption;
    int right = 0;         // HasRight number; 0 = not guarded
    MenuTag tag = {};
    bool hidden = false;
    bool separatorBefore = false;
    bool onlyWhenNotOpen = false;  // does nothing while its window is open
};

struct MenuDef {
    const char* name;      // objectName of the menu
    const char* caption;
    bool hidden;
    std::vector<MenuItemDef> items;
};

const std::vector<MenuDef>& mainMenuTree();
// True for the menus and commands of the optional modules
// (common/optionalmodules.h): hidden ones among them are shown when the shop
// turns the modules on.
bool IsOptionalModule(const char* name);
// Whether the menu or item is shown, given the optional-modules setting.
bool IsMenuShown(const char* name, bool hidden, bool optionalModulesShown);
// The item with that objectName, nullptr when there is none.
const MenuItemDef* findMenuItem(const char* name);

}  // namespace qf
