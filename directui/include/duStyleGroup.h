// A named, ordered list of styles: every member whose state bits meet the control's draws.
#pragma once
#include "duStyle.h"
#include <vector>

// Paints a control's look by running through an ordered list of styles and drawing those that
// match the control's state. A member with state 3 meets a control in state 2, because 3 & 2 is
// nonzero, but not one in state 4. The order decides what covers what, which is why MoveUp and
// MoveDown exist.
class duStyleGroup : public duResBase {
public:
    duStyleGroup();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duStyleGroup"; }
    int DUAPI GetResType() override { return DU_RES_STYLE; }
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual void DUAPI Draw(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha);
    virtual void DUAPI DrawNoText(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha);
    virtual void DUAPI DrawTextOnly(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha);
    virtual void DUAPI DrawGray(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha);
    virtual int DUAPI GetCount() { return static_cast<int>(m_styles.size()); }
    virtual void DUAPI AddStyle(duStyleBase* style);
    virtual int DUAPI DeleteStyle(int index);
    virtual duStyleBase* DUAPI GetStyle(int index);
    virtual void DUAPI GetTextExtent(int state, LPCWSTR text, SIZE* size);
    virtual int DUAPI MoveUp(int index);
    virtual int DUAPI MoveDown(int index);

private:
    // Lets DrawMembers serve full, textless and text-only drawing with one loop.
    enum Filter { kAll, kNoText, kTextOnly };
    void DrawMembers(HDC dc, const RECT* rect, int state, LPCWSTR text, int alpha, Filter filter);
    void DrawMemberGray(duStyleBase* style, HDC dc, const RECT* rect, LPCWSTR text, int alpha);

    // Holds raw pointers, so erasing an entry or clearing the vector does not free the style it
    // points to.
    std::vector<duStyleBase*> m_styles;
};

// Grey of a colour as the grey drawing computes it.
COLORREF GrayColor(COLORREF color);
