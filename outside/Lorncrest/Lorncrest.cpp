// Stand-in of the maker's Lorncrest.dll. The driver manager only asks whether it is loaded and
// where its file lies (its download cache then lives in "Tools\" beside it), so it holds nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
