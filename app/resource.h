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
#define IDC_PAGE_RIGHT 1037        // the main window's right-hand page
#define IDC_PAGE_DETAIL 1038       // the main window's driver-detail page
#define IDC_PAGE_SOFTWARE 1039     // the main window's software page
#define IDC_PAGE_SERVICE 1040      // the main window's service page

// The start-up wizard, its pages, the settings centre, the network check and the update prompt.
#define IDR_HTML_PCTYPE 103        // the product tree's blank start page
#define IDD_SN_READER 132          // identification page
#define IDD_NET_SETTING 140        // wizard: network settings page
#define IDD_PROXY_SETTING 141      // the settings centre
#define IDD_PCTYPE_SEL 143         // the product tree
#define IDD_USE_OFFLINE 144        // wizard: offline page
#define IDD_PROCESS 149            // the start-up wizard
#define IDD_UPDATE_PROMPT 152      // the update prompt
#define IDB_WARNING_SMALL 167      // 16 x 16 warning triangle, magenta see-through
#define IDD_NETCHECK 174           // the network check window
#define IDD_PAGE_NETCHECK 176      // wizard: network check page
#define IDB_PAGE_MARKER 14008      // the settings centre's page marker, magenta see-through

#define IDC_SN_EDIT 1002
#define IDC_BROWSE 1007
#define IDC_CONFIGURE_PROXY 1010
#define IDC_OFFLINE_PATH 1013
#define IDC_PORT 1014
#define IDC_OFFLINE_BROWSE 1014
#define IDC_OFFLINE_OK 1015
#define IDC_ADDRESS 1016
#define IDC_OS_LIST 1017
#define IDC_OS_LABEL 1018
#define IDC_QUERY_MODE 1019
#define IDC_SN_LABEL 1020
#define IDC_PAGE_LIST 1021
#define IDC_STATIC_ADDRESS 1022
#define IDC_STATIC_PORT 1023
#define IDC_STATIC_FOLDER 1024
#define IDC_FOLDER 1025
#define IDC_RETRY 1027
#define IDC_CONFIG_LIST 1028
#define IDC_SN_BACK 1033
#define IDC_NOTES 1034
#define IDC_QUERY_LABEL 1036
#define IDC_STATIC_HIDDEN 1047
#define IDC_TEST_CONNECTION 3

// Driver packaging and feedback.
#define IDD_FEEDBACK 146           // the feedback dialog
#define IDD_TRY_PACKAGE 148        // the packaging dialog
#define IDR_MAKECD_PNG 203         // the packaging notice's picture
#define IDD_MAKECD_NOTIFY 204      // the packaging notice
#define IDC_FEEDBACK_TEXT 1019
#define IDC_FEEDBACK_MOBILE 1020
#define IDC_FEEDBACK_EMAIL 1021
#define IDC_PACKAGE_LIST 1028
#define IDC_PACKAGE_OK 1030
#define IDC_PACKAGE_PROGRESS 1031
#define IDC_PACKAGE_PROMPT 1032

// The message centre and the notices.
#define IDD_MSG_CENTER 160         // the message centre
#define IDB_NOTICE_CLOSE 171       // the notice's close picture
#define IDC_MESSAGE_LIST 1043
#define IDC_DELETE_MESSAGE 1045

// The main panel's pictures.
#define IDB_PANEL_TABS 185              // the tab strip, magenta see-through
#define IDB_MACHINE_BOX 188             // the machine box frame (4 + 3 + 4 columns)
#define IDB_PANEL_ENVELOPE 190          // the message envelope
#define IDB_MEMORY_SLOT 191             // one memory slot
#define IDB_PANEL_USER 192              // the user icon
#define IDR_RING_WARNING_PNG 193        // the ring's warning triangle
#define IDR_RING_OK_PNG 194             // the ring's OK badge
#define IDR_PANEL_SETTINGS_PNG 195      // command icons, four cells each
#define IDR_PANEL_FEEDBACK_PNG 196
#define IDR_PANEL_HELP_PNG 197
#define IDR_PANEL_WIDE_ICON_PNG 199     // the icon of the wide buttons
#define IDR_PANEL_ACTION_ICON_PNG 200   // the main action's icon
#define IDR_PANEL_PACKAGE_ICON_PNG 201  // the package button's icon
#define IDR_PANEL_RESCAN_PNG 202        // the small re-scan button, four cells
#define IDR_PANEL_RESELECT_PNG 207      // the machine re-selection button, four cells
#define IDR_SYSTEM_WIN8_PNG 210         // the Windows 8 icon
#define IDR_SYSTEM_OTHER_PNG 211        // the icon of other systems
#define IDR_WARRANTY_OVER_PNG 213       // the warranty-over mark
#define IDR_MACHINE_NOTEBOOK_PNG 214    // the machine pictures
#define IDR_MACHINE_DESKTOP_PNG 216

// Accounts: login, registration, password change and the user menu.
#define IDD_LOGIN 158              // the login dialog
#define IDD_REGISTER 159           // the registration dialog
#define IDD_CHANGE_PASSWORD 162    // the password change
#define IDR_USER_MENU 163          // the user menu: password change, log out
#define IDB_REGISTER_STATUS 177    // the name check's icons: two 15 x 15 cells (error, name free), magenta see-through
#define IDR_REQUIRED_PNG 212       // the mark of a field that must be filled
#define ID_CHANGE_PASSWORD 32773
#define ID_LOG_OUT 32774
#define IDC_ACCOUNT_NAME 1038
#define IDC_ACCOUNT_PASSWORD 1039
#define IDC_REG_CONFIRM 1015
#define IDC_REG_HOST 1016
#define IDC_REG_EMAIL 1017
#define IDC_REG_MOBILE 1020
#define IDC_REG_HINT_PASSWORD 1022
#define IDC_REG_HINT_EMAIL 1023
#define IDC_REG_HINT_MOBILE 1024
#define IDC_REG_STATUS 1046
#define IDC_REG_LABEL_NAME 1048
#define IDC_REG_LABEL_PASSWORD 1049
#define IDC_REG_LABEL_CONFIRM 1050
#define IDC_REG_LABEL_HOST 1051
#define IDC_REG_LABEL_EMAIL 1052
#define IDC_REG_LABEL_MOBILE 1053
#define IDC_NEW_PASSWORD 1040
#define IDC_NEW_PASSWORD_CONFIRM 1041
#define IDC_OLD_PASSWORD 1042
