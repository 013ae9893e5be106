// Resource identifiers of Tessaro.exe.
#pragma once

#define IDR_MAINFRAME 128
#define IDB_PROGRESS_STRIP 136     // the progress bar strip of the status page and the driver list
#define IDD_TEMPLATE_PAGE 137      // the status page
#define IDD_WXMESSAGEBOX 151       // the skinned message box
#define IDD_FINISHED 205           // the completion dialog
#define IDR_INSTALL_PNG 215        // the install picture of the status page

#define IDC_MESSAGE_TEXT 1034
