/*
 * Creates GDI regions for a given width and height, either as a rounded rectangle or from the
 * pixels of a picture. CreateRegion chooses by the type text and returns null for an unknown one.
 * The picture path runs from the style group to its first image member for the normal state, then
 * to that member's picture, whose region is fitted according to the paint mode. The picture's
 * region is built once and kept until Destroy, while each result is a separate region that the
 * caller must delete.
 */
#include "duRgn.h"
#include "duAttributes.h"
#include "duImage.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include <vector>

namespace {

HRGN BuildPictureRegion(duImage* image)
{
    int w = image->GetWidth(), h = image->GetHeight();
    const BYTE* bits = image->GetBits();
    // Starts from the full rectangle and cuts out one pixel at a time where alpha is 0; a pixel
    // with alpha 1 still belongs to the region. Pixels take four bytes with alpha last and rows
    // have no padding, so pixel (2, 1) of a picture 10 wide has its alpha at (10 + 2) * 4 + 3 =
    // 51.
    HRGN region = CreateRectRgn(0, 0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bits[(y * w + x) * 4 + 3] == 0) {
                HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
                CombineRgn(region, region, pixel, RGN_DIFF);
                DeleteObject(pixel);
            }
    return region;
}

HRGN CopyRegion(HRGN source)
{
    // CombineRgn needs an existing region as its target, hence the empty one. Callers get a copy
    // because they delete their result while the cached region must live on.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, source, nullptr, RGN_COPY);
    return copy;
}

std::vector<BYTE> RegionData(HRGN region)
{
    // The first call only asks for the size. A size of 0 means failure and gives an empty vector,
    // which both callers turn into a null region.
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> data(size);
    if (size)
        GetRegionData(region, size, reinterpret_cast<RGNDATA*>(&data[0]));
    return data;
}

HRGN ScaleRegion(HRGN source, float sx, float sy)
{
    std::vector<BYTE> data = RegionData(source);
    if (data.empty())
        return nullptr;
    // Scales around the top left corner, with no rotation and no offset.
    XFORM transform = {sx, 0, 0, sy, 0, 0};
    return ExtCreateRegion(&transform, static_cast<DWORD>(data.size()),
                           reinterpret_cast<RGNDATA*>(&data[0]));
}

// Moves the edges of every rectangle of the region, across, down or both.
HRGN StretchRegion(HRGN source, bool across, bool down, duImageStyle* style, int width,
                   int height, int pictureWidth, int pictureHeight)
{
    std::vector<BYTE> data = RegionData(source);
    if (data.empty())
        return nullptr;
    RGNDATA* rd = reinterpret_cast<RGNDATA*>(&data[0]);
    // The buffer holds the region's rectangles one after another, so they can be changed in place
    // and handed back.
    RECT* rects = reinterpret_cast<RECT*>(rd->Buffer);
    for (DWORD i = 0; i < rd->rdh.nCount; ++i) {
        RECT& r = rects[i];
        if (across) {
            r.left = StretchRegionEdge(r.left, style->GetLeftPart(), style->GetRightPart(),
                                       pictureWidth, width);
            r.right = StretchRegionEdge(r.right, style->GetLeftPart(), style->GetRightPart(),
                                        pictureWidth, width);
        }
        if (down) {
            r.top = StretchRegionEdge(r.top, style->GetTopPart(), style->GetBottomPart(),
                                      pictureHeight, height);
            r.bottom = StretchRegionEdge(r.bottom, style->GetTopPart(), style->GetBottomPart(),
                                         pictureHeight, height);
        }
    }
    // The bounding box in the header described the old edges, so it is rebuilt from the moved ones
    // before the data goes back to GDI.
    RECT bound = {0, 0, 0, 0};
    for (DWORD i = 0; i < rd->rdh.nCount; ++i)
        UnionRect(&bound, &bound, &rects[i]);
    rd->rdh.rcBound = bound;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rd);
}

}  // namespace

int StretchRegionEdge(int edge, int nearBand, int farBand, int pictureSize, int targetSize)
{
    // The near band stays put, the far band keeps its distance from the far side, and the middle
    // is scaled. For a picture of 100 with bands of 10 and a target of 180, edge 5 stays 5, edge
    // 95 becomes 175, and edge 50 becomes 10 + 40 * 160 / 80 = 90.
    int farEdge = pictureSize - farBand;
    if (edge >= farEdge)
        return edge + targetSize - pictureSize;
    if (edge > nearBand) {
        int middle = pictureSize - nearBand - farBand;
        // A picture without a middle band has nothing to scale; the edges keep their place.
        if (middle <= 0)
            return edge;
        float f = static_cast<float>(targetSize - nearBand - farBand) / static_cast<float>(middle);
        return nearBand + static_cast<int>(static_cast<float>(edge - nearBand) * f);
    }
    return edge;
}

duRgn::duRgn() : m_roundX(0), m_roundY(0), m_pictureRegion(nullptr), m_pictureWidth(0),
                 m_pictureHeight(0)
{
    m_type[0] = m_style[0] = 0;
}

void DUAPI duRgn::Destroy()
{
    // Only the cached region is deleted; regions given out belong to their receivers.
    if (m_pictureRegion)
        DeleteObject(m_pictureRegion);
    m_pictureRegion = nullptr;
    delete this;
}

void DUAPI duRgn::SetType(LPCWSTR type) { CopyName(m_type, type); }

void DUAPI duRgn::SetStyle(LPCWSTR style) { CopyName(m_style, style); }

int DUAPI duRgn::LoadFromXml(TiXmlElement* element)
{
    if (!element)
        return 0;
    ReadStringAttribute(element, L"type", m_type, 128);
    m_roundX = ReadCoordAttribute(element, L"roundx");
    m_roundY = ReadCoordAttribute(element, L"roundy");
    ReadStringAttribute(element, L"style", m_style, 128);
    return 1;
}

HRGN DUAPI duRgn::CreateRegion(int width, int height)
{
    if (SameText(m_type, L"roundrect"))
        return CreateRoundRegion(width, height, false);
    if (SameText(m_type, L"halfroundrect"))
        return CreateRoundRegion(width, height, true);
    if (SameText(m_type, L"style"))
        return CreateStyleRegion(width, height);
    return nullptr;
}

HRGN duRgn::CreateRoundRegion(int width, int height, bool squareBottom)
{
    // GDI's rounded region stops one pixel short on the right and at the bottom, which the extra
    // pixel makes up for.
    HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, m_roundX, m_roundY);
    if (!region || !squareBottom)
        return region;
    // Rectangles laid over the two lower corners make them square. At 100 by 50 with a rounding of
    // 10 each way, they are (0, 41) to (10, 51) and (91, 41) to (101, 51).
    HRGN left = CreateRectRgn(0, height + 1 - m_roundY, m_roundX, height + 1);
    HRGN right = CreateRectRgn(width + 1 - m_roundX, height + 1 - m_roundY, width + 1, height + 1);
    bool ok = left && right && CombineRgn(region, region, left, RGN_OR) != ERROR &&
              CombineRgn(region, region, right, RGN_OR) > NULLREGION;
    if (left)
        DeleteObject(left);
    if (right)
        DeleteObject(right);
    // A failed patch discards the whole region, so callers get the full shape or null and not a
    // half-finished one.
    if (!ok) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

HRGN duRgn::CreateStyleRegion(int width, int height)
{
    if (!m_resManager)
        return nullptr;
    duStyleGroup* group = static_cast<duStyleGroup*>(m_resManager->GetResObj(m_style, DU_RES_STYLE));
    if (!group)
        return nullptr;
    duImageStyle* member = nullptr;
    // The search ends at the first image member whose state includes the normal bit; later ones
    // are not considered.
    for (int i = 0; i < group->GetCount() && !member; ++i) {
        duStyleBase* s = group->GetStyle(i);
        if (s && s->GetStyleType() == DU_STYLE_IMAGE && (s->GetState() & DU_STATE_NORMAL))
            member = static_cast<duImageStyle*>(s);
    }
    if (!member)
        return nullptr;
    duImage* image = static_cast<duImage*>(m_resManager->GetResObj(member->GetPicFile(), DU_RES_IMAGE));
    if (!image || !image->GetBits())
        return nullptr;
    // Going through every pixel is slow, so this happens on the first call only. The size is kept
    // with the region because the fitting below must use the size it was built from.
    if (!m_pictureRegion) {
        m_pictureRegion = BuildPictureRegion(image);
        m_pictureWidth = image->GetWidth();
        m_pictureHeight = image->GetHeight();
    }
    LPCWSTR mode = member->GetPaintMode();
    int pw = m_pictureWidth, ph = m_pictureHeight;
    // The normal mode ignores the requested size and returns the region at picture size.
    if (SameText(mode, L"normal"))
        return CopyRegion(m_pictureRegion);
    // A picture 100 wide and a target of 250 give a factor of 2.5, applied to the whole region
    // with no fixed bands.
    if (SameText(mode, L"stretch"))
        return ScaleRegion(m_pictureRegion, static_cast<float>(width) / pw,
                           static_cast<float>(height) / ph);
    if (SameText(mode, L"stretchvert"))
        return StretchRegion(m_pictureRegion, false, true, member, width, height, pw, ph);
    if (SameText(mode, L"stretchhorz"))
        return StretchRegion(m_pictureRegion, true, false, member, width, height, pw, ph);
    if (SameText(mode, L"stretchpartall"))
        return StretchRegion(m_pictureRegion, true, true, member, width, height, pw, ph);
    return nullptr;
}
