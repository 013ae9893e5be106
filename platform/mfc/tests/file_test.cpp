// CFile, CStdioFile and CFileFind on real files in a folder of the test's own.
#include <afx.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Runs the file classes on real files and checks the bytes on disk through plain Win32 calls, so
// that the classes do not vouch for themselves. SetUp makes a new folder for the test and keeps
// its path in m_dir; Path, WriteBytes and ReadBytes work inside it. TearDown removes the folder
// with all its contents. It runs after the test body's local objects are destroyed, so files still
// open at the end of a test are closed by then.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wine reuses small process ids and a crashed run leaves its folders behind: only a
    // folder this test creates itself is known to be empty.
    static LONG counter = 0;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // GetTempPathA returns a path that ends in a backslash, so none is added here. The counter
      // rises on each attempt, so a retry tries another name.
      m_dir.Format("%smfcfile_%lu_%lu_%ld_%s", tmp, GetCurrentProcessId(), GetTickCount(),
                   InterlockedIncrement(&counter),
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // CreateDirectoryA fails if the folder exists, which makes success proof that this call
      // created it.
      if (CreateDirectoryA(m_dir, NULL)) break;
    }
  }
  void TearDown() override { RemoveTree(m_dir); }

  CString Path(const char* name) const { return m_dir + "\\" + name; }

  void WriteBytes(const char* name, const std::string& bytes) const {
    HANDLE h = CreateFileA(Path(name), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
  }
  std::string ReadBytes(const char* name) const {
    std::string out;
    HANDLE h = CreateFileA(Path(name), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // A marker instead of an empty string, so that a file that cannot be opened differs from an
    // empty one.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[4096];
    // At the end of the file ReadFile succeeds with zero bytes, so the loop has to test both its
    // result and got.
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
  }
  static void RemoveTree(const CString& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(dir + "\\*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        CString name = fd.cFileName;
        // Following these two entries would recurse without end. In a do loop, continue goes on to
        // the condition, so FindNextFileA still runs.
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + "\\" + name);
        else DeleteFileA(dir + "\\" + name);
      } while (FindNextFileA(h, &fd));
      // The search handle keeps the folder in use, so it is closed before RemoveDirectoryA, which
      // removes only an empty folder.
      FindClose(h);
    }
    RemoveDirectoryA(dir);
  }

  CString m_dir;
};

// This form of ReadString drops the line end. Its result, not the text, ends the loop, so empty
// lines are kept.
std::vector<std::string> ReadAllLines(CStdioFile& f) {
  std::vector<std::string> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line.GetString());
  return lines;
}

TEST_F(FileTest, StdioReadStringSplitsCrLfAndLfLines) {
  struct Case {
    const char* name;
    std::string bytes;
    UINT type;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "first\r\nsecond\r\n", CFile::typeText, {"first", "second"}},
      {"LF", "first\nsecond\n", CFile::typeText, {"first", "second"}},
      {"last line without a line end", "a\r\nb", CFile::typeText, {"a", "b"}},
      {"empty lines kept", "a\r\n\r\n\nb\r\n", CFile::typeText, {"a", "", "", "b"}},
      {"mixed line ends", "a\r\nb\nc\r\n", CFile::typeText, {"a", "b", "c"}},
      {"lone CR is text", "a\rb\r\n", CFile::typeText, {"a\rb"}},
      {"empty file", "", CFile::typeText, {}},
      {"GBK with 0x5C trail bytes", "驱动\\誠\r\n誠\r\n", CFile::typeText, {"驱动\\誠", "誠"}},
      {"line longer than any buffer", std::string(3000, 'x') + "\r\ny", CFile::typeText, {std::string(3000, 'x'), "y"}},
      {"binary mode keeps CR", "a\r\nb\n", CFile::typeBinary, {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    WriteBytes("lines.txt", c.bytes);
    CStdioFile f;
    ASSERT_TRUE(f.Open(Path("lines.txt"), CFile::modeRead | c.type)) << c.name;
    EXPECT_EQ(ReadAllLines(f), c.lines) << c.name;
    // WriteBytes opens the same file without sharing for the next case, which would fail while f
    // still had it open.
    f.Close();
  }
}

TEST_F(FileTest, StdioReadStringIntoBufferKeepsLineEnd) {
  WriteBytes("buf.txt", "abc\r\ndefghij\r\n");
  CStdioFile f(Path("buf.txt"), CFile::modeRead);
  // The size includes the terminating zero, so one call yields at most five characters. "defghij"
  // and its line end therefore arrive as "defgh" and "ij\n", and only the last piece carries the
  // line end.
  char buf[6];
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "abc\n");
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "defgh");
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "ij\n");
  EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);
}

TEST_F(FileTest, StdioWriteStringTranslatesLineEndsInTextModeOnly) {
  {
    // The inner scope destroys f, which flushes and closes the file before ReadBytes looks at it.
    CStdioFile f(Path("text.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("一\n");
    f.WriteString("two\n");
  }
  EXPECT_EQ(ReadBytes("text.txt"), "一\r\ntwo\r\n");
  {
    CStdioFile f(Path("bin.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    f.WriteString("one\n");
  }
  EXPECT_EQ(ReadBytes("bin.txt"), "one\n");
  // Appending to an existing log keeps what was there.
  {
    CStdioFile f;
    // modeNoTruncate keeps modeCreate from emptying an existing file. The position still starts at
    // 0, so without SeekToEnd the new line would overwrite the first bytes.
    ASSERT_TRUE(f.Open(Path("text.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    f.SeekToEnd();
    f.WriteString("three\n");
    f.Close();
  }
  EXPECT_EQ(ReadBytes("text.txt"), "一\r\ntwo\r\nthree\r\n");
  CStdioFile r(Path("text.txt"), CFile::modeRead);
  // The length counts bytes on disk, CRs included: 2 + 2 for the first line, 3 + 2 for the second
  // and 5 + 2 for the third.
  EXPECT_EQ(r.GetLength(), 16u);
}

TEST_F(FileTest, OpenFailuresAreReported) {
  CStdioFile f;
  CFileException error;
  // Given an error object, Open fills it in and returns FALSE instead of throwing.
  EXPECT_FALSE(f.Open(Path("missing.txt"), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(error.m_strFileName, Path("missing.txt"));
  char text[512];
  EXPECT_TRUE(error.GetErrorMessage(text, sizeof text));
  EXPECT_NE(strstr(text, "missing.txt"), nullptr) << text;

  CFile plain;
  // modeCreate creates the file but not the folders on the way to it.
  EXPECT_FALSE(plain.Open(Path("no\\such\\dir\\x.bin"), CFile::modeCreate | CFile::modeWrite));

  bool thrown = false;
  try {
    // A constructor has no result to return, so this form reports the failure by throwing.
    CFile g(Path("missing.bin"), CFile::modeRead);
  } catch (CFileException* e) {
    thrown = true;
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
  EXPECT_TRUE(thrown);

  bool caught = false;
  TRY {
    CFile::Remove(Path("missing.bin"));
  }
  CATCH(CFileException, e) {
    caught = e->m_cause == CFileException::fileNotFound;
    e->Delete();  // left to the end of the block: no double free
  }
  END_CATCH
  EXPECT_TRUE(caught);

  // A handler that throws on keeps the object alive for the outer one.
  CString outerName;
  try {
    TRY {
      CFile::Rename(Path("missing.bin"), Path("other.bin"));
    }
    CATCH(CFileException, e) {
      (void)e;
      THROW_LAST();
    }
    END_CATCH
  } catch (CFileException* e) {
    // The name is copied out first, because Delete frees the exception that holds it.
    outerName = e->m_strFileName;
    e->Delete();
  }
  EXPECT_STREQ(outerName, Path("missing.bin"));
}

TEST_F(FileTest, BinaryFileReadWriteSeekAndLength) {
  CFile f;
  ASSERT_TRUE(f.Open(Path("data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite));
  f.Write("0123456789", 10);
  EXPECT_EQ(f.GetLength(), 10u);
  // Four back from the end of ten bytes is position 6, and Seek returns the new position.
  EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
  char buf[8] = {0};
  // Only four bytes remain, and a short read is no error. The zeros that buf started with end the
  // string after them.
  EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "6789");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  f.SetLength(3);
  EXPECT_EQ(f.GetLength(), 3u);
  f.SeekToBegin();
  EXPECT_EQ(f.GetPosition(), 0u);
  EXPECT_STREQ(f.GetFileName(), "data.bin");
  EXPECT_STREQ(f.GetFileTitle(), "data");
  // ReadBytes shares the file for reading only, so it could not open it while this writing handle
  // exists.
  f.Close();
  EXPECT_EQ(ReadBytes("data.bin"), "012");
  EXPECT_EQ((HANDLE)f, CFile::hFileNull);
}

TEST_F(FileTest, FileFindListsEveryMatchAndMarksTheLast) {
  WriteBytes("a.txt", "1");
  WriteBytes("誠.txt", "22");
  WriteBytes("c.log", "333");
  CreateDirectoryA(Path("sub"), NULL);

  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(m_dir + "\\*.*"));
  std::set<std::string> files, dirs;
  int lastCount = 0;
  BOOL more = TRUE;
  while (more) {
    // FindNextFile loads a match and returns FALSE when that match is the last one. The loop must
    // therefore handle the entry before it tests more, or the last file would be missed.
    more = finder.FindNextFile();
    if (!more) ++lastCount;
    if (finder.IsDots()) continue;
    if (finder.IsDirectory()) {
      dirs.insert(finder.GetFileName().GetString());
    } else {
      files.insert(finder.GetFileName().GetString());
      EXPECT_STREQ(finder.GetFilePath(), Path(finder.GetFileName()));
      if (finder.GetFileName() == "誠.txt") {
        EXPECT_EQ(finder.GetLength(), 2u);
        EXPECT_STREQ(finder.GetFileTitle(), "誠");
      }
    }
  }
  EXPECT_EQ(lastCount, 1);
  EXPECT_EQ(files, (std::set<std::string>{"a.txt", "誠.txt", "c.log"}));
  EXPECT_EQ(dirs, (std::set<std::string>{"sub"}));
  EXPECT_FALSE(finder.FindNextFile()) << "nothing after the last match";

  ASSERT_TRUE(finder.FindFile(m_dir + "\\*.log"));
  // FindFile only starts the search. This call is needed before the name can be read, and with a
  // single match it returns FALSE at once.
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_STREQ(finder.GetFileName(), "c.log");
  EXPECT_STREQ(finder.GetRoot(), m_dir + "\\");

  EXPECT_FALSE(finder.FindFile(m_dir + "\\*.none"));
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_STREQ(finder.GetFileName(), "");
}

}  // namespace
