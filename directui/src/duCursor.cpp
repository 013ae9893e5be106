/*
 * Owns one cursor handle and loads it from a file, from memory or from a skin file named in XML.
 * LoadFromXml fetches the bytes from the window manager, and LoadFromMemory writes them to a
 * temporary file for LoadImageW. A new handle replaces the old one, which is destroyed.
 */
#include "duCursor.h"
#include "duAttributes.h"
#include "duResManager.h"
#include "duWindowManager.h"

duCursor::duCursor() : m_cursor(nullptr) { m_fileName[0] = 0; }

void DUAPI duCursor::Destroy()
{
    if (m_cursor)
        DestroyCursor(m_cursor);
    m_cursor = nullptr;
    delete this;
}

void DUAPI duCursor::SetFileName(LPCWSTR name) { CopyName(m_fileName, name); }

// Takes ownership: the handle is destroyed on the next replacement or in Destroy.
void DUAPI duCursor::SetHCursor(HCURSOR cursor)
{
    if (m_cursor)
        DestroyCursor(m_cursor);
    m_cursor = cursor;
}

// Returns 0 only for a null element; 1 doesn't mean that a cursor was loaded.
int DUAPI duCursor::LoadFromXml(TiXmlElement* element)
{
    if (!element)
        return 0;
    ReadStringAttribute(element, L"value", m_fileName, 128);
    duWindowManager* manager = m_resManager ? m_resManager->GetWindowManager() : nullptr;
    if (!manager)
        return 1;
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    BYTE* bytes = manager->GetSkinFile(m_fileName, &block, &stream);
    // Either handle alone must be released, even when no bytes came back.
    if (block || stream) {
        if (bytes)
            LoadFromMemory(bytes, static_cast<int>(GlobalSize(block)));
        manager->ReleaseSkinFile(block, stream);
    }
    return 1;
}

HCURSOR DUAPI duCursor::LoadFromFile(LPCWSTR path)
{
    if (!path)
        return nullptr;
    SetHCursor(nullptr);
    m_cursor = static_cast<HCURSOR>(
        LoadImageW(nullptr, path, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    return m_cursor;
}

// The system loads cursors only from files, so the bytes pass through a temporary one.
HCURSOR DUAPI duCursor::LoadFromMemory(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return nullptr;
    // The old cursor goes before the load, so a later failure leaves none.
    SetHCursor(nullptr);
    wchar_t folder[MAX_PATH + 1] = {}, path[MAX_PATH + 1] = {};
    // GetTempFileNameW already creates the file, hence CREATE_ALWAYS below and the delete on
    // failure.
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"CUR", 0, path))
        return nullptr;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(path);
        return nullptr;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) &&
              written == static_cast<DWORD>(length);
    // Opened without sharing, so it must be closed before LoadImageW can read it.
    CloseHandle(file);
    if (ok)
        m_cursor = static_cast<HCURSOR>(
            LoadImageW(nullptr, path, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    DeleteFileW(path);
    return m_cursor;
}
