// CDownloadUtility in this build: the rows the user cancelled are kept; no transfer starts.
#include "DownloadUtility.h"
#include <algorithm>

CDownloadUtility* CDownloadUtility::m_pDownloadUtility = NULL;

CDownloadUtility::CDownloadUtility() {}

CDownloadUtility* CDownloadUtility::Instance()
{
    if (m_pDownloadUtility == NULL)
        m_pDownloadUtility = new CDownloadUtility;
    return m_pDownloadUtility;
}

BOOL CDownloadUtility::DownloadFileWidthBlocked(const char*, const char*, DWORD&)
{
    return FALSE;
}

DWORD CDownloadUtility::DownloadFileX(const char*, const char*, const char*)
{
    return 0;
}

int CDownloadUtility::StopDownload(DWORD)
{
    return 0;
}

void CDownloadUtility::StopDownloadTaskWidthBlock(DWORD) {}

int CDownloadUtility::StopAllDownloadTask()
{
    return 1;
}

DWORD CDownloadUtility::GetDownloadFileSize(const char*)
{
    return 0;
}

BOOL CDownloadUtility::IsDownloadExsit(const char*, const char*)
{
    return FALSE;
}

void CDownloadUtility::AddCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    if (std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row) == m_vecCancelRows.end())
        m_vecCancelRows.push_back(row);
}

void CDownloadUtility::DeleteCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    std::vector<UINT>::iterator it = std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row);
    if (it != m_vecCancelRows.end())
        m_vecCancelRows.erase(it);
}

void CDownloadUtility::ClearCancelDownloadArray()
{
    CSingleLock lock(&m_lockCancel, TRUE);
    m_vecCancelRows.clear();
}

BOOL CDownloadUtility::FindCancelDownloadArray(UINT row)
{
    CSingleLock lock(&m_lockCancel, TRUE);
    return std::find(m_vecCancelRows.begin(), m_vecCancelRows.end(), row) != m_vecCancelRows.end();
}
