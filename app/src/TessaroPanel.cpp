// What the main panel's buttons ask of the main window.
#include "TessaroDlg.h"

#include "ServerAddresses.h"
#include "WebAddresses.h"

void CTessaroDlg::OnPanelButton(CButtonUtility* button) { OnButtonClicked(button); }

void CTessaroDlg::OnPanelCommand(int code) { OnTitleCommand((WPARAM)code, 0); }

void CTessaroDlg::OpenWarrantyOffer() {
  m_pServices->OpenAddress(WarrantyShopAddress(m_strIdentification, ServerBase(SERVER_SHOP)));
}

void CTessaroDlg::OpenPanelAddress(const CString& address) { m_pServices->OpenAddress(address); }
