// The five servers' base addresses (settings with the shipped addresses as defaults) and what
// the stand-in answers at their paths in the formats the program reads.
#include <gtest/gtest.h>

#include <afxinet.h>
#include <tinyxml.h>

#include <StandIn.h>

#include <memory>

#include "AppTestSupport.h"
#include "ServerAddresses.h"
#include "SharedHelpers.h"

using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

TEST(ServerAddressesTest, ShippedAddressesUnlessTheSettingsFileNamesOthers) {
  CString none = TempFolder("shipped");
  EXPECT_EQ(CString("http://download.orsena.com"), ServerBase(SERVER_DOWNLOAD, none));
  EXPECT_EQ(CString("http://ws.orsena.com"), ServerBase(SERVER_WEBSERVICE, none));
  EXPECT_EQ(ServerBase(SERVER_WEBSERVICE, none), ServerBase(SERVER_UPDATE, none));  // one server when shipped
  EXPECT_EQ(CString("http://support.orsena.com"), ServerBase(SERVER_SUPPORT, none));
  EXPECT_EQ(CString("http://shop.orsena.com"), ServerBase(SERVER_SHOP, none));

  CString set = TempFolder("set");
  // The values cover the clean-up of a setting: one ends in a slash, one has spaces around it, one
  // is empty and one ends in two slashes.
  WriteBytes(set + "Server.ini",
             "[Servers]\r\nDownload=http://127.0.0.1:8080/\r\nUpdate= http://127.0.0.1:8081 \r\nSupport=\r\n"
             "Shop=http://shop.example:81//\r\n");
  // The closing slash is dropped because the paths begin with one; joining them unchanged would
  // give "8080//update".
  EXPECT_EQ(CString("http://127.0.0.1:8080"), ServerBase(SERVER_DOWNLOAD, set));
  EXPECT_EQ(CString("http://127.0.0.1:8081/update/version.txt?10000"),
            ServerUrl(SERVER_UPDATE, "/update/version.txt?10000", set));
  EXPECT_EQ(CString("http://support.orsena.com"), ServerBase(SERVER_SUPPORT, set));  // empty: shipped
  EXPECT_EQ(CString("http://shop.example:81"), ServerBase(SERVER_SHOP, set));
  // The file has no key for this server, so it keeps its shipped address although Update, which
  // shares that address by default, was moved to port 8081.
  EXPECT_EQ(CString("http://ws.orsena.com"), ServerBase(SERVER_WEBSERVICE, set));
}

struct Answer {
  // Stays 0 when the address cannot be parsed or no answer arrives, so it can't be mistaken for an
  // HTTP status.
  DWORD status = 0;
  std::string body;
};

// Sends a POST when form is given and a GET when it is NULL. An error status such as 503 is an
// ordinary answer here and comes back in status; only a failed transfer raises the exception.
Answer Fetch(const CString& url, const char* form) {
  Answer answer;
  DWORD service = 0;
  CString server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(url, service, server, object, port))
    return answer;
  try {
    CInternetSession session;
    // Declared after the session and before the request, so the destructors close the request
    // first, then the connection, then the session.
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server, port));
    std::unique_ptr<CHttpFile> request(connection->OpenRequest(
        form ? CHttpConnection::HTTP_VERB_POST : CHttpConnection::HTTP_VERB_GET, object, NULL, 1, NULL, NULL,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
    CString headers = "Content-Type: application/x-www-form-urlencoded";
    request->SendRequest(headers, (LPVOID)form, form ? (DWORD)strlen(form) : 0);
    request->QueryInfoStatusCode(answer.status);
    char buf[4096];
    UINT got;
    // Read returns 0 at the end of the body; a longer body arrives in pieces of up to 4096 bytes,
    // appended by length and not as C strings.
    while ((got = request->Read(buf, sizeof buf)) > 0)
      answer.body.append(buf, got);
  } catch (CInternetException* e) {
    // MFC exceptions caught by pointer are freed with Delete. Whatever was read before the failure
    // stays in the answer.
    e->Delete();
  }
  return answer;
}

TEST(ServerAddressesTest, TheStandInAnswersEveryServerInTheFormatsRead) {
  CString folder = TempFolder("standin");
  std::string base = StandIn::Url("");
  std::string ini = "[Servers]\r\n";
  for (int s = 0; s < SERVER_COUNT; ++s)
    ini += std::string(ServerKey((MakerServer)s)) + "=" + base + "\r\n";
  WriteBytes(folder + "Server.ini", ini);
  struct Case {
    MakerServer server;
    const char* path;
    const char* form;  // NULL: GET
    // An empty text is found in any body, so for such a case only the status counts.
    const char* contains;
  } cases[] = {
      {SERVER_UPDATE, "/update/version.txt?10000", NULL, "3.5.0.1225@"},
      {SERVER_UPDATE, "/update/readme.txt", NULL, "3.5.0.1225"},
      {SERVER_UPDATE, "/update/weekday.txt?10000", NULL, "20261221"},
      {SERVER_UPDATE, "/webservice/ViewMachine.aspx", "postVal=1&sn=1&post_action=GetSystemInfo", "ok"},
      {SERVER_UPDATE, "/webservice/virmo_html/main_01_right.html?keys=drv", NULL, "<html"},
      {SERVER_UPDATE, "/webservice/ViewDriver1.aspx?cdfrom=kelvoth&machinefrom=sn&sn=1&osid=12", NULL, "<html"},
      {SERVER_SUPPORT, "/orsena/wsi/tessaro/versionx.txt?1221105", NULL, ""},
      {SERVER_SUPPORT, "/orsena/wsi/usercenter/userinfo/UserLoginInformation.aspx?username=orsena&pwd=12345678901234"
                       "&key=secret123", NULL, "<retcode>0</retcode><login_full_name>orsena</login_full_name>"},
      {SERVER_SUPPORT, "/orsena/wsi/usercenter/userinfo/UserLoginInformation.aspx?username=orsena&pwd=12345678901234"
                       "&key=wrong", NULL, "<retcode>1</retcode>"},
      {SERVER_SUPPORT, "/orsena/wsi/usercenter/register/ClientPostRegUser.aspx", "UserName=orsena&PostType=judge", "5"},
      {SERVER_SUPPORT, "/orsena/wsi/usercenter/register/ClientPostRegUser.aspx", "UserName=li&PostType=judge", "100"},
      {SERVER_SUPPORT, "/orsena/wsi/usercenter/register/ClientModifyOrsenaUserDetail.aspx",
       "UserName=zhang&Password=mima%261%2B2&NewPassword=x", "100"},
      {SERVER_SUPPORT, "/orsena/wsi/Modules/ClientWebProductTreeSearch.aspx?id=0&parentid=0", NULL,
       "&categoryId=1001&codeName=K20&"},
      {SERVER_SUPPORT, "/orsena/wsi/Modules/help.html", NULL, "<html"},
      {SERVER_SHOP, "/Products/HostNumberRecommended.aspx?intcmp=warranty_from_virmo&MachineNo=1", NULL, "<html"},
  };
  for (const Case& c : cases) {
    Answer answer = Fetch(ServerUrl(c.server, c.path, folder), c.form);
    EXPECT_EQ(200u, answer.status) << c.path;
    EXPECT_NE(std::string::npos, answer.body.find(c.contains)) << c.path << ": " << answer.body;
  }

  // The message list says "nothing new" with at most nine characters.
  Answer messages = Fetch(ServerUrl(SERVER_UPDATE, "/webservice/getMyMessageList.aspx", folder),
                          "userId=&maxId=0&machineSn=1&hardDiskId=0");
  EXPECT_EQ(200u, messages.status);
  EXPECT_LE(messages.body.size(), 9u);

  // The banner file: a root with a version attribute and the upload switch.
  Answer banner = Fetch(ServerUrl(SERVER_UPDATE, "/update/WeekDay.xml?10000", folder), NULL);
  TiXmlDocument doc;
  doc.Parse(banner.body.c_str());
  // Stops the test on a parse error, because the lines below follow the root element without
  // checking it.
  ASSERT_FALSE(doc.Error()) << banner.body;
  EXPECT_STREQ("20261221", doc.RootElement()->Attribute("version"));
  EXPECT_STREQ("0", doc.RootElement()->FirstChildElement("upload")->GetText());

  // A test can put its own answer at a path, and switch a path to an error status.
  std::string own = StandIn::WwwDir() + "\\update\\readme.txt.reply";
  ::CreateDirectoryA((StandIn::WwwDir() + "\\update").c_str(), NULL);
  WriteBytes(own.c_str(), "own notes");
  EXPECT_EQ("own notes", Fetch(ServerUrl(SERVER_UPDATE, "/update/readme.txt", folder), NULL).body);
  ::DeleteFileA(own.c_str());
  // The same path answered 200 in the table above, so the 503 comes from this switch.
  StandIn::SetFault("/orsena/wsi/tessaro/versionx.txt", "status", 0, 1, 503);
  EXPECT_EQ(503u, Fetch(ServerUrl(SERVER_SUPPORT, "/orsena/wsi/tessaro/versionx.txt", folder), NULL).status);
}

}  // namespace
