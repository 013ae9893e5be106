// CString and CStringW: multibyte-aware searching, case, trimming and replacing on code page
// 936 text, formatting, buffers, conversions and string resources.
#include <afx.h>
#include <gtest/gtest.h>

#include "string_test_res.h"

namespace {

// 誠 is D5 5C in code page 936: its trail byte is the backslash. 癮 is B0 61: its trail byte is 'a'.
const char kBackslashTrail[] = "誠";
const char kLetterTrail[] = "癮";

// Guards the rest of the file: the literals must be stored as code page 936, two bytes a
// character. As UTF-8, 誠 would take three bytes and the cases below would no longer meet a trail
// byte.
TEST(CStringGbk, FixtureCharactersHaveTheTrickyTrailBytes) {
  ASSERT_EQ(strlen(kBackslashTrail), 2u);
  EXPECT_EQ((unsigned char)kBackslashTrail[1], 0x5C);
  ASSERT_EQ(strlen(kLetterTrail), 2u);
  EXPECT_EQ((unsigned char)kLetterTrail[1], 'a');
}

// One text searched from both ends; start applies to Find alone, and -1 stands for not found.
struct FindCase {
  const char* name;
  const char* text;
  char ch;
  int start;
  int find;
  int reverseFind;
};

// Results are byte offsets. In "C:\\驱动\\誠" the backslashes are at 2 and 7 and 誠 takes 8 and 9, so
// ReverseFind must give 7 and not 9, where the trail byte 5C is.
TEST(CStringGbk, FindAndReverseFindSkipTrailBytes) {
  const FindCase cases[] = {
      {"path whose last name ends in a 0x5C trail byte", "C:\\驱动\\誠", '\\', 0, 2, 7},
      {"only backslash is a trail byte", "誠", '\\', 0, -1, -1},
      {"trail byte 'a' is not the letter", "癮a", 'a', 0, 2, 2},
      {"ascii search with start", "a\\b\\c", '\\', 2, 3, 3},
      {"start past the end", "abc", 'a', 9, -1, 0},
      {"negative start counts as 0", "abc", 'a', -5, 0, 0},
      {"empty text", "", 'x', 0, -1, -1},
  };
  for (const FindCase& c : cases) {
    CString s(c.text);
    EXPECT_EQ(s.Find(c.ch, c.start), c.find) << c.name;
    EXPECT_EQ(s.ReverseFind(c.ch), c.reverseFind) << c.name;
  }
}

TEST(CStringGbk, FindSubstringOnlyAtCharacterBoundaries) {
  // "\x5C\xB0" occurs in 誠癮 across the two characters, not as a character sequence.
  CString s("誠癮\\x");
  // The bytes are D5 5C B0 61 5C 78: the 5C at 1 belongs to 誠, and the real backslash is at 4.
  EXPECT_EQ(s.Find("\\"), 4);
  EXPECT_EQ(s.Find("癮"), 2);
  // 61 5C does occur at offset 3, but that 61 is the second half of 癮, so no match may begin
  // there.
  EXPECT_EQ(s.Find("a\\"), -1);
  EXPECT_EQ(s.Find("x", 5), 5);
  EXPECT_EQ(s.Find("x", 6), -1);
  // An empty search text is found right where the search starts.
  EXPECT_EQ(s.Find("", 1), 1);
  EXPECT_EQ(s.FindOneOf("x\\"), 4);
}

TEST(CStringGbk, PathSplitAtLastBackslash) {
  CString path("D:\\驱动程序\\誠\\setup.exe");
  CString dir = path.Left(path.ReverseFind('\\'));
  EXPECT_STREQ(dir, "D:\\驱动程序\\誠");
  // dir ends in 誠, whose trail byte is 5C. The cut must fall at offset 11, the real backslash; a
  // search by bytes would stop at 13 and leave half a character behind.
  CString parent = dir.Left(dir.ReverseFind('\\'));
  EXPECT_STREQ(parent, "D:\\驱动程序");
}

// A letter value in a trail byte is not a letter. Raising the 61 in 癮 to 41 would turn it into
// another character, 癈.
TEST(CStringGbk, CaseMappingLeavesDoubleByteCharactersAlone) {
  struct Case {
    const char* in;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"abc癮xyz", "ABC癮XYZ", "abc癮xyz"},
      {"驱动Driver", "驱动DRIVER", "驱动driver"},
      {"丄Z", "丄Z", "丄z"},  // 丄 is 81 41: trail byte 'A'
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Two copies, because MakeUpper and MakeLower change the string in place.
    CString up(c.in), low(c.in);
    EXPECT_STREQ(up.MakeUpper(), c.upper) << c.in;
    EXPECT_STREQ(low.MakeLower(), c.lower) << c.in;
  }
}

// Set members are compared as whole characters. With the set "\\", TrimRight leaves "\\誠" alone
// although its last byte is 5C, while TrimLeft takes the real backslash at the front.
TEST(CStringGbk, TrimWithCharacterSets) {
  struct Case {
    const char* name;
    const char* in;
    const char* set;  // nullptr: white space
    const char* both;
    const char* left;
    const char* right;
  } cases[] = {
      {"white space", " \t\r\n驱动 \r\n", nullptr, "驱动", "驱动 \r\n", " \t\r\n驱动"},
      {"set of ascii", "--=x=--", "-=", "x", "x=--", "--=x"},
      {"trail byte equal to a set member stays", "\\誠", "\\", "誠", "誠", "\\誠"},
      {"double-byte character in the set", "【驱动】", "【】", "驱动", "驱动】", "【驱动"},
      {"everything trimmed", "   ", nullptr, "", "", ""},
      {"nothing to trim", "abc", "x", "abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    CString both(c.in), left(c.in), right(c.in);
    // A null set selects the overloads without an argument, which trim white space.
    if (c.set) {
      both.Trim(c.set);
      left.TrimLeft(c.set);
      right.TrimRight(c.set);
    } else {
      both.Trim();
      left.TrimLeft();
      right.TrimRight();
    }
    EXPECT_STREQ(both, c.both) << c.name;
    EXPECT_STREQ(left, c.left) << c.name;
    EXPECT_STREQ(right, c.right) << c.name;
  }
  CString quoted("\"value\"");
  EXPECT_STREQ(quoted.Trim('"'), "value");
}

TEST(CStringGbk, ReplaceAndRemoveDoNotSplitCharacters) {
  CString a("誠\\誠");
  // The byte 5C stands in this text three times, but only the middle one is a backslash, so the
  // count is 1.
  EXPECT_EQ(a.Replace('\\', '/'), 1);
  EXPECT_STREQ(a, "誠/誠");

  CString b("癮a癮a");
  EXPECT_EQ(b.Replace("a", "b"), 2);
  EXPECT_STREQ(b, "癮b癮b");

  CString c("誠\\誠\\");
  EXPECT_EQ(c.Remove('\\'), 2);
  EXPECT_STREQ(c, "誠誠");

  CString d("驱动 驱动");
  // Each match grows from 4 to 6 bytes, so the text goes from 9 to 13 bytes and later matches
  // move.
  EXPECT_EQ(d.Replace("驱动", "driver"), 2);
  EXPECT_STREQ(d, "driver driver");
  EXPECT_EQ(d.Replace("none", "x"), 0);
  // An empty search text matches nothing here, so there is no endless replacing.
  EXPECT_EQ(d.Replace("", "x"), 0);
  EXPECT_EQ(d.Replace("driver", ""), 2);
  EXPECT_STREQ(d, " ");
}

// Turning the bytes round would put trail bytes before lead bytes, so the order is reversed by
// character.
TEST(CStringGbk, ReverseKeepsDoubleByteCharactersWhole) {
  CString s("ab驱动");
  EXPECT_STREQ(s.MakeReverse(), "动驱ba");
}

// Out-of-range arguments are clamped: a negative count gives "", a count past the end gives what
// is there, and a negative start of Mid counts as 0.
TEST(CString, LeftMidRightClampToTheText) {
  const CString s("abcdef");
  EXPECT_STREQ(s.Left(2), "ab");
  EXPECT_STREQ(s.Left(99), "abcdef");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Right(2), "ef");
  EXPECT_STREQ(s.Right(99), "abcdef");
  EXPECT_STREQ(s.Mid(2), "cdef");
  EXPECT_STREQ(s.Mid(2, 2), "cd");
  EXPECT_STREQ(s.Mid(4, 99), "ef");
  EXPECT_STREQ(s.Mid(99), "");
  EXPECT_STREQ(s.Mid(-3, 2), "ab");
}

TEST(CString, FormatUsesTheRuntimePrintfForms) {
  struct Case {
    const char* expect;
    // Filled by a lambda run on the spot, because Format needs an existing string to write to.
    CString got;
  } cases[] = {
      {"3.14", [] { CString s; s.Format("%.2lf", 3.14159); return s; }()},
      {"0a|ff", [] { CString s; s.Format("%02x|%02x", 10, 255); return s; }()},
      {"驱动:7", [] { CString s; s.Format("%s:%d", "驱动", 7); return s; }()},
      {"12345678901", [] { CString s; s.Format("%I64d", 12345678901LL); return s; }()},
      {"wide abc", [] { CString s; s.Format("wide %S", L"abc"); return s; }()},
      {"", [] { CString s("x"); s.Format("%s", ""); return s; }()},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.expect);

  CString big;
  // 3000 + 1 + 3 = 3004 characters must arrive uncut. The temporary CString lives to the end of
  // the statement, so its pointer holds for the whole call.
  big.Format("%s|%s", CString('x', 3000).GetString(), "end");
  EXPECT_EQ(big.GetLength(), 3004);
  EXPECT_STREQ(big.Right(4), "|end");

  CString self("abc");
  // The argument points into the string being written, so the old text must be read before it is
  // replaced.
  self.Format("[%s]", (LPCTSTR)self);
  EXPECT_STREQ(self, "[abc]");

  CString more("n=");
  more.AppendFormat("%d", 5);
  EXPECT_STREQ(more, "n=5");
}

TEST(CString, ComparisonsAndConcatenation) {
  CString a("abc"), b("ABC");
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != b);
  EXPECT_GT(a.Compare(b), 0);
  EXPECT_EQ(a.CompareNoCase(b), 0);
  EXPECT_LT(a.CompareNoCase("abd"), 0);
  EXPECT_GT(a.CompareNoCase("ab"), 0);
  // Folding single bytes would turn B0 61 into B0 41 and make these two characters equal.
  EXPECT_NE(CString("癮").CompareNoCase("癈"), 0) << "0x61 and 0x41 trail bytes differ";
  EXPECT_EQ(CString("驱动A").CompareNoCase("驱动a"), 0);
  EXPECT_TRUE(CString("a") < CString("b"));
  // Code-page order: a lead byte sorts after ASCII.
  EXPECT_LT(CString("z").Compare("驱"), 0);

  CString s = a + "-" + b + '!';
  EXPECT_STREQ(s, "abc-ABC!");
  // Source and target are the same buffer, which has to grow without losing the text still to be
  // copied.
  s += s;
  EXPECT_STREQ(s, "abc-ABC!abc-ABC!");
  s = s.Mid(4);  // a part of itself
  EXPECT_STREQ(s, "ABC!abc-ABC!");
  // Offset 8 of "ABC!abc-ABC!" is the final "ABC!". The pointer lies in the old buffer, so growing
  // must not free that before the copy.
  s.Append(s.GetString() + 8);  // appending a part of itself while growing
  EXPECT_STREQ(s, "ABC!abc-ABC!ABC!");
  EXPECT_STREQ('x' + CString("y"), "xy");
  EXPECT_EQ(s[1], 'B');
  EXPECT_EQ(s[(size_t)2], 'C');
  EXPECT_EQ(s.GetAt(999), 0);
}

// A null pointer counts as an empty text in the constructor, in assignment and in Compare.
TEST(CString, EmptyAndNullInputs) {
  CString s((const char*)nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(s, "");
  s = "x";
  s.Empty();
  EXPECT_EQ(s.GetLength(), 0);
  s = (const char*)nullptr;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.Compare(nullptr), 0);
  CString moved("abc");
  // The cast does what std::move would do; the source must be left empty.
  CString to(static_cast<CString&&>(moved));
  EXPECT_STREQ(to, "abc");
  EXPECT_STREQ(moved, "");
}

TEST(CString, BufferRoundTrip) {
  CString s;
  char* p = s.GetBuffer(MAX_PATH);
  ASSERT_GT(::GetWindowsDirectoryA(p, MAX_PATH), 0u);
  s.ReleaseBuffer();
  EXPECT_GT(s.GetLength(), 2);
  EXPECT_EQ(s[1], ':');

  CString t("abcdef");
  // ReleaseBuffer without a count measures up to the first zero, so a zero written at offset 2
  // leaves "ab".
  t.GetBuffer(0)[2] = 0;
  t.ReleaseBuffer();
  EXPECT_STREQ(t, "ab");

  CString u("abcdef");
  memcpy(u.GetBuffer(10), "xyz", 3);
  // memcpy wrote no terminator, so the count is needed: measured by its zero, the text would be
  // "xyzdef".
  u.ReleaseBuffer(3);
  EXPECT_STREQ(u, "xyz");

  CString v;
  // The length is fixed at 4 beforehand, so no ReleaseBuffer has to follow.
  memcpy(v.GetBufferSetLength(4), "1234", 4);
  EXPECT_EQ(v.GetLength(), 4);
  EXPECT_STREQ(v, "1234");
}

TEST(CString, InsertDeleteTokenize) {
  CString s("ac");
  s.Insert(1, 'b');
  // A position past the end appends, and a count past the end, as in Delete(1, 99) below, stops at
  // the end.
  s.Insert(99, "驱动");
  EXPECT_STREQ(s, "abc驱动");
  s.Delete(0, 2);
  EXPECT_STREQ(s, "c驱动");
  s.Delete(1, 99);
  EXPECT_STREQ(s, "c");

  CString list("a;;b; 驱动;");
  int pos = 0;
  CString parts;
  // Tokenize moves pos behind each token and makes it negative when none is left, which ends the
  // loop. Empty pieces are skipped and blanks are kept, so the list gives three tokens.
  for (CString t = list.Tokenize(";", pos); pos >= 0; t = list.Tokenize(";", pos)) parts += "[" + t + "]";
  EXPECT_STREQ(parts, "[a][b][ 驱动]");
  EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
  EXPECT_STREQ(CString("abc;def").SpanExcluding(";"), "abc");
}

TEST(CStringW, ConvertsThroughTheAnsiCodePage) {
  CStringW w("驱动");
  // Four bytes in code page 936 become two UTF-16 units, and the way back restores the four bytes.
  ASSERT_EQ(w.GetLength(), 2);
  EXPECT_EQ(w[0], 0x9A71);
  EXPECT_EQ(w[1], 0x52A8);
  CString back(w);
  EXPECT_STREQ(back, "驱动");
  CString fromWide = L"\x8AA0";  // 誠
  EXPECT_STREQ(fromWide, kBackslashTrail);

  CStringW f;
  f.Format(L"%s=%d", L"\x4E2D", 3);
  EXPECT_STREQ(f, L"\x4E2D=3");
  EXPECT_EQ(f.Find(L'='), 1);
  f.MakeUpper();
  EXPECT_EQ(CStringW(L"Ab").CompareNoCase(L"aB"), 0);

  // The caller owns the BSTR and frees it with SysFreeString. Its length counts wide characters: 3
  // for the five bytes of the source.
  BSTR b = CString("驱动x").AllocSysString();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[0], 0x9A71);
  SysFreeString(b);
}

TEST(CString, LoadStringReadsTheStringTable) {
  HINSTANCE self = GetModuleHandleA(NULL);
  CString s;
  ASSERT_TRUE(s.LoadString(self, IDS_TEST_CHINESE));
  EXPECT_STREQ(s, "驱动管理");
  CStringW w;
  ASSERT_TRUE(w.LoadString(self, IDS_TEST_CHINESE));
  EXPECT_STREQ(w, L"\x9A71\x52A8\x7BA1\x7406");
  ASSERT_TRUE(s.LoadString(self, IDS_TEST_LONG));
  EXPECT_EQ(s.GetLength(), 600);
  CString missing("keep");
  // A missing id returns FALSE and leaves the old text in place.
  EXPECT_FALSE(missing.LoadString(self, 4242));
  EXPECT_STREQ(missing, "keep");
  // Without a module: the current resource module, which is the program by default.
  CString current;
  ASSERT_TRUE(current.LoadString(IDS_TEST_CHINESE));
  EXPECT_STREQ(current, "驱动管理");
  EXPECT_FALSE(missing.LoadString(4242));
  CString formatted;
  // This overload takes its format text from the string table and returns the resulting length.
  EXPECT_EQ(formatted.Format(IDS_TEST_LONG), 600);
}

}  // namespace
