// The controls of one window by layer: painted bottom-up, hit-tested top-down.
#pragma once
#include <windows.h>
#include <deque>
#include <vector>

class duPlugin;

class duZorderList {
public:
    duZorderList() : m_root(nullptr) {}
    explicit duZorderList(duPlugin* root);
    virtual ~duZorderList();

    int Insert(duPlugin* control);
    int Remove(duPlugin* control);
    void Build();
    void Clear();

    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    int GetLayerSize(int layer) const;
    duPlugin* GetPlugin(int layer, int position) const;
    int GetLayerZorder(int layer) const;
    duPlugin* GetRoot() const { return m_root; }

private:
    struct Layer {
        int zorder;
        std::vector<duPlugin*> controls;
    };
    std::deque<Layer*> m_layers;
    duPlugin* m_root;
};

// A short-lived list of the controls one partial repaint draws.
class duRedrawLayer : public duZorderList {
public:
    void CollectBelow(const duZorderList& window, duPlugin* target, const RECT* area);
    void CollectAbove(const duZorderList& window, duPlugin* target, const RECT* area);
};
