/*
 * Numbers the sample dialog and its controls for template and code.
 */
#pragma once
#define IDD_SAMPLE 100
#define IDC_ROWS 1000
#define IDC_TICKS 1001
#define IDC_PROGRESS 1002
#define IDC_GO 1003
#define IDC_STATUS 1004
#define IDC_READER 1005
