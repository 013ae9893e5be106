/*
 * Builds the About box from its dialog resource, adding no behaviour.
 */
#include "OfflineAboutDlg.h"
#include "resource.h"

COfflineAboutDlg::COfflineAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}
