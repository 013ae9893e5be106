/*
 * Loads a skin, from a folder on disk or from an archive in memory, and attaches windows to the
 * templates it defines. Skin reads go through GetSkinFile, which picks the source by m_memoryMode
 * and hands out a block with a stream over it that must go back through ReleaseSkinFile. OpenSkin
 * sets the folder first, then parses the config, loads resources and starts the script, since each
 * step reads through or builds on the one before. ChangeSkin builds a second set beside the live
 * one and swaps it in once nothing more can fail. AttachWindow needs a loaded config, because
 * templates are looked up in m_document.
 */
#include "duWindowManager.h"
#include "SkinArchive.h"
#include "duAttributes.h"
#include "duResManager.h"
#include "duScriptHost.h"
#include "duPlugin.h"
#include "duWindowHost.h"
#include <com/BoundedMemoryStream.h>
#include <shlwapi.h>
#include <memory>
#include <new>
#include <vector>

namespace {

const wchar_t kPreferredFace[] = L"\x5FAE\x8F6F\x96C5\x9ED1";  // 微软雅黑

// The match is by substring, so a face whose name merely contains the preferred one, such as a
// variant with a suffix, counts too. Returning 0 ends the enumeration at the first hit, and 1 asks
// for the next font.
int CALLBACK FaceProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found)
{
    if (wcsstr(font->lfFaceName, kPreferredFace)) {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
    }
    return 1;
}

bool SystemHasFace(LPCWSTR)
{
    bool found = false;
    HDC screen = GetDC(nullptr);
    // A null family name makes Windows list one font of each installed family, which is enough to
    // test names.
    EnumFontsW(screen, nullptr, FaceProc, reinterpret_cast<LPARAM>(&found));
    ReleaseDC(nullptr, screen);
    return found;
}

// Shared by all managers in the process, so a probe set through SetFaceProbe affects every skin
// opened later. Passing null there restores this default.
duWindowManager::FaceProbe g_faceProbe = SystemHasFace;

// "config.xml" and "DirectUI.js" are UTF-16 with a byte-order mark in their first unit.
std::vector<wchar_t> TextAfterMark(const BYTE* bytes, SIZE_T size, const wchar_t* suffix)
{
    // The copy keeps the mark at index 0, so callers read from &text[1]. For example, 10 bytes
    // give 5 units, the mark and 4 characters, in a vector of 6 with the terminator last. An odd
    // trailing byte is dropped by the division.
    SIZE_T units = size / 2;
    std::vector<wchar_t> text(units + 1 + (suffix ? wcslen(suffix) : 0), 0);
    memcpy(&text[0], bytes, units * 2);
    text[units] = 0;
    if (suffix)
        wcscat(&text[0], suffix);
    return text;
}

// Keeps the backslash so a file name can be appended directly: "C:\skins\a.xml" becomes
// "C:\skins\". A path with no backslash becomes empty, which the callers treat as failure.
void CutAfterLastBackslash(wchar_t* path)
{
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash)
        slash[1] = 0;
    else
        path[0] = 0;
}

}  // namespace

void duWindowManager::SetFaceProbe(FaceProbe probe) { g_faceProbe = probe ? probe : SystemHasFace; }

duWindowManager::duWindowManager()
    : m_document(nullptr), m_resManager(nullptr), m_memoryMode(false), m_archive(nullptr),
      m_scriptHost(nullptr)
{
    m_skinPath[0] = 0;
}

// Ends with delete this, so the manager must live on the heap and no pointer to it may be used
// after the call. The script host is closed and deleted first, while the document and the resource
// manager still exist.
void DUAPI duWindowManager::Destroy()
{
    if (m_scriptHost) {
        m_scriptHost->Close();
        delete m_scriptHost;
    }
    delete m_document;
    if (m_archive)
        SkinArchive::Close(m_archive);
    if (m_resManager)
        m_resManager->Destroy();
    m_scriptHost = nullptr;
    m_document = nullptr;
    m_archive = nullptr;
    m_resManager = nullptr;
    m_windows.clear();
    delete this;
}

int DUAPI duWindowManager::AttachWindow(HWND hwnd, LPCWSTR templateName)
{
    if (!hwnd || !IsWindow(hwnd))
        return 0;
    TiXmlElement* windowTemplate = FindWindowTemplate(templateName);
    if (!windowTemplate)
        return 0;
    duWindowHost* host = new duWindowHost(this);
    // The host enters m_windows only after Attach succeeds, so a failed attach leaves no entry
    // behind.
    if (!host->Attach(hwnd, windowTemplate)) {
        host->Destroy();
        delete host;
        return 0;
    }
    m_windows[hwnd] = host;
    return 1;
}

int DUAPI duWindowManager::CallFunction(LPCWSTR name, int count, VARIANT* args)
{
    return m_scriptHost ? m_scriptHost->CallFunction(name, count, args) : 0;
}

// The order is that of the map's HWND keys, not the order of attaching, so an index may mean
// another window once one is added or removed.
HWND DUAPI duWindowManager::GetWindowByIndex(int index)
{
    if (index < 0 || index >= GetWindowCount())
        return nullptr;
    std::map<HWND, duWindowHost*>::iterator it = m_windows.begin();
    std::advance(it, index);
    return it->first;
}

// On success the caller owns both the block and the stream, and the returned bytes stay valid
// until ReleaseSkinFile. Both outputs are cleared before reading, so a failed read leaves them
// null and they can still be passed to ReleaseSkinFile.
BYTE* DUAPI duWindowManager::GetSkinFile(LPCWSTR name, HGLOBAL* block, IStream** stream)
{
    if (!name || !block || !stream)
        return nullptr;
    *block = nullptr;
    *stream = nullptr;
    return m_memoryMode ? ReadArchiveFile(name, block, stream)
                        : ReadFolderFile(name, block, stream);
}

BYTE* duWindowManager::ReadArchiveFile(LPCWSTR name, HGLOBAL* block, IStream** stream)
{
    if (!m_archive)
        return nullptr;
    std::wstring itemName = name;
    // Skin names may use backslashes while the archive is searched with forward slashes, so
    // "image\a.png" is looked up as "image/a.png".
    for (wchar_t& c : itemName)
        if (c == L'\\')
            c = L'/';
    int index = -1;
    SkinArchiveEntry entry;
    if (SkinArchive::FindItem(m_archive, itemName.c_str(), true, &index, &entry) != 0 ||
        index == -1)
        return nullptr;
    // The block is sized from the entry's stated uncompressed size, and HandOutBlock applies its
    // limit before any data is unpacked.
    BYTE* bytes = HandOutBlock(entry.uncompressedSize, block, stream);
    if (bytes && SkinArchive::ReadItem(m_archive, index, bytes, entry.uncompressedSize) != 0)
        bytes = TakeBackBlock(block, stream);
    return bytes;
}

BYTE* duWindowManager::ReadFolderFile(LPCWSTR name, HGLOBAL* block, IStream** stream)
{
    std::wstring path = std::wstring(m_skinPath) + name;
    // 259 characters and the terminator fill the classic 260-character path limit.
    if (path.size() > 259)
        return nullptr;
    // Sharing read, write and delete lets other programs keep the skin file open, or replace it,
    // while it is being read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(file, nullptr);
    BYTE* bytes = size != INVALID_FILE_SIZE ? HandOutBlock(size, block, stream) : nullptr;
    DWORD read = 0;
    // A short read counts as failure, so callers never see a partly filled block.
    if (bytes && (!ReadFile(file, bytes, size, &read, nullptr) || read != size))
        bytes = TakeBackBlock(block, stream);
    CloseHandle(file);
    return bytes;
}

// A block for one skin file and the stream the picture decoder reads it through. A file that
// would inflate or read to more than any skin needs is refused before anything is allocated.
BYTE* duWindowManager::HandOutBlock(SIZE_T size, HGLOBAL* block, IStream** stream)
{
    if (size == 0 || size > kMaxSkinFileBytes)
        return nullptr;
    *block = GlobalAlloc(GMEM_FIXED, size);
    if (!*block)
        return nullptr;
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(*block));
    *stream = BoundedMemoryStream::Create(bytes, static_cast<ULONG>(size));
    return *stream ? bytes : TakeBackBlock(block, stream);
}

// Returns null so that a failing reader can undo the allocation and set its result in one
// statement.
BYTE* duWindowManager::TakeBackBlock(HGLOBAL* block, IStream** stream)
{
    ReleaseSkinFile(*block, *stream);
    *block = nullptr;
    *stream = nullptr;
    return nullptr;
}

// The stream goes first because it reads from the block's memory. Either argument may be null,
// which lets error paths call this whatever stage they reached.
void DUAPI duWindowManager::ReleaseSkinFile(HGLOBAL block, IStream* stream)
{
    if (stream)
        stream->Release();
    if (block) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

void DUAPI duWindowManager::OutputDebugText(LPCWSTR text)
{
    if (text)
        OutputDebugStringW(text);
    OutputDebugStringW(L"\r\n");
}

// Minimizing and maximizing are posted as system commands, so they pass through the window's own
// WM_SYSCOMMAND handling and 1 is returned before the state changes. Other commands act at once,
// and the result then tells whether the window was visible before.
int DUAPI duWindowManager::ShowWindow(HWND hwnd, int command)
{
    if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE) {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 1;
    }
    if (command == SW_SHOWMAXIMIZED) {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return 1;
    }
    return ::ShowWindow(hwnd, command);
}

int DUAPI duWindowManager::PostClose(HWND hwnd) { return PostMessageW(hwnd, WM_CLOSE, 0, 0); }

void DUAPI duWindowManager::QuitApp(int code) { PostQuitMessage(code); }

int DUAPI duWindowManager::SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy,
                                        UINT flags)
{
    return ::SetWindowPos(hwnd, after, x, y, cx, cy, flags);
}

int DUAPI duWindowManager::RedrawPlugin(void* plugin)
{
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    return ::RedrawPlugin(static_cast<duPlugin*>(plugin), 1);
}

bool duWindowManager::ParseConfig(duXmlDocument** document)
{
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    BYTE* bytes = GetSkinFile(L"config.xml", &block, &stream);
    if (!bytes || !block) {
        ReleaseSkinFile(block, stream);
        return false;
    }
    // A skin too large for the memory left is refused like a missing one.
    try {
        std::vector<wchar_t> text = TextAfterMark(bytes, GlobalSize(block), nullptr);
        ReleaseSkinFile(block, stream);
        // Clearing both keeps the handler below from releasing them a second time if creating or
        // parsing the document runs out of memory.
        block = nullptr;
        stream = nullptr;
        std::unique_ptr<duXmlDocument> parsed(new duXmlDocument);
        // The parse result is not tested, so a damaged config still yields a document. ThemeOf
        // then returns null if no directui root was found.
        parsed->ParseWide(text.size() > 1 ? &text[1] : L"");
        *document = parsed.release();
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseSkinFile(block, stream);
        return false;
    }
}

TiXmlElement* duWindowManager::ThemeOf(duXmlDocument* document)
{
    TiXmlElement* root = document ? document->RootElement() : nullptr;
    if (!root || !XmlTagIs(root, L"directui", false))
        return nullptr;
    return XmlFirstChild(root, L"theme");
}

// Reads through GetSkinFile, so m_skinPath must already name the skin being loaded. It returns
// false only before RunScript, when the file can't be read or copied.
bool duWindowManager::LoadScript(duScriptHost* host, duResManager* resources)
{
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    BYTE* bytes = GetSkinFile(L"DirectUI.js", &block, &stream);
    if (!bytes || !block || !stream) {
        ReleaseSkinFile(block, stream);
        return false;
    }
    std::vector<wchar_t> text;
    try {
        // The suffix makes the script engine collect garbage after the skin's top-level code has
        // run.
        text = TextAfterMark(bytes, GlobalSize(block), L"\r\nCollectGarbage();\r\n");
    } catch (const std::bad_alloc&) {
        ReleaseSkinFile(block, stream);
        return false;
    }
    host->RunScript(text.size() > 1 ? &text[1] : L"");
    AttachTypeInfo(resources);
    ReleaseSkinFile(block, stream);
    host->AddNamedItem(L"winManager", static_cast<IDispatch*>(this));
    host->AddNamedItem(L"resManager", static_cast<IDispatch*>(resources));
    return true;
}

int duWindowManager::OpenSkin(LPCWSTR path)
{
    if (!path || !*path)
        return 0;
    AttachTypeInfo(this);
    // The path names a file in the skin folder, or the folder with a trailing backslash. Without
    // one, "C:\skins\a" would select "C:\skins\".
    lstrcpynW(m_skinPath, path, 260);
    CutAfterLastBackslash(m_skinPath);
    if (!m_skinPath[0])
        return 0;
    duXmlDocument* document = nullptr;
    if (!ParseConfig(&document))
        return 0;
    m_resManager = new duResManager(this);
    AttachTypeInfo(m_resManager);
    m_document = document;
    // On failure the document and resource manager stay in their members, where Destroy frees
    // them.
    if (!m_resManager->LoadResources(ThemeOf(m_document)))
        return 0;
    m_resManager->ApplyFontFallback(g_faceProbe(kPreferredFace));
    m_scriptHost = new duScriptHost;
    // The result is ignored, so a skin without a script still opens. ChangeSkin is stricter and
    // refuses one.
    LoadScript(m_scriptHost, m_resManager);
    return 1;
}

int duWindowManager::OpenSkinFromMemory(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    // Must be set before OpenSkin, whose reads would otherwise go to disk. "Memory\" is a
    // placeholder that survives the backslash cut and is not used for archive lookups.
    m_memoryMode = true;
    m_archive = SkinArchive::Open(bytes, length, nullptr);
    if (!m_archive)
        return 0;
    return OpenSkin(L"Memory\\");
}

int DUAPI duWindowManager::ChangeSkin(LPCWSTR path)
{
    if (!path || !*path || !PathFileExistsW(path))
        return 0;
    // The new folder has to be in m_skinPath while the new files are read, so the old one is kept
    // here and put back on each failure return after that point.
    wchar_t saved[260];
    lstrcpynW(saved, m_skinPath, 260);
    wchar_t folder[260];
    lstrcpynW(folder, path, 260);
    CutAfterLastBackslash(folder);
    if (!folder[0])
        return 0;
    lstrcpynW(m_skinPath, folder, 260);
    duXmlDocument* document = nullptr;
    if (!ParseConfig(&document)) {
        lstrcpynW(m_skinPath, saved, 260);
        return 0;
    }
    duResManager* resources = new duResManager(this);
    AttachTypeInfo(resources);
    if (!resources->LoadResources(ThemeOf(document))) {
        resources->Destroy();
        delete document;
        lstrcpynW(m_skinPath, saved, 260);
        return 0;
    }
    duScriptHost* host = new duScriptHost;
    if (!LoadScript(host, resources)) {
        resources->Destroy();
        delete document;
        delete host;
        lstrcpynW(m_skinPath, saved, 260);
        return 0;
    }
    // Nothing below returns failure, so the old skin is given up only now. The old script host is
    // closed before the old resource manager is destroyed.
    delete m_document;
    if (m_scriptHost) {
        m_scriptHost->Close();
        delete m_scriptHost;
    }
    if (m_resManager)
        m_resManager->Destroy();
    m_document = document;
    m_scriptHost = host;
    m_resManager = resources;
    RefreshHosts();
    return 1;
}

// The tag and the name value are compared with case, and the first match wins. The returned
// element belongs to m_document and lives no longer than it does.
TiXmlElement* duWindowManager::FindWindowTemplate(LPCWSTR name)
{
    if (!name || !m_document)
        return nullptr;
    TiXmlElement* root = m_document->RootElement();
    if (!root || !XmlTagIs(root, L"directui", false))
        return nullptr;
    TiXmlElement* controls = XmlFirstChild(root, L"ducontrol");
    for (TiXmlElement* w = XmlFirstChild(controls, L"duwindow"); w;
         w = XmlNextSibling(w, L"duwindow")) {
        std::wstring value;
        if (XmlGetAttribute(w, L"name", &value) && value == name)
            return w;
    }
    return nullptr;
}

// Drops the map entry without deleting the host, and returns 1 even when the window was not
// listed.
int duWindowManager::RemoveWindow(HWND hwnd)
{
    m_windows.erase(hwnd);
    return 1;
}

void duWindowManager::RefreshHosts()
{
    for (auto& entry : m_windows)
        if (entry.second)
            entry.second->RefreshEditFonts();
}
