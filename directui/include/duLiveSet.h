// The process-wide set of controls that are built and not yet destroyed. Application handlers
// may destroy controls while their event is delivered, so callers test liveness first.
#pragma once

class duPlugin;

void CreateLiveSet();
int IsPluginAlive(duPlugin* plugin);
void AddLivePlugin(duPlugin* plugin);
void RemoveLivePlugin(duPlugin* plugin);
