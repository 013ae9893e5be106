/*
 * Defines distinct numeric ids for dialogs, controls, bitmaps and a string.
 */
#pragma once
#define IDD_PROBE 101
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_READER 1003
#define IDC_AFTER 1004
#define IDB_LOCAL 6001
#define IDB_SHARED 5000
#define IDS_HELLO 7001
#define IDD_PLAIN 102
