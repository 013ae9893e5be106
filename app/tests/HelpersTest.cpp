// The shared helpers: text conversions and the URL encoder, XML getters, PNG loading with
// premultiplied alpha, the form POST against the server stand-in, the hidden process runner.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <StandIn.h>

#include "AppTestSupport.h"
#include "SharedHelpers.h"
#include "helpers_test_res.h"

using app_test::ReadBytes;
using app_test::ResourceBytes;
using app_test::TempFolder;
using app_test::WriteBytes;

namespace {

TEST(TextTest, UrlEncodeUtf8KeepsLettersAndDigitsAndUpperCasesTheWhole) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"ab c", L"AB%20C"},      {L"\t", L"%09"},
      {L"\u00e9", L"%C3%A9"},    {L"", L""},
      {L"AZaz09", L"AZAZ09"},    {L"-_.~&=+%", L"%2D%5F%2E%7E%26%3D%2B%25"},
      {L"\u4e2d\u6587", L"%E4%B8%AD%E6%96%87"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CStringW(c.out), UrlEncodeUtf8(c.in)) << CString(CStringW(c.out));
}

TEST(TextTest, ConversionsBetweenTheCodePages) {
  const char gbk[] = "\xd6\xd0\xce\xc4";              // 中文 in code page 936
  const char utf8[] = "\xe4\xb8\xad\xe6\x96\x87";    // 中文 in UTF-8
  EXPECT_EQ(CStringW(L"\u4e2d\u6587"), AnsiToWide(gbk));
  EXPECT_EQ(CString(utf8), WideToUtf8(L"\u4e2d\u6587"));
  EXPECT_EQ(CString(gbk), WideToOem(L"\u4e2d\u6587"));  // the OEM page is 936 here too
  EXPECT_TRUE(WideToUtf8(L"").IsEmpty());

  // The input has blanks in front and a line end behind, so one call shows both the trimming and
  // the conversion. The output starts as "old" to show that it is replaced, not appended to.
  CString input = CString("  ") + utf8 + " \r\n", output = "old";
  Utf8ToAnsi(input, output);
  EXPECT_EQ(CString(gbk), output);
  EXPECT_EQ(CString(utf8), input);  // the caller's text is trimmed in place

  // An empty input leaves the output as it was, so a caller cannot read an unchanged output as the
  // conversion of its text.
  CString empty, kept = "kept";
  Utf8ToAnsi(empty, kept);
  EXPECT_EQ(CString("kept"), kept);

  EXPECT_TRUE(TextDiffers("a", "A"));
  EXPECT_FALSE(TextDiffers("same", "same"));
}

TEST(XmlTest, NodeTextAndAttributeOnlyForElements) {
  // The nodes below point into this document, which has to outlive them.
  TiXmlDocument doc;
  doc.Parse("<r><a v=\"1\">text</a><!--note--><b><c/></b><e v=\"\"/></r>");
  ASSERT_FALSE(doc.Error());
  TiXmlElement* root = doc.RootElement();
  TiXmlNode* a = root->FirstChild("a");
  // The comment node is reached as the sibling that follows <a>, since it has no element name to
  // search for.
  TiXmlNode* comment = a->NextSibling();
  struct Case {
    const char* name;
    const TiXmlNode* node;
    BOOL hasText;
    const char* text;
    BOOL hasValue;
    const char* value;
  } cases[] = {
      {"element with text", a, TRUE, "text", TRUE, "1"},
      {"comment", comment, FALSE, "", FALSE, ""},
      {"null node", NULL, FALSE, "", FALSE, ""},
      {"element child first", root->FirstChild("b"), FALSE, "", FALSE, ""},
      {"empty attribute", root->FirstChild("e"), FALSE, "", FALSE, ""},
  };
  for (const Case& c : cases) {
    // Both strings start as "old" in each round. The rows that expect FALSE also expect "", which
    // shows that the getters empty their output even when they find nothing, and for a null node
    // too. An attribute that is present but empty, as in <e v="">, counts as not found.
    CString text = "old", value = "old";
    EXPECT_EQ(c.hasText, GetNodeText(c.node, text)) << c.name;
    EXPECT_EQ(CString(c.text), text) << c.name;
    EXPECT_EQ(c.hasValue, GetNodeAttribute(c.node, "v", value)) << c.name;
    EXPECT_EQ(CString(c.value), value) << c.name;
  }
}

// Blue, green, red, alpha of the loaded image's pixel.
struct Bgra {
  // The order follows the bytes of a pixel in memory, which lets PixelOf fill the struct straight
  // from p[0] onwards.
  int b, g, r, a;
};
Bgra PixelOf(CImage& image, int x, int y) {
  const BYTE* p = (const BYTE*)image.GetPixelAddress(x, y);
  // A 24-bit pixel has just three bytes, so p[3] would belong to the next pixel or to the row's
  // padding. Such a pixel is reported as opaque instead.
  return {p[0], p[1], p[2], image.GetBPP() == 32 ? p[3] : 255};
}

// Compares six pixels, three columns by two rows, with the colours the fixtures were drawn with.
// The name in how goes into the failure text, because the same check runs for several images.
void ExpectFixtureColours(CImage& image, bool premultiplied, const char* how) {
  // (200,100,50) at alpha 255, 128, 0; (255,255,255) at 64, (10,20,30) at 255, magenta at 1.
  struct Px {
    int x, y, r, g, b, a;
  } px[] = {{0, 0, 200, 100, 50, 255}, {1, 0, 200, 100, 50, 128}, {2, 0, 200, 100, 50, 0},
            {0, 1, 255, 255, 255, 64}, {1, 1, 10, 20, 30, 255},   {2, 1, 255, 0, 255, 1}};
  for (const Px& p : px) {
    Bgra got = PixelOf(image, p.x, p.y);
    // With premultiplied alpha the expected colour is scaled and cut to a whole number: 200 at
    // alpha 128 is 25600 / 255 = 100, and white at alpha 64 is 64. At alpha 0 all three colours
    // become 0, and magenta at alpha 1 keeps 1, 0, 1. Without it a is 255, and the division gives
    // the colour back unchanged.
    int a = premultiplied ? p.a : 255;
    EXPECT_EQ(got.r, p.r * a / 255) << how << " x " << p.x << " y " << p.y;
    EXPECT_EQ(got.g, p.g * a / 255) << how << " x " << p.x << " y " << p.y;
    EXPECT_EQ(got.b, p.b * a / 255) << how << " x " << p.x << " y " << p.y;
    // The table holds the alpha of the 32-bit picture, while PixelOf answers 255 for a 24-bit one,
    // so the two can be compared just in the 32-bit case.
    if (premultiplied) {
      EXPECT_EQ(got.a, p.a) << how;
    }
  }
}

TEST(PngTest, ColoursOf32BitImagesArePremultipliedAndOthersLeftAsTheyAre) {
  CString folder = TempFolder("png");
  // The files are written from the same resources that the resource loader reads, so both loaders
  // get identical bytes and must give identical pixels.
  WriteBytes(folder + "rgb.png", ResourceBytes(IDR_RGB_PNG, "PNG"));
  WriteBytes(folder + "rgba.png", ResourceBytes(IDR_RGBA_PNG, "PNG"));
  struct Case {
    const char* name;
    UINT id;
    const char* file;
    int bpp;
  } cases[] = {{"24-bit", IDR_RGB_PNG, "rgb.png", 24}, {"32-bit", IDR_RGBA_PNG, "rgba.png", 32}};
  for (const Case& c : cases) {
    CImage fromResource, fromFile;
    ASSERT_TRUE(LoadPngResource(&fromResource, c.id, "PNG")) << c.name;
    ASSERT_TRUE(LoadPngFile(folder + c.file, fromFile)) << c.name;
    for (CImage* image : {&fromResource, &fromFile}) {
      ASSERT_EQ(image->GetWidth(), 3) << c.name;
      ASSERT_EQ(image->GetBPP(), c.bpp) << c.name;
      // The depth decides what is expected: 32-bit colours are multiplied by their alpha, 24-bit
      // colours stay as stored.
      ExpectFixtureColours(*image, c.bpp == 32, c.name);
    }
  }
}

TEST(PngTest, MissingOrBrokenPicturesAreRefused) {
  CString folder = TempFolder("badpng");
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes. A cut at 40 therefore leaves the
  // size and format readable but no pixel data, a different failure from the text file, which is
  // no PNG from its first byte.
  WriteBytes(folder + "cut.png", ResourceBytes(IDR_RGBA_PNG, "PNG").substr(0, 40));
  WriteBytes(folder + "text.png", "no picture here");
  CImage image;
  EXPECT_FALSE(LoadPngFile(folder + "missing.png", image));
  EXPECT_FALSE(LoadPngFile(folder + "cut.png", image));
  EXPECT_FALSE(LoadPngFile(folder + "text.png", image));
  // One image object goes through all three failed loads and must still hold nothing.
  EXPECT_TRUE(image.IsNull());
  EXPECT_FALSE(LoadPngResource(NULL, IDR_RGB_PNG, "PNG"));
  // The image is filled first, since the check for an emptied image after the unknown id 999 would
  // prove nothing on one that was empty already.
  ASSERT_TRUE(LoadPngResource(&image, IDR_RGB_PNG, "PNG"));
  EXPECT_FALSE(LoadPngResource(&image, 999, "PNG"));
  EXPECT_TRUE(image.IsNull());  // emptied before the search
}

// The stand-in path of this test process, so that reruns never read another run's requests.
std::string ServedPath(const char* leaf) {
  // Being static, the tick is read once. Calls with the same leaf thus give the same path for the
  // whole run, and the tick tells apart two runs that happen to get the same process id.
  static const DWORD tick = ::GetTickCount();
  return "/apptest/" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(tick) + "/" + leaf;
}

void Serve(const std::string& path, const std::string& body) {
  std::string file = StandIn::WwwDir() + path;
  for (char& ch : file)
    if (ch == '/')
      ch = '\\';
  // CreateDirectoryA makes one level at a time, so each prefix that ends before a backslash is
  // created in turn: first apptest, then the run's folder below it. The scan starts behind the
  // root's own separator, and the result is ignored because the folders often exist from an
  // earlier call.
  for (size_t i = StandIn::WwwDir().size() + 1; i < file.size(); ++i)
    if (file[i] == '\\')
      ::CreateDirectoryA(file.substr(0, i).c_str(), NULL);
  WriteBytes(file.c_str(), body);
}

TEST(HttpPostFormTest, PostsTheFormAndReturnsTheWholeReplyOfA200) {
  std::string reply;
  // The letters run through the alphabet, so the 150 characters end in 't' (149 % 26 = 19). A
  // reply that is cut or has a piece out of place does not compare equal.
  for (int i = 0; i < 150; ++i)
    reply += (char)('a' + i % 26);
  const std::string path = ServedPath("reply.txt");
  Serve(path, reply);
  CString got = HttpPostForm("127.0.0.1", path.c_str(), "UserName=abc&PostType=judge", "http://ref.example/",
                             (INTERNET_PORT)StandIn::Port());
  EXPECT_EQ(150, got.GetLength());
  EXPECT_EQ(CString(reply.c_str()), got);

  // The recorded request is looked up by the path it was posted to, which is why each case uses a
  // leaf of its own.
  StandIn::Reply seen = StandIn::Request(path);
  EXPECT_EQ("POST", seen.headers["X-Standin-Method"]);
  EXPECT_EQ("UserName=abc&PostType=judge", seen.body);
  EXPECT_EQ("application/x-www-form-urlencoded", seen.headers["X-Standin-Header-Content-Type"]);
  EXPECT_EQ("zh-cn", seen.headers["X-Standin-Header-Accept-Language"]);
  EXPECT_EQ("http://ref.example/", seen.headers["X-Standin-Header-Referer"]);
}

TEST(HttpPostFormTest, ConvertsUtf8AndAnswersEmptyOnEveryFailure) {
  const std::string text = ServedPath("text.txt");
  // The reply is UTF-8 with a blank in front and a line end behind; the expected text is in code
  // page 936 with both gone.
  Serve(text, " \xe4\xb8\xad\xe6\x96\x87 100\r\n");
  EXPECT_EQ(CString("\xd6\xd0\xce\xc4 100"), HttpPostForm("127.0.0.1", text.c_str(), "a=1", NULL,
                                                          (INTERNET_PORT)StandIn::Port()));
  // A NULL referer must leave the header out altogether, not send an empty one.
  EXPECT_TRUE(StandIn::Request(text).headers.count("X-Standin-Header-Referer") == 0);

  const std::string missing = ServedPath("missing.txt");
  EXPECT_TRUE(HttpPostForm("127.0.0.1", missing.c_str(), "a=1", NULL, (INTERNET_PORT)StandIn::Port()).IsEmpty());
  EXPECT_EQ(1, StandIn::RequestCount(missing));  // the 404 was asked for, and gave nothing

  const std::string failing = ServedPath("failing.txt");
  Serve(failing, "an error page");
  // The file exists and has a body, so an empty answer here can come from the status 500 alone.
  StandIn::SetFault(failing, "status", 0, 0, 500);
  EXPECT_TRUE(HttpPostForm("127.0.0.1", failing.c_str(), "a=1", NULL, (INTERNET_PORT)StandIn::Port()).IsEmpty());

  // Nothing listens on port 1.
  EXPECT_TRUE(HttpPostForm("127.0.0.1", "/", "a=1", NULL, 1).IsEmpty());

  const std::string huge = ServedPath("huge.bin");
  // One byte above the limit: the reply is dropped as a whole, not cut down to kMaxFormReply.
  Serve(huge, std::string(kMaxFormReply + 1, 'x'));
  EXPECT_TRUE(HttpPostForm("127.0.0.1", huge.c_str(), "a=1", NULL, (INTERNET_PORT)StandIn::Port()).IsEmpty());
}

TEST(ProcessRunnerTest, WaitsForTheHiddenProcessAndIgnoresOneThatCannotStart) {
  CString folder = TempFolder("runner");
  CString marker = folder + "done.txt";
  // The literal lies in read-only memory: the runner gives the system a copy of its own.
  CString command = "cmd.exe /c echo ran> \"" + marker + "\"";
  RunProcessAndWait(command);
  // The file is read straight after the call, so its full text shows that the runner waited for
  // the process to end.
  EXPECT_EQ("ran\r\n", ReadBytes(marker));
  // These calls leave nothing to compare. The test asks that they return, also for a program that
  // cannot start and for a null command line.
  RunProcessAndWait("cmd.exe /c exit 0");
  RunProcessAndWait("\"Z:\\no\\such\\program.exe\" /x");
  RunProcessAndWait(NULL);
}

TEST(ProgramFolderTest, FolderOfTheProgramFileWithABackslash) {
  char exe[MAX_PATH] = {0};
  ::GetModuleFileNameA(NULL, exe, MAX_PATH);
  CString folder = GetModuleDirectory();
  // This has to stop the test on an empty folder, because the next line indexes the last
  // character.
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ('\\', folder[folder.GetLength() - 1]);
  EXPECT_EQ(0, CString(exe).Find(folder));
  EXPECT_EQ(-1, CString(exe).Mid(folder.GetLength()).Find('\\'));
  EXPECT_TRUE(IsVistaOrLater());  // the test prefix is a Windows 7
}

}  // namespace
