// What each operation puts on the wire, as the stand-in received it.
#include <gtest/gtest.h>

#include <functional>

#include "TestClient.h"

using namespace corvane_test;

namespace {

typedef std::vector<std::pair<std::string, std::string> > Elements;

// One row of the table: the call to make, the result it must return and the request that must
// arrive.
struct SlotCase {
    const char* name;  // also the stand-in test prefix
    const char* service;
    std::function<BOOL(CSoapHelper&, CString*)> call;
    // True for operations that go through the queue; CheckCall then drains it first and expects
    // the answer to be left alone.
    bool queued;
    BOOL result;
    const char* method;
    // Names and values in wire order, prefix already cut where the operation cuts it.
    Elements elements;
};

void CheckCall(const SlotCase& c) {
    TestClient t(std::string("ops-") + c.name, c.service);
    // A marker that no service sends: if a queued operation wrote to the answer, the comparison
    // after Drain would show it.
    CString answer = "untouched";
    EXPECT_EQ(c.result, c.call(*t.client, &answer)) << c.name;
    if (c.queued) {
        // The request leaves on the worker thread, so counting before the queue is drained could
        // still find nothing.
        t.Drain();
        EXPECT_EQ("untouched", std::string(answer)) << c.name;
    }
    // Exactly one: a needless retry or a request sent twice fails here as surely as a missing one.
    ASSERT_EQ(1, StandIn::RequestCount(t.path)) << c.name;
    ReceivedCall got = Received(t.path);
    ASSERT_TRUE(got.parsed) << c.name << ": " << got.rawBody;
    EXPECT_EQ(c.method, got.method) << c.name;
    EXPECT_EQ(kNamespace, got.nameSpace) << c.name;
    // The expected action includes the double quotes around namespace plus method.
    EXPECT_EQ(std::string("\"") + kNamespace + c.method + "\"", got.action) << c.name;
    // Comparing whole vectors checks names, values, order and count at once, so an extra, missing
    // or moved element fails.
    EXPECT_EQ(c.elements, got.elements) << c.name;
}

}  // namespace

// Rows with the prefix and rows without it check the cutting from both sides, and the two update
// rows do the same for disk type and flags. A new operation needs a row here with its elements in
// wire order.
TEST(Operations, ElementsMethodAndActionPerSlot) {
    const SlotCase cases[] = {
        {"warranty", kLogService, [](CSoapHelper& h, CString* a) { return h.GetProductWarrantyBySn("SN12345678", a); },
         false, TRUE, "GetProductWarrantyBySn", {{"sn", "SN12345678"}}},
        {"update-ssd", kUpdateService,
         [](CSoapHelper& h, CString* a) { return h.GetUpdateInfo(3, 1, 256, 8, 1, 64, 0, a); }, false, TRUE,
         "GetUpdateInfo",
         {{"type", "3"}, {"diskType", "SSD"}, {"diskSize", "256"}, {"memSize", "8"}, {"memSlot", "false"},
          {"batteryAttrition", "1"}, {"hasDP", "false"}, {"hasMiniDP", "false"}, {"isWin8", "true"}, {"osBit", "64"}}},
        {"update-hdd", kUpdateService,
         [](CSoapHelper& h, CString* a) { return h.GetUpdateInfo(0, 2, 500, 4, 0, 32, 1, a); }, false, TRUE,
         "GetUpdateInfo",
         {{"type", "0"}, {"diskType", "NOTSSD"}, {"diskSize", "500"}, {"memSize", "4"}, {"memSlot", "true"},
          {"batteryAttrition", "1"}, {"hasDP", "false"}, {"hasMiniDP", "false"}, {"isWin8", "false"}, {"osBit", "32"}}},
        {"catalogue-viva", kSnService, [](CSoapHelper& h, CString* a) { return h.GetTessaro("VIVA_ABC123", 5, a); },
         false, TRUE, "GetTessaro", {{"type", "2"}, {"code", "ABC123"}, {"osid", "5"}}},
        {"catalogue-viva-other-case", kSnService,
         [](CSoapHelper& h, CString* a) { return h.GetTessaro("viva_ABC123", 5, a); }, false, TRUE, "GetTessaro",
         {{"type", "1"}, {"code", "viva_ABC123"}, {"osid", "5"}}},
        {"catalogue-serial", kSnService, [](CSoapHelper& h, CString* a) { return h.GetTessaro("SN0123456789AB", 12, a); },
         false, TRUE, "GetTessaro", {{"type", "1"}, {"code", "SN0123456789AB"}, {"osid", "12"}}},
        {"quillo", kLogService, [](CSoapHelper& h, CString* a) { return h.QuilloLog("S1", "1", "3.5", a); }, true,
         FALSE, "QuilloLog", {{"sn", "S1"}, {"isInstall", "1"}, {"sVserion", "3.5"}}},
        // clientversion comes before feedcontent among the arguments, after it on the wire.
        {"feedback", kLogService,
         [](CSoapHelper& h, CString* a) {
             // "VIVA_X1" must arrive as "X1". The values all differ, so that two swapped arguments
             // cannot go unnoticed.
             return h.CDFeedBack("VIVA_X1", "Win7", "139", "a@b.c", "3.5.0.1225", "text", "CD9", "10.0.0.1", a);
         },
         false, TRUE, "CDFeedBack",
         {{"MachineNo", "X1"}, {"OS", "Win7"}, {"mobile", "139"}, {"email", "a@b.c"}, {"feedcontent", "text"},
          {"clientversion", "3.5.0.1225"}, {"CDNumber", "CD9"}, {"IP", "10.0.0.1"}}},
        {"runlog", kLogService,
         [](CSoapHelper& h, CString* a) {
             // The identification "VIVA_77" is sent as "77"; the lambda's FALSE is the constant
             // result of a queued log.
             return h.CDRunLogNewV2("VIVA_77", "Win7", "1", "CD9", "10.0.0.1", "3.5", "4", "Local", a);
         },
         true, FALSE, "CDRunLogNewV2",
         {{"MachineNo", "77"}, {"OS", "Win7"}, {"IsSearchCD", "1"}, {"CDNumber", "CD9"}, {"IP", "10.0.0.1"},
          {"sVersion", "3.5"}, {"SRunCount", "4"}, {"IsLocal", "Local"}}},
        {"downloadlog", kLogService,
         [](CSoapHelper& h, CString* a) { return h.CDDownLoadLogNew("M1", "Win7", "CD9", "Audio", "17", "10.0.0.1", "2", a); },
         true, FALSE, "CDDownLoadLogNew",
         {{"MachineNo", "M1"}, {"OS", "Win7"}, {"CDNumber", "CD9"}, {"SoftName", "Audio"}, {"SoftId", "17"},
          {"IP", "10.0.0.1"}, {"buttonType", "2"}}},
        {"installlog", kLogService,
         [](CSoapHelper& h, CString* a) { return h.CDInstallLog("VIVA_M1", "Win7", "CD9", "Audio", "17", "10.0.0.1", a); },
         true, FALSE, "CDInstallLog",
         {{"MachineNo", "M1"}, {"OS", "Win7"}, {"CDNumber", "CD9"}, {"SoftName", "Audio"}, {"SoftId", "17"},
          {"IP", "10.0.0.1"}}},
        {"software", kLogService,
         [](CSoapHelper& h, CString* a) {
             // SN "VIVA_9" arrives as "9", showing that the cut applies to this element and not
             // just to MachineNo.
             return h.LogSoftware("VIVA_9", "PC", "ID", "Viewer", "1.2", "00-11", "10.0.0.1", "Win7", a);
         },
         false, TRUE, "LogSoftware",
         {{"SN", "9"}, {"MachineName", "PC"}, {"MachineId", "ID"}, {"SoftName", "Viewer"}, {"SoftVersion", "1.2"},
          {"MacAddress", "00-11"}, {"IP", "10.0.0.1"}, {"OS", "Win7"}}},
        {"hardware", kLogService,
         [](CSoapHelper& h, CString* a) {
             // "SN1" has no prefix and must pass unchanged. The backslash in the HardId must reach
             // the server as a single character.
             return h.LogHardware("SN1", "PC", "ID", "Camera", "USB\\VID_1", "28", "00-11", "10.0.0.1", "Win7", a);
         },
         false, TRUE, "LogHardware",
         {{"SN", "SN1"}, {"MachineName", "PC"}, {"MachineId", "ID"}, {"HardName", "Camera"}, {"HardId", "USB\\VID_1"},
          {"IssueCode", "28"}, {"MacAddress", "00-11"}, {"IP", "10.0.0.1"}, {"OS", "Win7"}}},
        // The serial number of the configuration report keeps its prefix, after the access value.
        {"hdconfig", kLogService,
         [](CSoapHelper& h, CString* a) {
             // Each text is a different abbreviation of its element ("m", "mi", "mo"), so an
             // argument that lands under the wrong name shows up in the comparison.
             return h.LogHDConfig("VIVA_5", "PC", "ID", "10.0.0.1", "c", "m", "v", "d", "s", "n", "b", "ca", "f", "di",
                                  "ba", "cd", "bi", "u", "p", "mi", "o", "bt", "mo", "ie", a);
         },
         true, TRUE, "LogHDConfig",
         {{"pwd", "TestAccess012345"}, {"SN", "VIVA_5"}, {"MachineName", "PC"}, {"MachineId", "ID"},
          {"IP", "10.0.0.1"}, {"CPU", "c"}, {"MEM", "m"}, {"VIDEO", "v"}, {"DISK", "d"}, {"SOUND", "s"},
          {"NETWORK", "n"}, {"BLUETOOTH", "b"}, {"CAMERA", "ca"}, {"FINGERP", "f"}, {"DISPLAY", "di"},
          {"BATTERY", "ba"}, {"CDROM", "cd"}, {"BIOS", "bi"}, {"USB", "u"}, {"PORT", "p"}, {"MIC", "mi"},
          {"OS", "o"}, {"BOOTIME", "bt"}, {"MODEL", "mo"}, {"IE", "ie"}}},
    };
    // An ASSERT inside CheckCall leaves only that function, so the remaining rows still run after
    // a failed one.
    for (const SlotCase& c : cases) CheckCall(c);
}

TEST(Operations, AnswersComeBackInTheAnsiCodePage) {
    TestClient warranty("answer-warranty", kLogService);
    CString answer;
    ASSERT_TRUE(warranty.client->GetProductWarrantyBySn("SN1", &answer));
    // Find compares bytes, so this holds only when the answer has been converted to the code page
    // in which the compiler stored the literal.
    EXPECT_NE(-1, answer.Find("ProductType:笔记本")) << (LPCTSTR)answer;
    EXPECT_NE(-1, answer.Find("days:300"));

    TestClient catalogue("answer-catalogue", kSnService);
    // Old text in the answer must be replaced, not extended; the exact comparison below would
    // reveal a remainder.
    answer = "stale";
    ASSERT_TRUE(catalogue.client->GetTessaro("VIVA_1001", 7, &answer));
    EXPECT_EQ("P1001@7", std::string(answer));
}

TEST(Operations, MarkupAndChineseArriveIntact) {
    TestClient t("text-escaping", kLogService);
    CString answer;
    // Markup characters and Chinese go into separate elements, and the two empty strings keep
    // their places in the list.
    ASSERT_TRUE(t.client->LogSoftware("S1", "<PC>&\"", "A&B", "驱动程序<1>", "1.0", "", "", "Win7", &answer));
    ReceivedCall got = Received(t.path);
    ASSERT_TRUE(got.parsed) << got.rawBody;
    // The indices follow the order in LogSoftware: 0 is SN, 1 MachineName, 2 MachineId and 3
    // SoftName. Inserting an element there shifts them.
    EXPECT_EQ("<PC>&\"", got.elements[1].second);
    EXPECT_EQ("A&B", got.elements[2].second);
    EXPECT_EQ("驱动程序<1>", got.elements[3].second);
    // Checks the raw bytes too, since the parsed value alone cannot show how it was escaped. The
    // quotation mark stays literal, which XML allows in element text.
    EXPECT_NE(std::string::npos, got.rawBody.find("<MachineName>&lt;PC&gt;&amp;\"</MachineName>"));
    // "驱动程序" as UTF-8 on the wire, not as code page 936.
    EXPECT_NE(std::string::npos, got.rawBody.find("\xE9\xA9\xB1\xE5\x8A\xA8\xE7\xA8\x8B\xE5\xBA\x8F&lt;1&gt;"));
}

TEST(Operations, AnswersKeepTheirWhitespace) {
    TestClient t("answer-whitespace", kSnService);
    const std::string sent = "  P1001@7,\n\tP1002@7  \r\n  ";  // blanks, a run, a tab, line ends
    // Plants a reply for this path with line breaks and blanks around the elements as well. Those
    // belong to the layout and must not turn up in the answer, while the blanks inside the result
    // must.
    ASSERT_TRUE(WriteReply(t.path, Envelope("\n <GetTessaroResponse xmlns=\"http://tempuri.org/\">\n  <GetTessaroResult>" +
                                            sent + "</GetTessaroResult>\n </GetTessaroResponse>\n")));
    CString answer;
    EXPECT_TRUE(t.client->GetTessaro("VIVA_1001", 7, &answer));
    EXPECT_EQ(sent, std::string(answer));

    // A result of three blanks is an answer, not an empty one: the call succeeds and the blanks
    // are kept. This reply also has no namespace on its elements.
    ASSERT_TRUE(WriteReply(t.path, Envelope("<GetTessaroResponse><GetTessaroResult>   </GetTessaroResult></GetTessaroResponse>")));
    EXPECT_TRUE(t.client->GetTessaro("VIVA_1001", 7, &answer));
    EXPECT_EQ("   ", std::string(answer)) << "an answer of blanks only";
    // Takes the planted reply away again, so that it does not stay behind on this path.
    RemoveReply(t.path);
}

TEST(Operations, NullTextsTravelAsEmptyElements) {
    TestClient t("null-texts", kLogService);
    CString answer;
    // Every text is null, which covers the path through CutViva for SN as well as the one through
    // Add for the others.
    EXPECT_TRUE(t.client->LogSoftware(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &answer));
    ReceivedCall got = Received(t.path);
    // All eight elements must be present although they are empty; an omitted one would make the
    // count smaller.
    ASSERT_EQ(8u, got.elements.size());
    for (const auto& e : got.elements) EXPECT_EQ("", e.second) << e.first;
}

TEST(Operations, LastStatusIsZero) {
    TestClient t("status", kLogService);
    // Asked before any request was made; the count below shows that the question itself causes no
    // traffic.
    EXPECT_EQ(0, t.client->GetLastStatus());
    EXPECT_EQ(0, StandIn::RequestCount(t.path));
}

TEST(Operations, TextThatXmlCannotCarryFailsWithoutTraffic) {
    TestClient t("control-character", kLogService);
    CString answer = "kept";
    // XML 1.0 has no way to write the character 0x01, not even as a character reference, so the
    // request cannot be built. The call fails before anything is sent.
    EXPECT_FALSE(t.client->LogSoftware("S1", "PC\x01", "", "", "", "", "", "", &answer));
    // LogSoftware leaves the answer alone on this failure, whereas GetTessaro empties it at the
    // start.
    EXPECT_EQ("kept", std::string(answer));
    EXPECT_EQ(0, StandIn::RequestCount(t.path));

    TestClient q("control-character-queued", kLogService);
    // The two requests differ in SoftId, "1" and "2", which tells afterwards which of them
    // arrived.
    q.client->CDInstallLog("M", "Win7", "CD", "Name\x02", "1", "", &answer);
    q.client->CDInstallLog("M", "Win7", "CD", "Name", "2", "", &answer);
    q.Drain();
    // The broken request is dropped; the next one still goes out.
    ASSERT_EQ(1, StandIn::RequestCount(q.path));
    // Index 4 is SoftId, after MachineNo, OS, CDNumber and SoftName.
    EXPECT_EQ("2", Received(q.path).elements[4].second);
}

TEST(Operations, ServicesAnswerAtTheirRealPathsToo) {
    // What the main program meets when the stand-in is its web-service host.
    CorvaneSettings s = TestSettings("unused");
    // Host and port go together in one string, as the URLs below need them.
    s.host = "127.0.0.1:" + std::to_string(StandIn::Port());
    FixedAddress address("10.0.0.3");
    // Shared by the three clients, so the count at the end covers all of their calls.
    RecordingPause pause;
    CSoapHelper log(("http://" + s.host + kLogService).c_str(), s, &address, &pause);
    CSoapHelper sn(("http://" + s.host + kSnService).c_str(), s, &address, &pause);
    CSoapHelper update(("http://" + s.host + kUpdateService).c_str(), s, &address, &pause);
    CString answer;
    EXPECT_TRUE(log.GetProductWarrantyBySn("SN1", &answer));
    EXPECT_NE(-1, answer.Find("ModelTypeName:AB-1"));
    EXPECT_TRUE(sn.GetTessaro("SN0123456789AB", 3, &answer));
    EXPECT_EQ("Demo0001@3", std::string(answer));
    EXPECT_TRUE(update.GetUpdateInfo(1, 1, 256, 8, 0, 64, 1, &answer));
    EXPECT_NE(-1, answer.Find("\"DiskResult\":{\""));
    // Each endpoint offers only its own methods.
    EXPECT_FALSE(update.GetTessaro("SN0123456789AB", 3, &answer));
    // The three successful calls add no pause. The refused GetTessaro makes kCatalogueTries = 7
    // tries and pauses after each one, the last included, which gives 7.
    EXPECT_EQ(7u, pause.Pauses().size());
}
