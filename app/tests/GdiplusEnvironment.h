// GDI+ for a whole test program: the skins' pictures are read through it, and in the shipped
// program the application object starts it. Register once per program:
//   ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

namespace app_test {

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, NULL);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

 private:
  ULONG_PTR m_token = 0;
};

}  // namespace app_test
