/*
 * Gives the sample dialog and its six child controls distinct ids.
 */
#pragma once
#define IDD_SAMPLE 100
#define IDC_COMBO 1001
#define IDC_EDIT 1002
#define IDC_OPTIONS 1003
#define IDC_START 1004
#define IDC_STATUS 1005
#define IDC_REMEMBER 1006
