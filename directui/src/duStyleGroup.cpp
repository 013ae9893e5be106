/*
 * Keeps an ordered list of styles and paints those whose state mask shares a bit with the
 * requested state. List order is paint order, so later members cover earlier ones and moving a
 * member changes what lies on top. LoadFromXml fills the list from child elements, and the group
 * owns what is in it until DeleteStyle or Destroy. Gray drawing works by changing a member for the
 * length of one Draw call and then restoring it, so it must not be interrupted by another use of
 * the same style.
 */
#include "duStyleGroup.h"
#include "duImage.h"
#include "duResManager.h"

// The weights add up to 1024, so white stays 255 and black 0; pure red gives 255 * 306 / 1024 =
// 76.
COLORREF GrayColor(COLORREF color)
{
    int g = (GetRValue(color) * 306 + GetGValue(color) * 601 + GetBValue(color) * 117) / 1024;
    return RGB(g, g, g);
}

duStyleGroup::duStyleGroup() {}

void DUAPI duStyleGroup::Destroy()
{
    for (duStyleBase* style : m_styles)
        if (style)
            style->Destroy();
    m_styles.clear();
    // The group frees itself here, so it must be on the heap and the pointer is dead after the
    // call.
    delete this;
}

int DUAPI duStyleGroup::LoadFromXml(TiXmlElement* element)
{
    for (TiXmlElement* child = XmlFirstChild(element); child; child = XmlNextSibling(child)) {
        // Children with an unknown tag are skipped and do not fail the load.
        duStyleBase* style = CreateStyleByKind(XmlTag(child).c_str());
        if (!style)
            continue;
        // Set before loading, so the style already has its manager when it reads its attributes.
        style->SetResManager(m_resManager);
        AttachTypeInfo(style);
        m_styles.push_back(style);
        style->LoadFromXml(child);
    }
    return 1;
}

void duStyleGroup::DrawMembers(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha,
                               Filter filter)
{
    for (duStyleBase* style : m_styles) {
        // States are bit masks: a member made for several states is drawn when any one of them is
        // asked for.
        if (!style || !(style->GetState() & state))
            continue;
        bool isText = style->GetStyleType() == DU_STYLE_TEXT;
        if ((filter == kNoText && isText) || (filter == kTextOnly && !isText))
            continue;
        style->Draw(dc, rect, text, alpha);
    }
}

void DUAPI duStyleGroup::Draw(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha)
{
    DrawMembers(dc, rect, state, text, alpha, kAll);
}

void DUAPI duStyleGroup::DrawNoText(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha)
{
    DrawMembers(dc, rect, state, text, alpha, kNoText);
}

void DUAPI duStyleGroup::DrawTextOnly(HDC dc, const RECT* rect, int state, LPCWSTR text,
                                      int alpha)
{
    DrawMembers(dc, rect, state, text, alpha, kTextOnly);
}

void DUAPI duStyleGroup::DrawGray(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha)
{
    for (duStyleBase* style : m_styles)
        if (style && (style->GetState() & state))
            DrawMemberGray(style, dc, rect, text, alpha);
}

void duStyleGroup::DrawMemberGray(duStyleBase* style, HDC dc, const RECT* rect, LPCWSTR text,
                                  int alpha)
{
    switch (style->GetStyleType()) {
    case DU_STYLE_TEXT: {
        duTextStyle* t = static_cast<duTextStyle*>(style);
        COLORREF saved = t->GetTextColor();
        t->SetTextColor(GrayColor(saved));
        t->Draw(dc, rect, text, alpha);
        t->SetTextColor(saved);
        break;
    }
    case DU_STYLE_RECT: {
        duRectStyle* r = static_cast<duRectStyle*>(style);
        // With neither fill nor border there is nothing to paint, so the colours are left alone.
        if (!r->GetFill() && !r->GetBorder())
            break;
        COLORREF fill = r->GetFillColor(), border = r->GetBorderColor();
        if (r->GetFill())
            r->SetFillColor(GrayColor(fill));
        if (r->GetBorder())
            r->SetBorderColor(GrayColor(border));
        r->Draw(dc, rect, text, alpha);
        r->SetFillColor(fill);
        r->SetBorderColor(border);
        break;
    }
    case DU_STYLE_LINE: {
        duLineStyle* l = static_cast<duLineStyle*>(style);
        COLORREF saved = l->GetColor();
        l->SetColor(GrayColor(saved));
        l->Draw(dc, rect, text, alpha);
        l->SetColor(saved);
        break;
    }
    case DU_STYLE_IMAGE: {
        duImageStyle* s = static_cast<duImageStyle*>(style);
        if (!m_resManager)
            break;
        // The image style finds its picture by name, so the gray copy has to be registered for the
        // time of the draw. It is built and deleted again on each call.
        duImage* image = static_cast<duImage*>(m_resManager->GetResObj(s->GetPicFile(), DU_RES_IMAGE));
        duImage* gray = image ? image->CreateGrayCopy() : nullptr;
        if (!gray)
            break;
        // When the copy's name is taken, the resource of that name is not ours to delete:
        // the copy is dropped and this member stays undrawn.
        if (!m_resManager->AddResObj(gray)) {
            gray->Destroy();
            break;
        }
        // Both names are copied, because the style's own name is about to change and the gray
        // image is deleted before its name is last needed.
        std::wstring saved = s->GetPicFile();
        std::wstring grayName = gray->GetName();
        s->SetPicFile(grayName.c_str());
        s->Draw(dc, rect, text, alpha);
        s->SetPicFile(saved.c_str());
        m_resManager->DeleteResObj(grayName.c_str(), DU_RES_IMAGE);
        break;
    }
    }
}

// The group takes ownership. Unlike LoadFromXml it sets no resource manager, so the caller has to
// do that.
void DUAPI duStyleGroup::AddStyle(duStyleBase* style)
{
    if (style)
        m_styles.push_back(style);
}

int DUAPI duStyleGroup::DeleteStyle(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    duStyleBase* style = m_styles[index];
    // Removed before it is destroyed, so the list never holds a dead pointer. Later members move
    // down by one index.
    m_styles.erase(m_styles.begin() + index);
    if (style)
        style->Destroy();
    return 1;
}

duStyleBase* DUAPI duStyleGroup::GetStyle(int index)
{
    return index >= 0 && index < GetCount() ? m_styles[index] : nullptr;
}

void DUAPI duStyleGroup::GetTextExtent(int state, LPCWSTR text, SIZE* size)
{
    if (!size || !text)
        return;
    size->cx = size->cy = 0;
    // The first text member that matches the state decides; if there is none the size stays 0 by
    // 0.
    for (duStyleBase* style : m_styles)
        if (style && style->GetStyleType() == DU_STYLE_TEXT && (style->GetState() & state)) {
            static_cast<duTextStyle*>(style)->GetTextExtent(text, size);
            return;
        }
}

int DUAPI duStyleGroup::MoveUp(int index)
{
    // Index 0 has nothing before it. Moving up means being painted earlier, so beneath the
    // neighbour it passes.
    if (index < 1 || index >= GetCount())
        return 0;
    std::swap(m_styles[index], m_styles[index - 1]);
    return 1;
}

int DUAPI duStyleGroup::MoveDown(int index)
{
    // With three members, 0 and 1 can move and 2 is refused.
    if (index < 0 || index > GetCount() - 2)
        return 0;
    std::swap(m_styles[index], m_styles[index + 1]);
    return 1;
}
