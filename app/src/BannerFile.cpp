/*
 * Fetches a short stamp from the update server, compares it with a version the caller holds, and
 * on request downloads the banner XML into the cache folder and parses it. Nothing is remembered
 * between calls: the version goes in as an argument and the new one comes back in the info record,
 * ready for the next comparison.
 */
#include "BannerFile.h"

#include <DownloadUtility.h>
#include <tinyxml.h>
#include <xml/XmlLimits.h>

#include <string>

#include "HttpFile.h"
#include "ServerAddresses.h"
#include "SharedHelpers.h"

namespace {

// A banner file holds a handful of elements; anything far beyond is not one.
const XmlLimits kBannerLimits = {256 * 1024, 8};
// The stamp is a short version text; more than this is not read.
const UINT kMaxStampBytes = 260;
const int kMinStampBytes = 5;

}  // namespace

CString CachedBannerPath(const CString& programFolder) { return programFolder + "cache\\WeekDay.xml"; }

BOOL ParseWeekDayXml(const CString& path, BannerFileInfo& info) {
  TiXmlDocument doc;
  if (LoadXmlFileWithin(doc, path, kBannerLimits) != XML_OK) return FALSE;
  const TiXmlElement* root = doc.RootElement();
  if (!root) return FALSE;
  CString version;
  GetNodeAttribute(root, "version", version);
  CString upload;
  GetNodeText(root->FirstChildElement("upload"), upload);
  // Filled in after the last failing return, so a caller's record is never half written. atoi
  // turns text without a leading number into 0, so such a switch reads like a missing element.
  info.version = version;
  info.upload = atoi(upload);
  return TRUE;
}

BOOL IsWeekdayFileChanged(const CString& programFolder, const CString& version) {
  std::string bytes;
  if (!FetchHttpFile(ServerUrl(SERVER_UPDATE, "/update/weekday.txt?10000", programFolder), NULL, kMaxStampBytes,
                     false, bytes))
    return FALSE;
  if (bytes.size() < (size_t)kMinStampBytes) return FALSE;
  CString raw(bytes.c_str(), (int)bytes.size());
  CString stamp;
  Utf8ToAnsi(raw, stamp);
  return TextDiffers(stamp, version);
}

BOOL RefreshBannerFile(const CString& programFolder, BannerFileInfo& info) {
  CString path = CachedBannerPath(programFolder);
  ::CreateDirectoryA(programFolder + "cache", NULL);
  ::DeleteFileA(path + "tmp");
  ::DeleteFileA(path);
  // The old copy is deleted before this point, so a failed download cannot leave stale contents to
  // be read as new.
  DWORD status = 0;
  if (!CDownloadUtility::Instance()->DownloadFileWidthBlocked(
          ServerUrl(SERVER_UPDATE, "/update/WeekDay.xml?10000", programFolder), path, status))
    return FALSE;
  return ParseWeekDayXml(path, info);
}
