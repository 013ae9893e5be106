/*
 * Keeps a window's controls in layers by z-order, highest first, and picks from them what lies
 * below or above a given control in an area. Build walks the control tree breadth first and Insert
 * puts each control at the end of its layer, so within a layer a parent comes before its children.
 * CollectBelow and CollectAbove depend on both orders, taking a later place in a layer as nearer
 * the top. The list owns its layers but not the controls.
 */
#include "duZorderList.h"
#include "duAttributes.h"
#include "duLiveSet.h"
#include "duPlugin.h"
#include <queue>

namespace {

bool Overlaps(duPlugin* control, const RECT* area)
{
    RECT visible, both;
    GetPluginVisibleRect(control, &visible);
    return IntersectRect(&both, &visible, area) != 0;
}

}  // namespace

duZorderList::duZorderList(duPlugin* root) : m_root(root) { Build(); }

duZorderList::~duZorderList() { Clear(); }

int duZorderList::Insert(duPlugin* control)
{
    if (!control)
        return 0;
    // Z-orders are compared as unsigned, so a negative one sorts above every positive one: -1
    // counts as 4294967295. With layers 5 and 2, a control at 3 gets a new layer between them.
    unsigned z = static_cast<unsigned>(control->GetZorder());
    std::deque<Layer*>::iterator it = m_layers.begin();
    for (; it != m_layers.end(); ++it) {
        unsigned lz = static_cast<unsigned>((*it)->zorder);
        if (lz == z) {
            (*it)->controls.push_back(control);
            return 1;
        }
        if (lz < z)
            break;
    }
    Layer* layer = new Layer;
    layer->zorder = static_cast<int>(z);
    layer->controls.push_back(control);
    m_layers.insert(it, layer);
    return 1;
}

// The layer is found by the control's current z-order, so a control has to be removed before its
// z-order changes; otherwise the result is 0.
int duZorderList::Remove(duPlugin* control)
{
    for (std::deque<Layer*>::iterator it = m_layers.begin(); it != m_layers.end(); ++it) {
        if ((*it)->zorder != control->GetZorder())
            continue;
        std::vector<duPlugin*>& v = (*it)->controls;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == control) {
                v.erase(v.begin() + i);
                // No empty layer is kept. The return right after matters, because erasing makes
                // the loop's iterator invalid.
                if (v.empty()) {
                    delete *it;
                    m_layers.erase(it);
                }
                return 1;
            }
        return 0;
    }
    return 0;
}

void duZorderList::Build()
{
    if (!m_root || !SameText(m_root->GetPluginType(), L"duwindow")) {
        m_root = nullptr;
        return;
    }
    std::queue<duPlugin*> pending;
    pending.push(m_root);
    while (!pending.empty()) {
        duPlugin* c = pending.front();
        pending.pop();
        Insert(c);
        for (duPlugin* child = c->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push(child);
    }
}

void duZorderList::Clear()
{
    for (Layer* layer : m_layers)
        delete layer;
    m_layers.clear();
    m_root = nullptr;
}

int duZorderList::GetLayerSize(int layer) const
{
    return layer >= 0 && layer < GetLayerCount() ? static_cast<int>(m_layers[layer]->controls.size())
                                                 : 0;
}

duPlugin* duZorderList::GetPlugin(int layer, int position) const
{
    if (position < 0 || position >= GetLayerSize(layer))
        return nullptr;
    return m_layers[layer]->controls[position];
}

int duZorderList::GetLayerZorder(int layer) const
{
    return layer >= 0 && layer < GetLayerCount() ? m_layers[layer]->zorder : 0;
}

// Takes the lower layers, then the earlier controls of the target's own layer. With D at 5, then
// A, T and B at 2, and R at 0, a shown T gets R and A here, and D and B from CollectAbove.
void duRedrawLayer::CollectBelow(const duZorderList& window, duPlugin* target, const RECT* area)
{
    unsigned z = static_cast<unsigned>(target->GetZorder());
    for (int l = window.GetLayerCount() - 1; l >= 0; --l) {
        if (static_cast<unsigned>(window.GetLayerZorder(l)) > z)
            return;
        for (int i = 0; i < window.GetLayerSize(l); ++i) {
            duPlugin* c = window.GetPlugin(l, i);
            // This test comes before the target test, so a hidden target does not stop the walk
            // and the rest of its layer is taken too.
            if (!IsPluginShown(c))
                continue;
            if (c == target)
                return;
            if (Overlaps(c, area))
                Insert(c);
        }
    }
}

void duRedrawLayer::CollectAbove(const duZorderList& window, duPlugin* target, const RECT* area)
{
    unsigned z = static_cast<unsigned>(target->GetZorder());
    for (int l = 0; l < window.GetLayerCount(); ++l) {
        if (static_cast<unsigned>(window.GetLayerZorder(l)) < z)
            return;
        int start = 0;
        if (static_cast<unsigned>(window.GetLayerZorder(l)) == z) {
            start = -1;
            for (int i = 0; i < window.GetLayerSize(l); ++i)
                if (window.GetPlugin(l, i) == target && IsPluginShown(target))
                    start = i + 1;
            // A hidden target's layer was taken whole from below; taking it again here
            // would blend those controls twice.
            if (start < 0)
                continue;
        }
        for (int i = start; i < window.GetLayerSize(l); ++i) {
            duPlugin* c = window.GetPlugin(l, i);
            if (IsPluginShown(c) && Overlaps(c, area))
                Insert(c);
        }
    }
}
