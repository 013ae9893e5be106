// Resource identifiers of Tessaro.exe.
#pragma once

#define IDR_MAINFRAME 128
#define IDB_PROGRESS_STRIP 136     // the progress bar strip of the status page and the driver list
#define IDD_TEMPLATE_PAGE 137      // the status page
#define IDD_WXMESSAGEBOX 151       // the skinned message box
#define IDD_FINISHED 205           // the completion dialog
#define IDR_INSTALL_PNG 215        // the install picture of the status page

#define IDC_MESSAGE_TEXT 1034
#define IDR_BADGE_PNG 208          // the count badge of the groups to install and to upgrade
#define IDR_BADGE_INSTALLED_PNG 209  // the count badge of the installed group
#define IDR_NOTE_PNG 217           // the icon of a list's empty note
#define IDD_ABOUTBOX 100           // the About box
#define IDS_ABOUTBOX 101           // the system menu's About item
#define IDD_TESSARO_DIALOG 102     // the main window
#define IDD_POPUP_MENU 182         // the program's own pop-up menus
#define IDD_MASK 206               // the cover laid over the main window behind its dialogs
#define IDC_SN_READER 1005         // the serial-reader control of the main window
