/*
 * Keeps a process-wide set of plugin pointers, created on first use, so callers can test whether a
 * pointer is still registered before using it.
 */
#include "duLiveSet.h"
#include <set>

namespace {
std::set<duPlugin*>* g_live = nullptr;
}

void CreateLiveSet()
{
    if (!g_live)
        g_live = new std::set<duPlugin*>;
}

int IsPluginAlive(duPlugin* plugin)
{
    return plugin && g_live && g_live->count(plugin) ? 1 : 0;
}

void AddLivePlugin(duPlugin* plugin)
{
    CreateLiveSet();
    if (plugin)
        g_live->insert(plugin);
}

void RemoveLivePlugin(duPlugin* plugin)
{
    if (g_live)
        g_live->erase(plugin);
}
