#include "SharedHelpers.h"

#include <ButtonUtility.h>

BOOL LoadPngResource(CImage* image, UINT id, LPCTSTR type) {
  // The program's own pictures, whichever module the resource chain points at just now.
  CAfxResourceScope scope(::GetModuleHandleA(NULL));
  return CButtonUtility::LoadImageFromResource(image, id, type);
}

BOOL LoadPngFile(const char* path, CImage& image) {
  return CButtonUtility::LoadPngX(path, image);
}
