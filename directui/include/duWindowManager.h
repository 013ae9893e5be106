// One opened skin: its description, resources, script host and attached windows.
#pragma once
#include "duObject.h"
#include "duResBase.h"
#include "duXml.h"
#include <map>

class duResManager;
class duWindowHost;
class duScriptHost;
struct SkinArchiveHandle;

class duWindowManager : public duObject {
public:
    duWindowManager();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duWindowManager"; }

    virtual int DUAPI AttachWindow(HWND hwnd, LPCWSTR templateName);
    virtual LPCWSTR DUAPI GetSkinPath() { return m_skinPath; }
    virtual duResManager* DUAPI GetResManager() { return m_resManager; }
    // It does nothing but take up a place in the table of virtual functions. Removing it would
    // shift the entries behind it and break callers that go by vtable offset.
    virtual int DUAPI Reserved(int, int, int) { return 0; }
    virtual int DUAPI CallFunction(LPCWSTR name, int count, VARIANT* args);
    virtual int DUAPI GetWindowCount() { return static_cast<int>(m_windows.size()); }
    virtual HWND DUAPI GetWindowByIndex(int index);
    // The bytes come with a block and a stream that the caller has to keep and hand to
    // ReleaseSkinFile together; the returned pointer must not be used after that.
    virtual BYTE* DUAPI GetSkinFile(LPCWSTR name, HGLOBAL* block, IStream** stream);
    virtual void DUAPI ReleaseSkinFile(HGLOBAL block, IStream* stream);
    virtual void DUAPI OutputDebugText(LPCWSTR text);
    virtual int DUAPI ShowWindow(HWND hwnd, int command);
    virtual int DUAPI PostClose(HWND hwnd);
    virtual void DUAPI QuitApp(int code);
    virtual int DUAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy,
                                   UINT flags);
    // A COLORREF keeps red in the lowest byte and blue in the third. For 0x00336699 the three
    // getters answer 0x99 (153), 0x66 (102) and 0x33 (51).
    virtual int DUAPI GetRedValue(COLORREF c) { return c & 0xFF; }
    virtual int DUAPI GetGreenValue(COLORREF c) { return (c >> 8) & 0xFF; }
    virtual int DUAPI GetBlueValue(COLORREF c) { return (c >> 16) & 0xFF; }
    virtual int DUAPI ChangeSkin(LPCWSTR path);
    virtual int DUAPI RedrawPlugin(void* plugin);

    int OpenSkin(LPCWSTR path);
    int OpenSkinFromMemory(const void* bytes, int length);
    // TinyXML elements belong to their document, so the result is borrowed: do not delete it, or
    // keep it after the document is gone.
    TiXmlElement* FindWindowTemplate(LPCWSTR name);
    int RemoveWindow(HWND hwnd);
    void RefreshHosts();

    // Seam: the faces installed on the machine decide the font fallback.
    typedef bool (*FaceProbe)(LPCWSTR face);
    static void SetFaceProbe(FaceProbe probe);

    // No skin file is larger: a full-screen picture is a few megabytes.
    static constexpr SIZE_T kMaxSkinFileBytes = 32 * 1024 * 1024;

private:
    BYTE* ReadArchiveFile(LPCWSTR name, HGLOBAL* block, IStream** stream);
    BYTE* ReadFolderFile(LPCWSTR name, HGLOBAL* block, IStream** stream);
    BYTE* HandOutBlock(SIZE_T size, HGLOBAL* block, IStream** stream);
    BYTE* TakeBackBlock(HGLOBAL* block, IStream** stream);
    bool ParseConfig(duXmlDocument** document);
    bool LoadScript(duScriptHost* host, duResManager* resources);
    TiXmlElement* ThemeOf(duXmlDocument* document);

    wchar_t m_skinPath[260];
    duXmlDocument* m_document;
    duResManager* m_resManager;
    bool m_memoryMode;
    SkinArchiveHandle* m_archive;
    duScriptHost* m_scriptHost;
    // The map is sorted by handle value, so walking it does not follow the order of attaching, and
    // a window's position can shift when another one comes or goes.
    std::map<HWND, duWindowHost*> m_windows;
};

