// The thirteen operations: each turns its arguments into the ordered elements of its method.
#include "SoapHelper.h"

#include <cstring>

#include "StatisticsPost.h"

namespace {

// These go to RequestWithTries from the operations that wait for their answer. The queued
// operations hand over no try count of their own.
const int kWarrantyTries = 7, kUpdateTries = 5, kCatalogueTries = 7, kReportTries = 3;

// Turns a null text into "" before it reaches strncmp, CString or std::string; strncmp and the
// std::string constructor have undefined behaviour on a null pointer.
const char* Text(const char* value) { return value ? value : ""; }

// The comparison is case-sensitive and covers exactly five characters: "VIVA_ABC123" matches,
// "viva_ABC123" and a null do not.
bool HasVivaPrefix(const char* value) { return strncmp(Text(value), "VIVA_", 5) == 0; }

// Product-tree identifications travel without their "VIVA_" prefix.
const char* CutViva(const char* value) { return HasVivaPrefix(value) ? Text(value) + 5 : Text(value); }

// Any non-zero BOOL counts as true. The words are lower case, as XML Schema writes its booleans.
const char* Flag(BOOL value) { return value ? "true" : "false"; }

// Sixteen bytes are enough for every 32-bit int: the longest, "-2147483648", takes 11 characters
// and a terminator. The return builds a CString from the local buffer, so the caller holds its own
// text.
CString Decimal(int value) {
    char buf[16];
    wsprintfA(buf, "%d", value);
    return buf;
}

// Collects name and value pairs for one request. The order of the Add calls becomes the order of
// the elements on the wire, so moving a call changes the request.
class Elements {
public:
    // Takes plain C strings and turns a null into an empty value, so the element is still sent
    // rather than left out. Returning *this is what lets the calls be chained.
    Elements& Add(const char* name, const char* value) {
        m_pairs.push_back(std::make_pair(CString(name), CString(Text(value))));
        return *this;
    }
    // Takes the CString made by Decimal directly; such a value cannot be null, so it needs no
    // Text().
    Elements& Add(const char* name, const CString& value) {
        m_pairs.push_back(std::make_pair(CString(name), value));
        return *this;
    }
    // Returns a reference into this object, valid only as long as the builder itself lives.
    const SoapPairs& Pairs() const { return m_pairs; }

private:
    SoapPairs m_pairs;
};

// The download log and the install log describe one program on one machine alike; the
// download log adds the button that started it.
Elements ProgramOnMachine(const char* MachineNo, const char* OS, const char* CDNumber, const char* SoftName,
                          const char* SoftId, const char* IP) {
    Elements e;
    // Both logs cut the prefix here: "VIVA_M1" is sent as "M1", while "M1" stays as it is. The
    // result is returned by value, so a caller can append further elements after IP.
    e.Add("MachineNo", CutViva(MachineNo))
        .Add("OS", OS)
        .Add("CDNumber", CDNumber)
        .Add("SoftName", SoftName)
        .Add("SoftId", SoftId)
        .Add("IP", IP);
    return e;
}

}  // namespace

BOOL CSoapHelper::GetProductWarrantyBySn(const char* sn, CString* answer) {
    Elements e;
    // The serial number goes out as given; unlike the MachineNo of the logs, it does not pass
    // through CutViva.
    e.Add("sn", sn);
    return RequestWithTries("GetProductWarrantyBySn", e.Pairs(), answer, kWarrantyTries, m_settings.retryPauseMs);
}

BOOL CSoapHelper::GetUpdateInfo(int type, int diskKind, int diskSize, int memSize, BOOL isWin8, int osBit,
                                BOOL memSlot, CString* answer) {
    Elements e;
    // The wire order differs from the argument order: memSlot is the last input but goes before
    // isWin8 and osBit. A diskKind of 1 is sent as "SSD" and every other value, such as 0 or 2, as
    // "NOTSSD". batteryAttrition, hasDP and hasMiniDP are fixed values that the caller cannot
    // influence.
    e.Add("type", Decimal(type))
        .Add("diskType", diskKind == 1 ? "SSD" : "NOTSSD")
        .Add("diskSize", Decimal(diskSize))
        .Add("memSize", Decimal(memSize))
        .Add("memSlot", Flag(memSlot))
        .Add("batteryAttrition", "1")
        .Add("hasDP", "false")
        .Add("hasMiniDP", "false")
        .Add("isWin8", Flag(isWin8))
        .Add("osBit", Decimal(osBit));
    return RequestWithTries("GetUpdateInfo", e.Pairs(), answer, kUpdateTries, m_settings.retryPauseMs);
}

BOOL CSoapHelper::GetTessaro(const char* code, int osid, CString* answer) {
    // Clears the caller's text before the first try, so that a failed lookup cannot be mistaken
    // for an earlier answer. The pointer may be null.
    if (answer) answer->Empty();
    Elements e;
    // The prefix decides both elements, and since it is cut from the code, type is what still
    // tells the two kinds apart. "VIVA_ABC123" gives type 2 and code "ABC123"; "SN0123456789AB"
    // gives type 1 and the unchanged code.
    e.Add("type", HasVivaPrefix(code) ? "2" : "1").Add("code", CutViva(code)).Add("osid", Decimal(osid));
    return RequestWithTries("GetTessaro", e.Pairs(), answer, kCatalogueTries, m_settings.retryPauseMs);
}

// Only queues the request, so the answer parameter is left unnamed and is not written. The FALSE
// is constant and says nothing about whether the log was sent.
BOOL CSoapHelper::QuilloLog(const char* sn, const char* isInstall, const char* sVserion, CString*) {
    Elements e;
    // "sVserion" is the element name as it goes on the wire, and the operations test compares it
    // letter by letter. Respelling it would change the request.
    e.Add("sn", sn).Add("isInstall", isInstall).Add("sVserion", sVserion);
    QueueRequest("QuilloLog", e.Pairs());
    return FALSE;
}

BOOL CSoapHelper::CDFeedBack(const char* MachineNo, const char* OS, const char* mobile, const char* email,
                             const char* clientversion, const char* feedcontent, const char* CDNumber,
                             const char* IP, CString* answer) {
    Elements e;
    // feedcontent is added before clientversion although the arguments come the other way round.
    // Both are const char*, so the compiler would not notice a swap.
    e.Add("MachineNo", CutViva(MachineNo))
        .Add("OS", OS)
        .Add("mobile", mobile)
        .Add("email", email)
        .Add("feedcontent", feedcontent)
        .Add("clientversion", clientversion)
        .Add("CDNumber", CDNumber)
        .Add("IP", IP);
    // The feedback form tells the user whether the message arrived: a feedback that never
    // reached the server is a failure.
    return RequestWithTries("CDFeedBack", e.Pairs(), answer, kReportTries, 0);
}

BOOL CSoapHelper::CDRunLogNewV2(const char* MachineNo, const char* OS, const char* IsSearchCD, const char* CDNumber,
                                const char* IP, const char* sVersion, const char* SRunCount, const char* IsLocal,
                                CString*) {
    Elements e;
    e.Add("MachineNo", CutViva(MachineNo))
        .Add("OS", OS)
        .Add("IsSearchCD", IsSearchCD)
        .Add("CDNumber", CDNumber)
        .Add("IP", IP)
        .Add("sVersion", sVersion)
        .Add("SRunCount", SRunCount)
        .Add("IsLocal", IsLocal);
    // Delivery happens later on the worker thread; the FALSE below is returned whatever becomes of
    // the request.
    QueueRequest("CDRunLogNewV2", e.Pairs());
    return FALSE;
}

BOOL CSoapHelper::CDDownLoadLogNew(const char* MachineNo, const char* OS, const char* CDNumber, const char* SoftName,
                                   const char* SoftId, const char* IP, const char* buttonType, CString*) {
    // The shared elements come first, so buttonType ends up last, after IP.
    Elements e = ProgramOnMachine(MachineNo, OS, CDNumber, SoftName, SoftId, IP);
    e.Add("buttonType", buttonType);
    QueueRequest("CDDownLoadLogNew", e.Pairs());
    return FALSE;
}

BOOL CSoapHelper::CDInstallLog(const char* MachineNo, const char* OS, const char* CDNumber, const char* SoftName,
                               const char* SoftId, const char* IP, CString*) {
    // The temporary Elements lives until the end of this full statement, so the reference from
    // Pairs() stays valid throughout the call.
    QueueRequest("CDInstallLog", ProgramOnMachine(MachineNo, OS, CDNumber, SoftName, SoftId, IP).Pairs());
    return FALSE;
}

BOOL CSoapHelper::LogSoftware(const char* SN, const char* MachineName, const char* MachineId, const char* SoftName,
                              const char* SoftVersion, const char* MacAddress, const char* IP, const char* OS,
                              CString* answer) {
    Elements e;
    // The prefix is cut from SN here and in LogHardware, whereas LogHDConfig sends it whole.
    e.Add("SN", CutViva(SN))
        .Add("MachineName", MachineName)
        .Add("MachineId", MachineId)
        .Add("SoftName", SoftName)
        .Add("SoftVersion", SoftVersion)
        .Add("MacAddress", MacAddress)
        .Add("IP", IP)
        .Add("OS", OS);
    // The pause of 0 lets the three tries follow one another at once, while the lookups above wait
    // retryPauseMs. The caller blocks until the request succeeds or the tries are used up.
    return RequestWithTries("LogSoftware", e.Pairs(), answer, kReportTries, 0);
}

BOOL CSoapHelper::LogHardware(const char* SN, const char* MachineName, const char* MachineId, const char* HardName,
                              const char* HardId, const char* IssueCode, const char* MacAddress, const char* IP,
                              const char* OS, CString* answer) {
    Elements e;
    // Same frame as LogSoftware, with HardName, HardId and IssueCode in place of the program's
    // name and version.
    e.Add("SN", CutViva(SN))
        .Add("MachineName", MachineName)
        .Add("MachineId", MachineId)
        .Add("HardName", HardName)
        .Add("HardId", HardId)
        .Add("IssueCode", IssueCode)
        .Add("MacAddress", MacAddress)
        .Add("IP", IP)
        .Add("OS", OS);
    return RequestWithTries("LogHardware", e.Pairs(), answer, kReportTries, 0);
}

BOOL CSoapHelper::LogHDConfig(const char* SN, const char* MachineName, const char* MachineId, const char* IP,
                              const char* CPU, const char* MEM, const char* VIDEO, const char* DISK, const char* SOUND,
                              const char* NETWORK, const char* BLUETOOTH, const char* CAMERA, const char* FINGERP,
                              const char* DISPLAY, const char* BATTERY, const char* CDROM, const char* BIOS,
                              const char* USB, const char* PORT, const char* MIC, const char* OS, const char* BOOTIME,
                              const char* MODEL, const char* IE, CString*) {
    Elements e;
    // The access value must stay the first element, ahead of SN. SN goes out uncut, so "VIVA_5"
    // remains "VIVA_5". The long run of arguments is all const char*, so a swapped pair compiles;
    // only the order of names and values here keeps them matched.
    e.Add("pwd", m_settings.accessValue.c_str())
        .Add("SN", SN)
        .Add("MachineName", MachineName)
        .Add("MachineId", MachineId)
        .Add("IP", IP)
        .Add("CPU", CPU)
        .Add("MEM", MEM)
        .Add("VIDEO", VIDEO)
        .Add("DISK", DISK)
        .Add("SOUND", SOUND)
        .Add("NETWORK", NETWORK)
        .Add("BLUETOOTH", BLUETOOTH)
        .Add("CAMERA", CAMERA)
        .Add("FINGERP", FINGERP)
        .Add("DISPLAY", DISPLAY)
        .Add("BATTERY", BATTERY)
        .Add("CDROM", CDROM)
        .Add("BIOS", BIOS)
        .Add("USB", USB)
        .Add("PORT", PORT)
        .Add("MIC", MIC)
        .Add("OS", OS)
        .Add("BOOTIME", BOOTIME)
        .Add("MODEL", MODEL)
        .Add("IE", IE);
    QueueRequest("LogHDConfig", e.Pairs());
    // Returned as soon as the request is queued, so TRUE does not mean that the server has it. The
    // other queued logs return FALSE at this point.
    return TRUE;
}

// Bypasses both the SOAP request and the queue: one POST on the caller's thread, whose result is
// dropped. The last argument is ignored.
void CSoapHelper::CDDriverCountLog(const char* sn, int dcount, int ucount, int icount, const char* clientversion,
                                   const char*) {
    std::string url = "http://" + m_settings.host + "/webservice/api/tessaro.aspx";
    // Text() is needed because these parameters are std::string, which must not be constructed
    // from a null pointer.
    PostStatisticsForm(url, StatisticsFormBody(Text(sn), dcount, ucount, icount, Text(clientversion)),
                       m_settings.timeoutMs);
}
