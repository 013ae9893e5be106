/*
 * Stores resources by name in one map per kind, creates them, and clones styles and style groups.
 * CreateResObj only builds and names an object; AddResObj files it, and from then on DeleteResObj
 * or Destroy ends it unless RemoveResObj takes it out. LoadResources runs both steps for the
 * children of the theme's groups. A map key is the name the resource had when it was added, so a
 * filed resource should be renamed through RenameResObj, which moves the entry too.
 */
#include "duResManager.h"
#include "duCursor.h"
#include "duDebug.h"
#include "duFont.h"
#include "duImage.h"
#include "duRgn.h"
#include "duStyleGroup.h"
#include "duAttributes.h"
#include <iterator>

namespace {

duResBase* NewResource(int kind)
{
    switch (kind) {
    case DU_RES_IMAGE: return new duImage;
    case DU_RES_FONT: return new duFont;
    case DU_RES_CURSOR: return new duCursor;
    case DU_RES_RGN: return new duRgn;
    case DU_RES_STYLE: return new duStyleGroup;
    default: return nullptr;
    }
}

void CopyCommon(duStyleBase* from, duStyleBase* to)
{
    to->SetState(from->GetState());
    to->SetLeft(from->GetLeft());
    to->SetTop(from->GetTop());
    to->SetRight(from->GetRight());
    to->SetBottom(from->GetBottom());
    to->SetWidth(from->GetWidth());
    to->SetHeight(from->GetHeight());
}

void CopyKind(duStyleBase* from, duStyleBase* to)
{
    // The casts hold only when both styles have the same type, which CloneStyle ensures by
    // creating the copy from the source's type. A type without a case here keeps just the values
    // set by CopyCommon.
    switch (from->GetStyleType()) {
    case DU_STYLE_IMAGE: {
        duImageStyle* a = static_cast<duImageStyle*>(from);
        duImageStyle* b = static_cast<duImageStyle*>(to);
        b->SetLeftPart(a->GetLeftPart());
        b->SetTopPart(a->GetTopPart());
        b->SetRightPart(a->GetRightPart());
        b->SetBottomPart(a->GetBottomPart());
        b->SetSelectLeft(a->GetSelectLeft());
        b->SetSelectTop(a->GetSelectTop());
        b->SetSelectWidth(a->GetSelectWidth());
        b->SetSelectHeight(a->GetSelectHeight());
        b->SetPicFile(a->GetPicFile());
        b->SetPaintMode(a->GetPaintMode());
        break;
    }
    case DU_STYLE_TEXT: {
        duTextStyle* a = static_cast<duTextStyle*>(from);
        duTextStyle* b = static_cast<duTextStyle*>(to);
        b->SetFont(a->GetFont());
        b->SetTextColor(a->GetTextColor());
        b->SetSingleLine(a->GetSingleLine());
        b->SetHAlign(a->GetHAlign());
        b->SetVAlign(a->GetVAlign());
        break;
    }
    case DU_STYLE_RECT: {
        duRectStyle* a = static_cast<duRectStyle*>(from);
        duRectStyle* b = static_cast<duRectStyle*>(to);
        b->SetFillColor(a->GetFillColor());
        b->SetBorderColor(a->GetBorderColor());
        b->SetFill(a->GetFill());
        b->SetBorder(a->GetBorder());
        b->SetBorderType(a->GetBorderType());
        b->SetBorderWidth(a->GetBorderWidth());
        break;
    }
    case DU_STYLE_LINE: {
        duLineStyle* a = static_cast<duLineStyle*>(from);
        duLineStyle* b = static_cast<duLineStyle*>(to);
        POINT p;
        b->SetColor(a->GetColor());
        b->SetLineWidth(a->GetLineWidth());
        b->SetLineType(a->GetLineType());
        a->GetStartPoint(&p);
        b->SetStartPoint(&p);
        a->GetEndPoint(&p);
        b->SetEndPoint(&p);
        break;
    }
    }
}

}  // namespace

duResManager::duResManager(duWindowManager* owner) : m_owner(owner) {}

duResManager::ResMap* duResManager::MapOf(int kind)
{
    // Kinds must be consecutive, since each selects its map by kind - 1. Others give null, which
    // public methods turn into a failed lookup or a count of 0.
    return kind >= DU_RES_IMAGE && kind <= DU_RES_STYLE ? &m_maps[kind - 1] : nullptr;
}

void DUAPI duResManager::Destroy()
{
    // The listed kinds are all in range, so the result of MapOf needs no check here.
    static const int kOrder[] = {DU_RES_IMAGE, DU_RES_FONT, DU_RES_CURSOR, DU_RES_RGN, DU_RES_STYLE};
    for (int kind : kOrder) {
        for (auto& entry : *MapOf(kind))
            entry.second->Destroy();
        MapOf(kind)->clear();
    }
    // The manager ends its own life here, so it must have been allocated with new.
    delete this;
}

int DUAPI duResManager::AddResObj(duResBase* resource)
{
    if (!resource)
        return 0;
    ResMap* map = MapOf(resource->GetResType());
    if (!map)
        return 0;
    std::wstring name = resource->GetName();
    // A name may occur once per kind, though an image and a font can share one. On a duplicate the
    // map is unchanged and the caller still has to dispose of the resource.
    if (map->count(name)) {
        DebugTrace(L"AddResObj [%s] failed\n", name.c_str());
        return 0;
    }
    (*map)[name] = resource;
    return 1;
}

int DUAPI duResManager::DeleteResObj(LPCWSTR name, int kind)
{
    duResBase* resource = GetResObj(name, kind);
    if (!resource)
        return 0;
    // The name may be the resource's own GetName pointer, so it is used for the erase before
    // Destroy ends the object.
    MapOf(kind)->erase(name);
    resource->Destroy();
    return 1;
}

duResBase* DUAPI duResManager::GetResObj(LPCWSTR name, int kind)
{
    ResMap* map = MapOf(kind);
    if (!name || !map)
        return nullptr;
    ResMap::iterator it = map->find(name);
    return it == map->end() ? nullptr : it->second;
}

duResBase* DUAPI duResManager::CreateResObj(LPCWSTR name, int kind)
{
    if (!name)
        return nullptr;
    // The new object is in no map yet: the caller must pass it to AddResObj or destroy it.
    duResBase* resource = NewResource(kind);
    if (!resource)
        return nullptr;
    AttachTypeInfo(resource);
    resource->SetResManager(this);
    resource->SetName(name);
    return resource;
}

duStyleBase* DUAPI duResManager::CreateStyle(int kind)
{
    duStyleBase* style = CreateStyleOfType(kind);
    if (style) {
        AttachTypeInfo(style);
        style->SetResManager(this);
    }
    return style;
}

int DUAPI duResManager::GetResObjCount(int kind)
{
    ResMap* map = MapOf(kind);
    return map ? static_cast<int>(map->size()) : 0;
}

duResBase* DUAPI duResManager::GetResObjByIndex(int index, int kind)
{
    ResMap* map = MapOf(kind);
    if (!map || index < 0 || index >= static_cast<int>(map->size()))
        return nullptr;
    // The map is sorted by name, so the index follows that order and not the order of adding:
    // after adding b and then a, index 0 is a. Adding or removing a resource can shift the others.
    ResMap::iterator it = map->begin();
    std::advance(it, index);
    return it->second;
}

int DUAPI duResManager::RenameResObj(LPCWSTR name, int kind, LPCWSTR newName)
{
    // A new name already used within the kind is refused, and that includes the resource's present
    // name.
    if (!name || !newName || GetResObj(newName, kind))
        return 0;
    duResBase* resource = GetResObj(name, kind);
    if (!resource)
        return 0;
    // The entry goes before the name changes, because the key is the old name and the pointer
    // passed in may lead to the buffer that SetName overwrites.
    MapOf(kind)->erase(name);
    resource->SetName(newName);
    AddResObj(resource);
    return 1;
}

int DUAPI duResManager::RemoveResObj(LPCWSTR name, int kind)
{
    // Takes the resource out without destroying it, so the caller becomes responsible for it.
    if (!GetResObj(name, kind))
        return 0;
    MapOf(kind)->erase(name);
    return 1;
}

duStyleBase* DUAPI duResManager::CloneStyle(duStyleBase* style)
{
    if (!style)
        return nullptr;
    // The same type is needed for the casts in CopyKind.
    duStyleBase* copy = CreateStyle(style->GetStyleType());
    if (!copy)
        return nullptr;
    CopyCommon(style, copy);
    CopyKind(style, copy);
    return copy;
}

duStyleGroup* DUAPI duResManager::CloneStyleGroup(duStyleGroup* group, LPCWSTR newName)
{
    if (!group || !newName || !*newName)
        return nullptr;
    // The copy is not added to the map, so it cannot be found by name until the caller does that.
    duStyleGroup* copy = static_cast<duStyleGroup*>(CreateResObj(newName, DU_RES_STYLE));
    if (!copy)
        return nullptr;
    // Members are cloned and not shared, so changing one group leaves the other alone. A member
    // that cannot be cloned is skipped, which can make the copy shorter.
    for (int i = 0; i < group->GetCount(); ++i) {
        duStyleBase* member = CloneStyle(group->GetStyle(i));
        if (member)
            copy->AddStyle(member);
    }
    return copy;
}

int duResManager::LoadResources(TiXmlElement* theme)
{
    if (!theme)
        return 0;
    static const struct {
        const wchar_t* tag;
        int kind;
    } kGroups[] = {{L"dsfont", DU_RES_FONT},
                   {L"dscursor", DU_RES_CURSOR},
                   {L"dsimage", DU_RES_IMAGE},
                   {L"dsstyle", DU_RES_STYLE},
                   {L"dsrgn", DU_RES_RGN}};
    // Groups load in table order whatever their order in the theme. A missing group is skipped,
    // and only the first element with a given tag is read.
    for (const auto& group : kGroups) {
        TiXmlElement* element = XmlFirstChild(theme, group.tag);
        if (element)
            LoadGroup(element, group.kind);
    }
    return 1;
}

int duResManager::LoadGroup(TiXmlElement* group, int kind)
{
    for (TiXmlElement* child = XmlFirstChild(group); child; child = XmlNextSibling(child)) {
        std::wstring name = GetAttributeText(child, L"name");
        duResBase* resource = CreateResObj(name.c_str(), kind);
        if (!resource)
            continue;
        resource->LoadFromXml(child);
        // The first definition of a name stays in force.
        if (!AddResObj(resource))
            resource->Destroy();
    }
    return 1;
}

void duResManager::ApplyFontFallback(bool hasPreferredFace)
{
    // Without the preferred face, fonts of another weight are set to normal and rebuilt; fonts
    // that are already normal are not rebuilt. Only fonts in the map are reached, so this belongs
    // after loading.
    if (hasPreferredFace)
        return;
    for (auto& entry : *MapOf(DU_RES_FONT)) {
        duFont* font = static_cast<duFont*>(entry.second);
        if (font->GetWeight() != FW_NORMAL) {
            font->SetWeight(FW_NORMAL);
            font->MakeFont();
        }
    }
}
