// DriverListItem: one row of a driver or program list, copied from a catalogue entry when the
// list is filled (the row keeps no pointer to the entry). Header rows of the groups are items
// too, with the group's code in entryState.
#pragma once

#include <afx.h>

struct tagCONFIGITEM;

// Item states (DriverListItem::state).
enum {
    ITEM_TO_DOWNLOAD = 0,
    ITEM_QUEUED = 1,       // task registered, no progress yet
    ITEM_DOWNLOADING = 2,
    ITEM_STOPPING = 3,
    ITEM_DOWNLOADED = 4,
    ITEM_INSTALLING = 5,
    ITEM_INSTALL_COMPLETE = 6,
    ITEM_INSTALLED = 7,
};

// entryState of the group header rows.
enum { HEADER_TO_INSTALL = 100, HEADER_UPGRADE = 200, HEADER_INSTALLED = 300 };

struct DriverListItem {
    DriverListItem();
    // The row of an entry: texts and numbers copied, the category looked up.
    explicit DriverListItem(const tagCONFIGITEM& entry);

    int row;               // written when an install of the row starts
    BYTE state;
    WORD progress;         // per mille
    CString version;       // may hold two versions joined by "@"
    CString desc;
    CString name;
    DWORD taskId;          // running download, 0 when none
    CString url;
    CString diskNum;       // catalogue number; sub-folder of the download folder
    CString mainFile;
    CString commandLine;
    CString statusText;    // the download speed text
    int timeout;           // install time-out in seconds
    CString id;
    CString size;
    int included;          // 1: takes part in the batch and shows its button
    CString installedVersion;
    CString deviceName;
    int entryState;        // 0 to install, 1 installed, 2 upgrade; header codes in header rows
    int programFlag;       // the entry's RestartCount: not 0 marks a program
    int category;          // 0-11, selects the row's icon
    CString key;           // identification key of the install check

    BOOL IsHeader() const { return entryState >= HEADER_TO_INSTALL; }
};

// Category of a catalogue "Part" text: the index in the first table, else in the second,
// else 10 ("其它").
int CategoryOfPart(const CString& part);

// The download folder (CGlobalData, created when missing), ending with a backslash.
CString DownloadFolder();

// The package file name of an address: the text after its last "/".
CString PackageNameOfUrl(const CString& url);

// The folder that holds the row's package: the download folder followed by the row's
// catalogue number, created, without a trailing backslash. FALSE, and no folder made, when
// the catalogue number or the package name is not a plain name: both come from the
// catalogue and must not lead outside the download folder.
BOOL PackageFolderOf(const DriverListItem& item, CString& folder);
