/*
 * Builds the command registry. The ScreenEntry setters return the entry so that calls can chain,
 * and ScreenRegistry keeps the entries in a map keyed by command name, filled once on the first
 * call to screenRegistry().
 */
#include "main/ui/screenregistry.h"

namespace qf {

ScreenEntry& ScreenEntry::tagAfter(int kind)
{
    tag = kind;
    tagFirst = false;
    return *this;
}

ScreenEntry& ScreenEntry::tagBefore(int kind)
{
    tag = kind;
    tagFirst = true;
    return *this;
}

ScreenEntry& ScreenEntry::modal()
{
    kind = ScreenKind::Modal;
    return *this;
}

ScreenEntry& ScreenEntry::topLevel()
{
    kind = ScreenKind::Window;
    return *this;
}

ScreenEntry& ScreenEntry::openOnlyOnce()
{
    onlyWhenNotOpen = true;
    return *this;
}

ScreenEntry& ScreenEntry::sharedWindow(const QString& key)
{
    window = key;
    return *this;
}

ScreenEntry& ScreenEntry::prepare(ScreenSetup fn)
{
    setup = std::move(fn);
    return *this;
}

// operator[] creates or reuses the entry, which is then reset, so registering a command again
// drops all its earlier settings. window defaults to the command, which makes each screen its own
// single instance.
ScreenEntry& ScreenRegistry::reg(const QString& command, int right, ScreenFactory create)
{
    ScreenEntry& e = m_entries[command];
    e = ScreenEntry{};
    e.command = command;
    e.right = right;
    e.create = std::move(create);
    e.window = command;
    return e;
}

// create stays empty, so isScreen() is false, and window stays empty too.
ScreenEntry& ScreenRegistry::regAction(const QString& command, int right, CommandAction action)
{
    ScreenEntry& e = m_entries[command];
    e = ScreenEntry{};
    e.command = command;
    e.right = right;
    e.action = std::move(action);
    return e;
}

const ScreenEntry* ScreenRegistry::find(const QString& command) const
{
    const auto it = m_entries.find(command);
    return it == m_entries.end() ? nullptr : &it->second;
}

ScreenRegistry& screenRegistry()
{
    static ScreenRegistry r;
    // The static initialiser runs RegisterScreens exactly once, even when first calls come at the
    // same time; after clear(), nothing refills the registry.
    static const bool filled = (RegisterScreens(r), true);
    (void)filled;
    return r;
}

}  // namespace qf
