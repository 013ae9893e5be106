#pragma once
#define IDD_RESIZABLE 100
#define IDD_FIXED 101
#define IDC_LABEL 1002
#define IDC_EDIT 1003
#define IDC_EDIT_OFF 1004
#define IDR_ALPHA_PNG 300
#define IDR_RGB_PNG 301
#define IDR_ICON_PNG 302
#define IDR_OFFSET_PAST_END_BMP 303  // a BMP whose pixels are said to start at 0x7FFFFFFF
