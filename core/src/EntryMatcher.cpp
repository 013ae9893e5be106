/*
 * Decides whether a catalogue entry suits this computer and whether its item counts as one to
 * install, upgrade or leave as current. The constructor indexes the device and program lists once,
 * so the tests look entries up instead of walking those lists. Test first rejects on system,
 * reader, hardware and file names; then TestDevice and TestProgram set the state, in that order.
 * The item's Trace carries the reason for a rejection or the steps taken, and its incoming State
 * matters because TestDevice reads it.
 */
#include "EntryMatcher.h"
#include "PlainName.h"
#include "VersionNumber.h"

// Only the ASCII letters a to z change. The trail byte of a double-byte character can have the
// value of a letter, so it is skipped together with its lead byte. NULL gives an empty string.
std::string FoldCase(const char* text)
{
    std::string folded(text != NULL ? text : "");
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = (unsigned char)folded[i];
        if (IsDBCSLeadByte(c) && i + 1 < folded.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            folded[i] = (char)(c - 'a' + 'A');
    }
    return folded;
}

// Problem and bus are cut from the right end, provider and version from the left.
// "Acme|1.2|PCI|0|" loses its last bar and gives problem 0, bus PCI, provider Acme and version
// 1.2. Without a bar the whole text becomes both provider and problem, while bus and version stay
// empty.
void SplitDriverText(const CString& driver, CString& provider, CString& version, CString& bus,
                     CString& problem)
{
    CString text(driver);
    if (text.Right(1) == "|")
        text = text.Left(text.GetLength() - 1);
    int last = text.ReverseFind('|');
    problem = last < 0 ? text : text.Mid(last + 1);
    CString rest = last < 0 ? CString() : text.Left(last);
    int beforeBus = rest.ReverseFind('|');
    bus = beforeBus < 0 ? rest : rest.Mid(beforeBus + 1);
    int first = driver.Find('|');
    provider = first < 0 ? driver : driver.Left(first);
    version.Empty();
    if (first >= 0) {
        int second = driver.Find('|', first + 1);
        if (second >= 0)
            version = driver.Mid(first + 1, second - first - 1);
    }
}

BOOL IsSystemMakersProvider(const CString& provider)
{
    return FoldCase(provider).find("MICROSOFT") != std::string::npos;
}

// An Id of "12/abc" gives "abc.bin": the local name drops the folder part, which the URL built in
// Test keeps.
CString ArchiveNameOf(const CString& id)
{
    int slash = id.ReverseFind('/');
    return (slash < 0 ? id : id.Mid(slash + 1)) + ".bin";
}

CEntryMatcher::CEntryMatcher(const MATCHCONTEXT& context, const DEVICELIST& devices,
                             const std::vector<tagINSTALLEDSOFTWARE>& programs)
    : m_context(context),
      m_foldedSystem(FoldCase(context.strSystem)),
      m_foldedReader(FoldCase(context.strReader)),
      m_devices(devices),
      m_programs(programs)
{
    for (size_t i = 0; i < devices.ids.size(); ++i) {
        const CString& id = devices.ids[i];
        // insert leaves an existing key alone, so of several devices with one identifier the
        // earliest stays; FitHardwareItem relies on this.
        m_byFoldedId.insert(std::make_pair(FoldCase(id), (int)i));
        if (id.GetLength() == 4)
            continue;  // a four-character item meets these by equality, above
        std::string raw(id);
        // "PCI8086" is entered under "PCI8", "CI80", "I808" and "8086". An identifier shorter than
        // four characters gets no key.
        for (size_t at = 0; at + 4 <= raw.size(); ++at)
            m_byQuad.insert(std::make_pair(raw.substr(at, 4), (int)i));
    }
    for (size_t i = 0; i < programs.size(); ++i)
        m_programsByName[std::string(programs[i].strDisplayName)].push_back((int)i);
}

BOOL CEntryMatcher::FitHardwareItem(const CString& item, int& device) const
{
    device = -1;
    // An empty item fits with device -1, so Test accepts the entry but skips TestDevice.
    if (item.IsEmpty())
        return TRUE;
    // The first device walked that fits: equal without regard to case when the lengths
    // agree; for a four-character item, also any identifier that contains it (case counts).
    int best = -1;
    std::unordered_map<std::string, int>::const_iterator equal = m_byFoldedId.find(FoldCase(item));
    if (equal != m_byFoldedId.end())
        best = equal->second;
    if (item.GetLength() == 4) {
        std::unordered_map<std::string, int>::const_iterator inside =
            m_byQuad.find(std::string(item));
        // The lower position wins, as in a walk over the list: if "8086" equals device 5 but
        // device 2 contains it, the result is 2.
        if (inside != m_byQuad.end() && (best < 0 || inside->second < best))
            best = inside->second;
    }
    device = best;
    return best >= 0;
}

// The target must begin with one of the items: "win1" fits "WIN10". The target has to arrive
// folded, as only the items are folded here. An empty item fits any target, an empty list none.
BOOL CEntryMatcher::FitsPrefixList(const std::vector<CString>& items,
                                   const std::string& foldedTarget) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        std::string folded = FoldCase(items[i]);
        if (foldedTarget.compare(0, folded.size(), folded) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CEntryMatcher::HasSafeFileNames(tagCONFIGITEM& item) const
{
    // The catalogue arrives over plain HTTP and these texts become names on this computer:
    // the archive and the setup are both put in the package folder.
    const CString& folder = m_context.strPackageFolder;
    CString archive = ArchiveNameOf(item.Id);
    if (!IsPlainFileName(archive) || !FitsPathLimit(folder, archive)) {
        item.Trace.Format("安装包文件名不合法[%s]", (const char*)archive);
        return FALSE;
    }
    if (!item.MainFile.IsEmpty() &&
        (!IsPlainRelativePath(item.MainFile) || !FitsPathLimit(folder, item.MainFile))) {
        item.Trace.Format("安装文件路径不合法[%s]", (const char*)item.MainFile);
        return FALSE;
    }
    return TRUE;
}

BOOL CEntryMatcher::Test(CATALOGUEENTRY& entry, const char* container) const
{
    tagCONFIGITEM& item = *entry.item;
    if (entry.bHasSystem && !FitsPrefixList(entry.system, m_foldedSystem)) {
        item.Trace = "操作系统不正确";
        return FALSE;
    }
    if (entry.bHasKelvothNo && !FitsPrefixList(entry.kelvothNo, m_foldedReader)) {
        item.Trace = "Kelvoth编号不正确";
        return FALSE;
    }
    CString fitted;
    int device = -1;
    if (entry.bHasHardid) {
        BOOL fits = FALSE;
        // The first item that fits ends the loop, and device keeps its match; a failed try leaves
        // device at -1.
        for (size_t i = 0; i < entry.hardid.size() && !fits; ++i) {
            fits = FitHardwareItem(entry.hardid[i], device);
            if (fits)
                fitted = entry.hardid[i];
        }
        if (!fits) {
            item.Trace = "硬件ID不正确";
            for (size_t i = 0; i < entry.hardid.size(); ++i)
                item.Trace += "[" + entry.hardid[i] + "],";
            return FALSE;
        }
    }
    if (!HasSafeFileNames(item))
        return FALSE;

    // Format replaces the whole Trace, while TestDevice and TestProgram append to it, so this has
    // to come before them.
    item.Trace.Format("a.硬件ID:[%s];", (const char*)fitted);
    if (device >= 0)
        TestDevice(entry, device);

    // No separator is added before the disk number, so the download address must bring its own.
    // Disk number "3", container "net" and Id "12/abc" add "3/net/12/abc.bin" to it.
    item.URL = m_context.strDownloadUrl + m_context.strDiskNum;
    if (item.URL.Right(1) != "/")
        item.URL += "/";
    item.URL += CString(container) + "/" + item.Id + ".bin";
    item.DiskNum = m_context.strDiskNum;
    item.ProgIdentity = entry.progIdentity;

    if (entry.progIdentity != 0)
        TestProgram(entry);
    return TRUE;
}

void CEntryMatcher::TestDevice(CATALOGUEENTRY& entry, int device) const
{
    tagCONFIGITEM& item = *entry.item;
    const CString& driver = m_devices.drivers[device];
    CString provider, version, bus, problem;
    SplitDriverText(driver, provider, version, bus, problem);
    // The vendor comparison works in lower case, while DeviceInfo shows the provider in its
    // installed spelling.
    CString providerAsInstalled(provider);
    provider.MakeLower();
    item.ProblemCode = atoi(problem);
    item.Key = bus + "@" + m_devices.ids[device];

    BOOL specialTestMade = FALSE;
    if (item.IsNormal != 0 && entry.progIdentity == 0) {
        item.Trace += "b.进入特殊硬件判断模块;";
        item.DeviceInfo = driver;
        if (!entry.vendorIds.empty() && driver.Find('|') >= 0) {
            item.DeviceInfo = providerAsInstalled + "|" + version;
            item.ProblemCode = atoi(problem);
            CString deviceBus(item.DeviceBus);
            deviceBus.MakeUpper();
            if (deviceBus == bus) {
                CString vendors;
                for (size_t i = 0; i < entry.vendorIds.size(); ++i)
                    vendors += entry.vendorIds[i] + "|";
                vendors.MakeLower();
                CString mark;
                mark.Format("c.[XML(%s)@@@硬件表(%s)@@@当前配对的硬件简化值(%s)];",
                            (const char*)vendors, (const char*)provider,
                            (const char*)item.DeviceInfo);
                item.Trace += mark;
                if (!provider.IsEmpty()) {
                    // Set even when the provider is not among the vendors: the state then stays as
                    // it came, because the general rule further down is skipped.
                    specialTestMade = TRUE;
                    // The bar marks the end of a name, so provider "acm" is not found in "acme|".
                    if (vendors.Find(provider + "|") >= 0) {
                        int core = CompareVersion(entry.strCoreVersion, version);
                        mark.Format("d.[%s, %s]与Core版本比较[CODE=%d],",
                                    (const char*)entry.strCoreVersion, (const char*)version, core);
                        item.Trace += mark;
                        // A core result below 1 settles on CURRENT without a look at the full
                        // version. With a core result of 1 the full comparison decides: 0 gives
                        // CURRENT, 1 gives UPGRADE.
                        if (core < 1) {
                            item.State = CONFIGITEM_STATE_CURRENT;
                        } else {
                            int full = CompareVersion(item.Version, version);
                            mark.Format("与正版本[%s]对较[CODE:%d]", (const char*)item.Version, full);
                            item.Trace += mark;
                            item.State = full < 1 ? CONFIGITEM_STATE_CURRENT : CONFIGITEM_STATE_UPGRADE;
                        }
                    }
                }
            }
        }
    }

    // General rule for a device without problem code 28 whose vendor test was not made: a provider
    // containing "microsoft" leaves the item at INSTALL, while any other, even an empty one, makes
    // it CURRENT.
    if (item.State == CONFIGITEM_STATE_INSTALL && item.ProblemCode != DEVICE_PROBLEM_NOT_INSTALLED &&
        !specialTestMade) {
        if (IsSystemMakersProvider(provider)) {
            CString mark;
            mark.Format("e.[%s]中发现microsoft字样", (const char*)provider);
            item.Trace += mark;
        } else {
            item.State = CONFIGITEM_STATE_CURRENT;
        }
    }
    // Comes last so that code 28 overrides a CURRENT or UPGRADE from the vendor test. The driver
    // text "unknown|unknown|unknown|28|" ends here as INSTALL.
    if (item.ProblemCode == DEVICE_PROBLEM_NOT_INSTALLED) {
        CString mark;
        mark.Format("f.硬件未安装状态编码[%d]", DEVICE_PROBLEM_NOT_INSTALLED);
        item.Trace += mark;
        item.State = CONFIGITEM_STATE_INSTALL;
    }
}

void CEntryMatcher::TestProgram(CATALOGUEENTRY& entry) const
{
    tagCONFIGITEM& item = *entry.item;
    item.Trace += "g.发现软件测试编码ProgIdentity;";
    std::unordered_map<std::string, std::vector<int> >::const_iterator found =
        m_programsByName.find(std::string(item.Name));
    // The name must match exactly, case included. Without a match the item keeps the State it had,
    // including one set by TestDevice.
    if (found == m_programsByName.end())
        return;
    for (size_t i = 0; i < found->second.size(); ++i) {
        const tagINSTALLEDSOFTWARE& program = m_programs[found->second[i]];
        CString mark;
        mark.Format("h.比较软件的版本号[XML(%s), 软件列表(%s)];", (const char*)entry.strCoreVersion,
                    (const char*)program.strDisplayVersion);
        item.Trace += mark;
        // A result above 0 means upgrade, 0 or below means current. Programs are compared in list
        // order, so when several share the name the last one decides State.
        item.State = CompareVersion(entry.strCoreVersion, program.strDisplayVersion) > 0
                         ? CONFIGITEM_STATE_UPGRADE
                         : CONFIGITEM_STATE_CURRENT;
        item.Version += "@" + entry.strCoreVersion;
        item.DeviceInfo = "Orsena|" + program.strDisplayVersion;
        item.Key = item.Name + "@" + entry.strCoreVersion;
    }
}
