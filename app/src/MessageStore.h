// The message centre's data: the server's message records, the store "Messages.xml" beside the
// program, the rows of the centre's list and what a poll asks of the update server. Windows
// stay out of here, so the main window and the centre's dialog only draw what this decides.
#pragma once

#include <afxwin.h>

#include <vector>

// One message as the server sends it: "id@@@title@@@content@@@url@@@datetime@@@".
struct MessageRecord {
  int id;
  CString title, content, url, datetime;
  MessageRecord() : id(0) {}
};

// Fields are taken only when "@@@" follows them; text after the last one and fields after the
// fifth are ignored; the identifier is the decimal prefix of the first field (0 when none).
MessageRecord ParseMessageReply(const CString& reply);

// "Messages.xml": root "data", one "item" per message, oldest first, with the attributes id,
// read ("1" unread), url, content, datetime and the title as its text. Saved after every change.
class CMessageStore {
 public:
  explicit CMessageStore(const CString& path) : m_strPath(path) {}
  const CString& Path() const { return m_strPath; }

  // Every stored message in file order, with its read flag; FALSE when the file cannot be read
  // (missing, too large, too deep, not XML or without a root).
  BOOL Load(std::vector<MessageRecord>& messages, std::vector<int>& readFlags) const;
  // TRUE when an item with this identifier is stored.
  BOOL Contains(int id) const;
  // Appends an item; a file that cannot be read is started anew. FALSE when it cannot be saved.
  BOOL Append(const MessageRecord& message, int readFlag);
  // The first item with this identifier gets the flag; FALSE when none matched.
  BOOL SetRead(int id, int readFlag);
  // Removes the first item with this identifier; FALSE when none matched.
  BOOL Remove(int id);

 private:
  CString m_strPath;
};

// A row of the centre's list.
struct MSGITEM {
  CString url, title, content;
  int id;
  WORD read;  // non-zero: not yet read
  CString datetime;
  CString dateLabel;  // "今天", "昨天", "前天" or empty (the date-time is shown then)
};

// The day word of a date-time "year-month-day[ time]" seen at the local time now: "今天" for
// today's date, else by whole days since 00:00:01 of that date (truncated toward zero): at most
// one (a later date too) "昨天", two "前天", more or an invalid date none.
CString MessageDateLabel(const CString& datetime, const SYSTEMTIME& now);

// Opening a message's address; tests give their own, the real one asks the shell.
class IMessageShell {
 public:
  virtual ~IMessageShell() {}
  virtual void Open(const CString& url) = 0;
};
IMessageShell& MessageShell();
IMessageShell* SetMessageShell(IMessageShell* shell);  // NULL puts the real one back

// Addresses come from the server over plain HTTP: only web addresses are handed to the shell,
// never a program, a file or another protocol's handler.
bool IsWebAddress(const CString& url);
// Opens the address when it is a web address; TRUE when it was opened.
BOOL OpenMessageAddress(const CString& url);

// The rows of the message centre, newest first, over the store.
class CMessageList {
 public:
  explicit CMessageList(const CString& storePath) : m_store(storePath) {}
  CMessageStore& Store() { return m_store; }
  const std::vector<MSGITEM>& Rows() const { return m_rows; }

  // The rows of the stored messages (the newest on top).
  void LoadStored();
  // A row with the same identifier and read flag gets the address and content; otherwise a
  // new row goes on top. The row's index.
  int InsertRow(const MessageRecord& message, WORD read);
  // A poll's reply: a message with an address that is not stored yet is stored, put on top
  // unread and TRUE is answered (announce it with a notice); anything else changes nothing.
  BOOL TakeReply(const CString& reply, MessageRecord& message);
  // Marks the row read (row and file) and opens its address when it is a web address.
  void OpenRow(int row);
  // Deletes the row and the first stored item with its identifier.
  void DeleteRow(int row);
  int UnreadCount() const;
  void UpdateDateLabels(const SYSTEMTIME& now);

 private:
  CMessageStore m_store;
  std::vector<MSGITEM> m_rows;
};

// The body of the message-list request; userName is empty when nobody is logged in.
CString MessageListRequestBody(const CString& userName, int maxId, const CString& machineSn,
                               DWORD hardDiskId);
// [MSG] info of "Server.ini" in the program folder (0 when absent).
int MessageMaxId(const CString& programFolder);
// The volume serial number of "C:\" (0 when it cannot be read).
DWORD SystemDiskSerial();
// Posts the request to the update server's message list; the reply, or empty.
CString RequestMessageList(const CString& programFolder, const CString& userName,
                           const CString& machineSn);
