// The message centre's data: the server's records, the store "Messages.xml", the rows, the day
// words, which addresses reach the shell, and the poll's request to the update server.
#include <gtest/gtest.h>

#include <StandIn.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "MessageTestSupport.h"
#include "MessageStore.h"

using app_test::ReadBytes;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

// Keeps every address handed to it in call order instead of launching anything, so a test can
// check both what was opened and that nothing was.
class RecordingShell : public IMessageShell {
 public:
  std::vector<CString> opened;
  void Open(const CString& url) override { opened.push_back(url); }
};

// SetMessageShell returns the handler it replaces. Each test holds that pointer and puts it back
// in TearDown, because the recording shell is a member and dies with the fixture.
class MessageCentreTest : public ::testing::Test {
 protected:
  void SetUp() override { previous = SetMessageShell(&shell); }
  void TearDown() override { SetMessageShell(previous); }
  CString StorePath(const char* name) { return TempFolder(name) + "Messages.xml"; }
  // The search resumes one character after the start of each hit, so overlapping hits count too:
  // "aa" occurs twice in "aaa".
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }
  RecordingShell shell;
  IMessageShell* previous = NULL;
};

TEST_F(MessageCentreTest, RepliesAreSplitAtTheirMarkers) {
  // The id is read from the leading digits, so "7x" gives 7 and "abc" gives 0. A text field counts
  // only when a marker closes it: the third reply keeps its title "t" but loses its address.
  struct Case {
    const char* reply;
    int id;
    const char* title;
    const char* url;
    const char* datetime;
  } cases[] = {
      {"12@@@标题@@@内容@@@http://a/@@@2013-05-21 10:30:00@@@tail", 12, "标题", "http://a/", "2013-05-21 10:30:00"},
      {"7x@@@t@@@c@@@u@@@d@@@sixth@@@", 7, "t", "u", "d"},
      {"abc@@@t@@@c@@@http://a/", 0, "t", "", ""},  // the address has no marker after it
      {"", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    MessageRecord m = ParseMessageReply(c.reply);
    EXPECT_EQ(c.id, m.id) << c.reply;
    EXPECT_EQ(CString(c.title), m.title) << c.reply;
    EXPECT_EQ(CString(c.url), m.url) << c.reply;
    EXPECT_EQ(CString(c.datetime), m.datetime) << c.reply;
  }
}

TEST_F(MessageCentreTest, AStoredMessageIsNeitherStoredNorAnnouncedAgain) {
  CString path = StorePath("again");
  CMessageList list(path);
  MessageRecord m;
  const char* reply = "5@@@新驱动@@@显卡驱动已更新@@@http://www.example.com/5@@@2013-05-21@@@";

  // TakeReply returns true only when the message was new and has been stored; that result is what
  // decides whether a notice appears.
  ASSERT_TRUE(list.TakeReply(reply, m));  // the file is created for the first message
  EXPECT_EQ(5, m.id);
  EXPECT_EQ(1, list.UnreadCount());
  std::string file = ReadBytes(path);
  EXPECT_EQ(0u, file.find("<?xml version=\"1.0\" encoding=\"gbk\" ?>")) << file;
  // The flag runs against its name: read="1" marks an unread item, and opening the row turns it
  // into read="0". The escaped bytes are the start of the content in GBK, matching the encoding
  // the header declares.
  EXPECT_NE(std::string::npos,
            file.find("<item id=\"5\" read=\"1\" url=\"http://www.example.com/5\" content=\"\xcf\xd4\xbf\xa8"))
      << file;

  // Again while unread, and again after it was read: one row, one item, no second notice.
  EXPECT_FALSE(list.TakeReply(reply, m));
  ASSERT_EQ(1u, list.Rows().size());
  list.OpenRow(0);
  EXPECT_EQ(0, list.UnreadCount());
  // The stored item now carries read="0", so the duplicate check must not depend on the read flag,
  // or a read message would come back as unread.
  EXPECT_FALSE(list.TakeReply(reply, m));
  EXPECT_EQ(1u, list.Rows().size());
  EXPECT_EQ(0, list.UnreadCount());
  file = ReadBytes(path);
  EXPECT_EQ(1u, Count(file, "<item ")) << file;
  EXPECT_NE(std::string::npos, file.find("read=\"0\"")) << file;

  // A message without an address is neither shown nor stored.
  EXPECT_FALSE(list.TakeReply("6@@@t@@@c@@@@@@2013-05-21@@@", m));
  EXPECT_EQ(1u, list.Rows().size());

  // The next start shows what the file holds, newest first, with the titles.
  ASSERT_TRUE(list.TakeReply("9@@@第二条@@@c@@@https://x/9@@@2013-05-22@@@", m));
  // This list shares nothing with the first one but the file. Message 5 was opened and 9 was not,
  // hence one unread row.
  CMessageList restarted(path);
  restarted.LoadStored();
  ASSERT_EQ(2u, restarted.Rows().size());
  EXPECT_EQ(9, restarted.Rows()[0].id);
  EXPECT_EQ(CString("第二条"), restarted.Rows()[0].title);
  EXPECT_EQ(1, restarted.UnreadCount());
}

TEST_F(MessageCentreTest, DeletingOneOfTwoEqualIdsRemovesOnlyTheFirstItem) {
  CString path = StorePath("equal");
  WriteBytes(path,
             "<?xml version=\"1.0\" encoding=\"gbk\" ?>\r\n<data>"
             "<item id=\"3\" read=\"0\" url=\"http://a/first\" content=\"\" datetime=\"\">first</item>"
             "<item id=\"3\" read=\"1\" url=\"http://a/second\" content=\"\" datetime=\"\">second</item>"
             "<item id=\"4\" read=\"1\" url=\"http://a/4\" content=\"\" datetime=\"\">four</item></data>\r\n");
  CMessageList list(path);
  list.LoadStored();
  ASSERT_EQ(3u, list.Rows().size());  // equal ids with different read flags are two rows
  ASSERT_EQ(CString("second"), list.Rows()[1].title);
  // Rows run opposite to the file here: four, second, first. The row is chosen by index but the
  // item is looked up by id, and the first item with id 3 is the one titled "first".
  list.DeleteRow(1);
  EXPECT_EQ(2u, list.Rows().size());
  std::string file = ReadBytes(path);
  EXPECT_EQ(std::string::npos, file.find("first")) << file;
  EXPECT_NE(std::string::npos, file.find("second")) << file;
  EXPECT_NE(std::string::npos, file.find("four")) << file;

  list.DeleteRow(-1);  // no selection: nothing
  list.DeleteRow(7);
  EXPECT_EQ(2u, list.Rows().size());
}

TEST_F(MessageCentreTest, AnUnreadableStoreIsStartedAnewAndNeverParsedUnbounded) {
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  // Three different failures: a tag cut off midway, 100000 unclosed nested elements in only 300000
  // bytes, and a well-formed root behind 5242880 spaces, where size alone is unusual.
  const std::string broken[] = {"<data><item id=\"1\"", deep, std::string(5 * 1024 * 1024, ' ') + "<data/>"};
  for (const std::string& bytes : broken) {
    CString path = StorePath("broken");
    WriteBytes(path, bytes);
    CMessageList list(path);
    list.LoadStored();
    EXPECT_TRUE(list.Rows().empty());
    MessageRecord m;
    ASSERT_TRUE(list.TakeReply("2@@@t@@@c@@@http://a/@@@@@@", m));
    std::vector<MessageRecord> stored;
    std::vector<int> read;
    // Reading through the store rather than the rows proves that the bad file itself was replaced
    // by a readable one holding just the new message.
    ASSERT_TRUE(list.Store().Load(stored, read));
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(2, stored[0].id);
  }
}

TEST_F(MessageCentreTest, DayWords) {
  // A fixed clock keeps the expected words independent of the day the test runs.
  SYSTEMTIME now = {};
  now.wYear = 2026;
  now.wMonth = 3;
  now.wDay = 1;
  now.wHour = 10;
  // Whole calendar days count, not hours: 23:59 on 28 February is about ten hours before now, yet
  // one day back. Two days back still has a word, three has none, and impossible dates give an
  // empty label.
  struct Case {
    const char* datetime;
    const char* label;
  } cases[] = {
      {"2026-03-01 08:00:00", "今天"}, {"2026-3-1", "今天"},
      {"2026-02-28 23:59:00", "昨天"},  // across the month's end
      {"2026-02-27", "前天"},          {"2026-02-26", ""},
      {"2026-03-05", "昨天"},          // a later date falls under the day rule
      {"2026-02-30", ""},              {"2026-13-01", ""},
      {"1899-01-01", ""},              {"", ""},
      {"garbage", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CString(c.label), MessageDateLabel(c.datetime, now)) << c.datetime;

  CMessageList list(StorePath("labels"));
  MessageRecord m;
  ASSERT_TRUE(list.TakeReply("1@@@t@@@c@@@http://a/@@@2026-02-27 10:00@@@", m));
  // The labels are worked out against the time passed in, here two days after the message; its
  // time without seconds is accepted.
  list.UpdateDateLabels(now);
  EXPECT_EQ(CString("前天"), list.Rows()[0].dateLabel);
}

TEST_F(MessageCentreTest, OnlyWebAddressesReachTheShell) {
  // The scheme is matched without regard to case, but a web scheme alone is not enough: the
  // address with a quote and a space is refused too.
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"http://www.example.com/a?b=1", true}, {"HTTPS://www.example.com/", true},
      {"file:///C:/Windows/system32/calc.exe", false}, {"C:\\Windows\\notepad.exe", false},
      {"cmd.exe /c del", false}, {"javascript:alert(1)", false}, {"ms-settings:", false},
      {"http://a/\" /x", false}, {"", false},
  };
  for (const Case& c : cases) {
    shell.opened.clear();
    EXPECT_EQ(c.opened, OpenMessageAddress(c.url) != FALSE) << c.url;
    EXPECT_EQ(c.opened ? 1u : 0u, shell.opened.size()) << c.url;
  }

  // Opening a row marks it read even when its address is refused.
  CString path = StorePath("open");
  CMessageList list(path);
  MessageRecord m;
  // Taking a message requires only a non-empty address. The scheme is checked when the row is
  // opened, so this one is stored and listed.
  ASSERT_TRUE(list.TakeReply("8@@@t@@@c@@@file:///C:/x.exe@@@@@@", m));
  shell.opened.clear();
  list.OpenRow(0);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(0, list.UnreadCount());
  EXPECT_NE(std::string::npos, ReadBytes(path).find("read=\"0\""));
}

TEST_F(MessageCentreTest, TheRequestCarriesMaxIdAndEncodedValues) {
  // A space becomes %20, not a plus sign, and the disk id is written unsigned; as a signed number
  // 0xFFFFFFFF would appear as -1.
  EXPECT_EQ(CString("userId=a%26b%2Bc%25&maxId=0&machineSn=Ab%20C&hardDiskId=4294967295"),
            MessageListRequestBody("a&b+c%", 0, "Ab C", 0xFFFFFFFF));

  // The 120 goes into the folder's "Server.ini" and comes back as maxId in the request, so of the
  // two records served only 130 is above it.
  CString folder = app_test::MessageServerFolder("request", 120);
  // UTF-8, as the server keeps it.
  app_test::ServeMessages("CentreSN1", "100@@@old@@@c@@@http://a/100@@@2026-01-01@@@\n"
                                       "130@@@\xe6\x96\xb0\xe6\xb6\x88\xe6\x81\xaf@@@c@@@http://a/130@@@2026-01-02@@@\n");
  CString reply = RequestMessageList(folder, "zhang", "CentreSN1");
  // The record is served as UTF-8 but compared with a literal in the program's own character set,
  // so the reply must have been converted on the way.
  EXPECT_EQ(0, reply.Find("130@@@新消息@@@")) << (LPCSTR)reply;
  StandIn::Reply seen = StandIn::Request("/webservice/getMyMessageList.aspx");
  // Only the start of the body is compared, since the disk id that follows depends on the machine.
  EXPECT_EQ(0u, seen.body.find("userId=zhang&maxId=120&machineSn=CentreSN1&hardDiskId=")) << seen.body;

  // Nothing above maxId: an empty answer, which a poll ignores.
  folder = app_test::MessageServerFolder("request-above", 500);
  // The records served above are still in place, but their highest id, 130, is below 500. The
  // empty user name is still sent, as an empty userId.
  EXPECT_TRUE(RequestMessageList(folder, "", "CentreSN1").IsEmpty());
  EXPECT_EQ(0u, StandIn::Request("/webservice/getMyMessageList.aspx").body.find("userId=&maxId=500&")) ;
}

}  // namespace
