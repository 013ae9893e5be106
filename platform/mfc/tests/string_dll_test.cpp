// CString values cross module boundaries: made in a DLL and freed in the program, made in the
// program and freed in the DLL, and used after the DLL that made them is unloaded.
#include <afx.h>
#include <gtest/gtest.h>

namespace {

struct StringDll {
  HMODULE module = LoadLibraryA("mfc_string_dll.dll");
  ~StringDll() {
    if (module) FreeLibrary(module);
  }
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
};

TEST(CStringAcrossModules, MadeInOneModuleFreedInTheOther) {
  StringDll dll;
  ASSERT_NE(dll.module, nullptr);
  auto assign = dll.Get<void (*)(CString*, const char*)>("DllAssign");
  auto newString = dll.Get<CString* (*)(const char*)>("DllNewString");
  auto growAndFree = dll.Get<void (*)(CString*)>("DllGrowAndFree");
  auto deleteString = dll.Get<void (*)(CString*)>("DllDelete");
  ASSERT_TRUE(assign && newString && growAndFree && deleteString);

  // The DLL allocates the buffer; the program grows and frees it.
  CString s;
  assign(&s, "驱动列表");
  s += CString('y', 4000);
  EXPECT_EQ(s.GetLength(), 4008);
  s = "short";
  EXPECT_STREQ(s, "short");

  // The program allocates; the DLL grows (realloc) and frees.
  CString mine(CString('z', 100));
  growAndFree(&mine);
  EXPECT_TRUE(mine.IsEmpty());
  mine = "again";
  EXPECT_STREQ(mine, "again");

  // An object made by the DLL, deleted by the program, and the other way round.
  CString* fromDll = newString("誠");
  EXPECT_STREQ(*fromDll, "誠");
  delete fromDll;
  CString* fromExe = new CString("癮");
  deleteString(fromExe);
}

TEST(CStringAcrossModules, StringsOutliveTheDllThatMadeThem) {
  CString* full;
  CString* empty;
  {
    StringDll dll;
    ASSERT_NE(dll.module, nullptr);
    full = dll.Get<CString* (*)(const char*)>("DllNewString")("留下");
    empty = dll.Get<CString* (*)()>("DllNewEmptyString")();
  }
  EXPECT_EQ(GetModuleHandleA("mfc_string_dll.dll"), nullptr) << "the DLL should be unloaded";
  EXPECT_STREQ(*full, "留下");
  EXPECT_TRUE(empty->IsEmpty());
  *empty += "grown";
  EXPECT_STREQ(*empty, "grown");
  delete full;
  delete empty;
}

}  // namespace
