// The message tests' stand-in update server: a program folder whose "Server.ini" points the
// update server at the stand-in with a given [MSG] info, and the messages the server holds for
// a machine (one "id@@@title@@@content@@@url@@@datetime@@@" record a line, UTF-8).
#pragma once

#include <stdio.h>

#include <StandIn.h>

#include "AppTestSupport.h"

namespace app_test {

inline CString MessageServerFolder(const char* name, int maxId) {
  CString folder = TempFolder(name);
  char ini[256];
  sprintf(ini, "[Servers]\r\nUpdate=http://127.0.0.1:%d\r\n[MSG]\r\ninfo=%d\r\n", StandIn::Port(), maxId);
  WriteBytes(folder + "Server.ini", ini);
  return folder;
}

inline void ServeMessages(const char* machineSn, const std::string& records) {
  CString www = StandIn::WwwDir().c_str();
  ::CreateDirectoryA(www + "\\webservice", NULL);
  ::CreateDirectoryA(www + "\\webservice\\messages", NULL);
  WriteBytes(www + "\\webservice\\messages\\" + machineSn + ".txt", records);
}

}  // namespace app_test
