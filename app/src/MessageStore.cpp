/*
 * Turns server replies into stored messages and list rows, and builds the request that fetches
 * them. A reply passes through TakeReply, which parses it, checks the store, appends the message
 * and puts a row on top. The store keeps no document in memory: each operation loads the file
 * again, and each change writes it back whole. CMessageList holds its own copy of the data, so
 * marking as read and deleting are done in both places. Addresses are opened through a replaceable
 * shell object after a check of their form.
 */
#include "MessageStore.h"

#include <shellapi.h>
#include <tinyxml.h>
#include <xml/XmlLimits.h>

#include <stdlib.h>

#include "ServerAddresses.h"
#include "ServerIni.h"
#include "SharedHelpers.h"
#include "WebAddresses.h"

namespace {

// A store of a few thousand messages stays far below this; anything larger or deeper was not
// written by this program.
const XmlLimits kStoreLimits = {4 * 1024 * 1024, 8};
// Append parses this when the file cannot be loaded, so that there is a root to add the item to.
const char kEmptyStore[] = "<?xml version=\"1.0\" encoding=\"gbk\" ?>\r\n<data></data>\r\n";

// Reading stops at the first character that is not part of the number: "12 08:30" gives 12. NULL
// or text without a leading number gives 0.
int DecimalPrefix(const char* text) { return text ? atoi(text) : 0; }

// Success guarantees a root element, which the callers use without a further test.
bool LoadStore(TiXmlDocument& doc, const CString& path) {
  return LoadXmlFileWithin(doc, path, kStoreLimits) == XML_OK && doc.RootElement() != NULL;
}

// Identifiers are compared as text: 7 finds "7" but not "07". The element belongs to the document
// and is valid only as long as it.
TiXmlElement* FindItem(TiXmlDocument& doc, int id) {
  CString wanted;
  wanted.Format("%d", id);
  for (TiXmlElement* item = doc.RootElement()->FirstChildElement(); item; item = item->NextSiblingElement()) {
    const char* value = item->Attribute("id");
    if (value && wanted == value)
      return item;
  }
  return NULL;
}

class CShellOpen : public IMessageShell {
 public:
  void Open(const CString& url) override { ::ShellExecuteA(NULL, "open", url, NULL, NULL, SW_SHOWNORMAL); }
};
CShellOpen g_shellOpen;
// This pointer is never NULL, since SetMessageShell replaces NULL with the real shell.
IMessageShell* g_shell = &g_shellOpen;

}  // namespace

MessageRecord ParseMessageReply(const CString& reply) {
  CString fields[5];
  int count = 0, start = 0;
  // The count is tested before the search, so the array cannot overrun. For "7@@@Hi@@@" the marks
  // are found at 1 and 6, giving "7" and "Hi"; the remaining fields stay empty, and TakeReply
  // refuses the record for its empty address.
  for (int found; count < 5 && (found = reply.Find("@@@", start)) >= 0; start = found + 3)
    fields[count++] = reply.Mid(start, found - start);
  MessageRecord message;
  message.id = DecimalPrefix(fields[0]);
  message.title = fields[1];
  message.content = fields[2];
  message.url = fields[3];
  message.datetime = fields[4];
  return message;
}

// ---- the store ------------------------------------------------------------------------------

BOOL CMessageStore::Load(std::vector<MessageRecord>& messages, std::vector<int>& readFlags) const {
  // Both lists are emptied first, so a failed load leaves no old entries. They are filled
  // together, and an index means the same message in both.
  messages.clear();
  readFlags.clear();
  TiXmlDocument doc;
  if (!LoadStore(doc, m_strPath))
    return FALSE;
  for (const TiXmlElement* item = doc.RootElement()->FirstChildElement(); item; item = item->NextSiblingElement()) {
    MessageRecord message;
    CString id, read;
    GetNodeAttribute(item, "id", id);
    GetNodeAttribute(item, "read", read);
    GetNodeAttribute(item, "url", message.url);
    GetNodeAttribute(item, "content", message.content);
    GetNodeAttribute(item, "datetime", message.datetime);
    GetNodeText(item, message.title);
    message.id = DecimalPrefix(id);
    messages.push_back(message);
    readFlags.push_back((WORD)DecimalPrefix(read));
  }
  return TRUE;
}

BOOL CMessageStore::Contains(int id) const {
  TiXmlDocument doc;
  return LoadStore(doc, m_strPath) && FindItem(doc, id) != NULL;
}

BOOL CMessageStore::Append(const MessageRecord& message, int readFlag) {
  TiXmlDocument doc;
  if (!LoadStore(doc, m_strPath)) {
    doc.Clear();
    doc.Parse(kEmptyStore);
  }
  TiXmlElement item("item");
  item.SetAttribute("id", message.id);
  item.SetAttribute("read", readFlag);
  item.SetAttribute("url", message.url);
  item.SetAttribute("content", message.content);
  item.SetAttribute("datetime", message.datetime);
  item.InsertEndChild(TiXmlText(message.title));
  // InsertEndChild stores a copy, so a local element is enough. Adding at the end keeps the oldest
  // message first, the order LoadStored depends on.
  doc.RootElement()->InsertEndChild(item);
  return doc.SaveFile(m_strPath);
}

BOOL CMessageStore::SetRead(int id, int readFlag) {
  TiXmlDocument doc;
  TiXmlElement* item = LoadStore(doc, m_strPath) ? FindItem(doc, id) : NULL;
  // Without a match the file is not written. FALSE can also mean that loading or saving failed.
  if (!item)
    return FALSE;
  item->SetAttribute("read", readFlag);
  return doc.SaveFile(m_strPath);
}

BOOL CMessageStore::Remove(int id) {
  TiXmlDocument doc;
  TiXmlElement* item = LoadStore(doc, m_strPath) ? FindItem(doc, id) : NULL;
  if (!item)
    return FALSE;
  // RemoveChild deletes the element, so the pointer must not be used afterwards.
  doc.RootElement()->RemoveChild(item);
  return doc.SaveFile(m_strPath);
}

// ---- day words ------------------------------------------------------------------------------

CString MessageDateLabel(const CString& datetime, const SYSTEMTIME& now) {
  int parts[3] = {0, 0, 0};
  int start = 0;
  // For "2024-5-12 08:30" the dashes at 4 and 6 give 2024 and 5, and the rest yields 12 because
  // the number ends at the space. A missing part stays 0 and fails the range test.
  for (int i = 0; i < 3 && start >= 0; ++i) {
    int dash = datetime.Find('-', start);
    parts[i] = DecimalPrefix(datetime.Mid(start, dash < 0 ? datetime.GetLength() - start : dash - start));
    start = dash < 0 ? -1 : dash + 1;
  }
  SYSTEMTIME day = {};
  // The casts can cut a large number, so the range test looks at the uncut parts: 67560 would
  // become 2024 here but is refused there.
  day.wYear = (WORD)parts[0];
  day.wMonth = (WORD)parts[1];
  day.wDay = (WORD)parts[2];
  day.wSecond = 1;
  FILETIME dayTime, nowTime;
  // SystemTimeToFileTime refuses a day the month does not have.
  if (parts[0] < 1900 || parts[0] > 30827 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31 ||
      !SystemTimeToFileTime(&day, &dayTime) || !SystemTimeToFileTime(&now, &nowTime))
    return CString();
  // Today has to be settled by the calendar date first, because zero elapsed days would otherwise
  // give the word for yesterday.
  if (day.wYear == now.wYear && day.wMonth == now.wMonth && day.wDay == now.wDay)
    return "今天";
  LONGLONG from = ((LONGLONG)dayTime.dwHighDateTime << 32) | dayTime.dwLowDateTime;
  LONGLONG to = ((LONGLONG)nowTime.dwHighDateTime << 32) | nowTime.dwLowDateTime;
  // File times count units of 100 nanoseconds, and the divisor is one day of them. A message of
  // the 10th seen on the 12th at 09:00 is 2 days and 8:59:59 old, which gives 2; at exactly
  // midnight it is one second short and gives 1.
  LONGLONG days = (to - from) / (10000000LL * 86400);
  if (days <= 1)
    return "昨天";
  return days == 2 ? "前天" : "";
}

// ---- opening addresses ----------------------------------------------------------------------

IMessageShell& MessageShell() { return *g_shell; }

// The previous shell is returned so that the caller can put it back. Nothing is owned here: the
// given object must live as long as it is installed.
IMessageShell* SetMessageShell(IMessageShell* shell) {
  IMessageShell* previous = g_shell;
  g_shell = shell ? shell : &g_shellOpen;
  return previous;
}

// The scheme may be in any letter case but must stand at the very start. The unsigned cast lets
// bytes from 128 up pass, which a signed char would make negative and so refuse; spaces are
// refused too.
bool IsWebAddress(const CString& url) {
  CString lower = url;
  lower.MakeLower();
  bool web = lower.Find("http://") == 0 || lower.Find("https://") == 0;
  // Control characters and quotes have no place in an address the shell is given.
  for (int i = 0; web && i < url.GetLength(); ++i)
    web = (unsigned char)url[i] > ' ' && url[i] != '"';
  return web;
}

BOOL OpenMessageAddress(const CString& url) {
  if (!IsWebAddress(url))
    return FALSE;
  MessageShell().Open(url);
  return TRUE;
}

// ---- the rows -------------------------------------------------------------------------------

void CMessageList::LoadStored() {
  std::vector<MessageRecord> messages;
  std::vector<int> readFlags;
  // The result needs no test, since a failed load leaves the lists empty. Each message goes on
  // top, so stored messages 1, 2, 3 become rows 3, 2, 1.
  m_store.Load(messages, readFlags);
  for (size_t i = 0; i < messages.size(); ++i)
    InsertRow(messages[i], (WORD)readFlags[i]);
}

int CMessageList::InsertRow(const MessageRecord& message, WORD read) {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    // A match keeps its position, title and date. The same identifier with another read flag does
    // not match and gets a row of its own.
    if (m_rows[i].id == message.id && m_rows[i].read == read) {
      m_rows[i].url = message.url;
      m_rows[i].content = message.content;
      return (int)i;
    }
  }
  MSGITEM row;
  row.url = message.url;
  row.title = message.title;
  row.content = message.content;
  row.id = message.id;
  row.read = read;
  row.datetime = message.datetime;
  // Inserting at the front moves the other rows down by one, so row indexes held from before no
  // longer fit.
  m_rows.insert(m_rows.begin(), row);
  return 0;
}

// The record is filled in even when the answer is FALSE. An empty reply gives an empty address and
// stops there.
BOOL CMessageList::TakeReply(const CString& reply, MessageRecord& message) {
  message = ParseMessageReply(reply);
  // A message the store already holds (read or not) came back because the server answers with
  // its latest one on every poll: it is neither stored nor announced again.
  if (message.url.IsEmpty() || m_store.Contains(message.id))
    return FALSE;
  m_store.Append(message, 1);
  InsertRow(message, 1);
  return TRUE;
}

void CMessageList::OpenRow(int row) {
  if (row < 0 || row >= (int)m_rows.size())
    return;
  MSGITEM& item = m_rows[row];
  // Only an unread row causes the file to be rewritten; the address is opened in either case.
  if (item.read) {
    m_store.SetRead(item.id, 0);
    item.read = 0;
  }
  OpenMessageAddress(item.url);
}

void CMessageList::DeleteRow(int row) {
  if (row < 0 || row >= (int)m_rows.size())
    return;
  // The identifier is copied first because erasing the row destroys it.
  int id = m_rows[row].id;
  m_rows.erase(m_rows.begin() + row);
  m_store.Remove(id);
}

int CMessageList::UnreadCount() const {
  int count = 0;
  for (const MSGITEM& row : m_rows)
    count += row.read != 0;
  return count;
}

// The words depend on the given time, so they need refreshing when the day changes. A newly
// inserted row has no word until this runs.
void CMessageList::UpdateDateLabels(const SYSTEMTIME& now) {
  for (MSGITEM& row : m_rows)
    row.dateLabel = MessageDateLabel(row.datetime, now);
}

// ---- the request ----------------------------------------------------------------------------

CString MessageListRequestBody(const CString& userName, int maxId, const CString& machineSn, DWORD hardDiskId) {
  CString body;
  // Encoding the two texts keeps a "&" or "=" inside them from being taken as a separator of the
  // form. The serial is printed unsigned because its highest bit may be set.
  body.Format("userId=%s&maxId=%d&machineSn=%s&hardDiskId=%lu", (LPCSTR)EncodeQueryValue(userName), maxId,
              (LPCSTR)EncodeQueryValue(machineSn), (unsigned long)hardDiskId);
  return body;
}

int MessageMaxId(const CString& programFolder) {
  return ReadIniInt(ServerIniPath(programFolder.IsEmpty() ? GetModuleDirectory() : programFolder), "MSG", "info", 0);
}

DWORD SystemDiskSerial() {
  DWORD serial = 0;
  return ::GetVolumeInformationA("C:\\", NULL, 0, &serial, NULL, NULL, NULL, 0) ? serial : 0;
}

// The message number and disk serial are asked for again on each call. The poll thread runs this,
// so it works only from its arguments and touches neither the rows nor the store.
CString RequestMessageList(const CString& programFolder, const CString& userName, const CString& machineSn) {
  CString body = MessageListRequestBody(userName, MessageMaxId(programFolder), machineSn, SystemDiskSerial());
  return PostFormToServer(SERVER_UPDATE, "/webservice/getMyMessageList.aspx", body, programFolder);
}
