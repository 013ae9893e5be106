// Everything an application of the DirectUI library needs: entry points, notifications, the
// control base and the control classes it drives.
#pragma once
#include "DirectUI.h"
#include "duAttributes.h"
#include "duButton.h"
#include "duLayout.h"
#include "duLiveSet.h"
#include "duNotify.h"
#include "duPlugin.h"
#include "duProgress.h"
#include "duText.h"
#include "duWindow.h"
#include "duWindowHost.h"
#include "duWindowManager.h"
