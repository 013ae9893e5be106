// The catalogue reader and matcher: the decisions on one fixture catalogue, the texts it
// stores, unsafe names, and catalogues that are damaged.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "CatalogueDocument.h"
#include "CatalogueTestSupport.h"
#include "PlainName.h"
#include "TextCodec.h"

namespace {

// One filed entry with the list it went to and its index there, so a test can look an entry up by
// Id and check both the decision and the order. The item pointer is borrowed: the entry stays with
// the global data and is not freed here.
struct Filed {
    char list;  // 'D' driver entries, 'S' program entries, 'F' entries that do not apply
    size_t position;
    tagCONFIGITEM* item;
};

// Walks the three result lists in the order D, S, F and keys every entry by its Id. An Id that
// occurs twice keeps only the entry visited last, so callers that care about duplicates must also
// compare the sizes of the lists.
std::map<std::string, Filed> FiledById(CGlobalData* data)
{
    std::map<std::string, Filed> filed;
    // Pairs each tag with the address of its list, so the loop reads the live vectors without
    // copying them.
    struct {
        char list;
        std::vector<tagCONFIGITEM*>* items;
    } lists[] = {{'D', &data->m_vecDriverItems}, {'S', &data->m_vecSoftwareItems}, {'F', &data->m_vecFailedItems}};
    for (auto& l : lists) {
        for (size_t i = 0; i < l.items->size(); ++i)
            filed[std::string((*l.items)[i]->Id)] = Filed{l.list, i, (*l.items)[i]};
    }
    return filed;
}

// A new object of this class is built for every test, so the settings that CatalogueMachine
// changes are saved and put back around each one. The machine is declared before the processor and
// therefore exists first and goes last. The result lists belong to the shared global data and are
// not emptied here; each test relies on its own load to replace them.
class CoreCatalogue : public ::testing::Test {
protected:
    CatalogueMachine machine;
    CTessaroProcessor processor;
};

TEST_F(CoreCatalogue, DecidesEveryEntryOfTheFixture)
{
    ASSERT_TRUE(processor.LoadFromXML(CoreFixture("decisions.xml")));
    // Must follow the load, because the map holds pointers to the entries which that load created.
    std::map<std::string, Filed> filed = FiledById(machine.data);
    struct Row {
        const char* id;
        char list;
        size_t position;
        int state;
        const char* trace;
        const char* key;
    } rows[] = {
        {"chipset", 'D', 0, 1, "a.硬件ID:[8086_1e3a];", "PCI@8086_1E3A"},
        {"xp64only", 'F', 0, 0, "操作系统不正确", ""},
        {"othermachine", 'F', 1, 0, "Kelvoth编号不正确", ""},
        {"thismachine", 'D', 1, 0, "a.硬件ID:[];", ""},
        {"absent", 'F', 2, 0, "硬件ID不正确[FFFF_0000],[1111_2222],", ""},
        {"audio", 'D', 2, 1, "a.硬件ID:[10EC];", "HDAUDIO@10EC_0269"},
        {"receiver", 'D', 3, 0, "a.硬件ID:[046D_C52B];e.[microsoft]中发现microsoft字样", "USB@046D_C52B"},
        {"wireless", 'D', 4, 0, "a.硬件ID:[168C_0032];f.硬件未安装状态编码[28]", "unknown@168C_0032"},
        {"battery", 'D', 5, 0, "a.硬件ID:[PNP0C0A];e.[microsoft]中发现microsoft字样", "ACPI@PNP0C0A"},
        {"video-current", 'D', 6, 1,
         "a.硬件ID:[10DE_0DF4];b.进入特殊硬件判断模块;c.[XML(nvidia|ati|)@@@硬件表(nvidia)@@@当前配对的硬件简化值"
         "(NVIDIA|8.17.12.9573)];d.[8.17.12.9573, 8.17.12.9573]与Core版本比较[CODE=0],",
         "PCI@10DE_0DF4"},
        {"video-upgrade", 'D', 7, 2,
         "a.硬件ID:[10DE_0DF4];b.进入特殊硬件判断模块;c.[XML(nvidia|)@@@硬件表(nvidia)@@@当前配对的硬件简化值"
         "(NVIDIA|8.17.12.9573)];d.[8.17.13.0, 8.17.12.9573]与Core版本比较[CODE=1],与正版本[9.0]对较[CODE:1]",
         "PCI@10DE_0DF4"},
        {"video-otherbus", 'D', 8, 1, "a.硬件ID:[10DE_0DF4];b.进入特殊硬件判断模块;", "PCI@10DE_0DF4"},
        {"wireless-special", 'D', 9, 0, "a.硬件ID:[168C_0032];b.进入特殊硬件判断模块;f.硬件未安装状态编码[28]",
         "unknown@168C_0032"},  // a device without a driver has the bus "unknown" in its driver text
        {"bt-special", 'D', 10, 0,
         "a.硬件ID:[14E4_4727];b.进入特殊硬件判断模块;c.[XML(broadcom|)@@@硬件表(broadcom)@@@当前配对的硬件简化值"
         "(Broadcom|5.0)];d.[5.0, 5.0]与Core版本比较[CODE=0],f.硬件未安装状态编码[28]",
         "PCI@14E4_4727"},
        {"anyhardware", 'D', 11, 0, "a.硬件ID:[];", ""},
        {"tools/in-driver", 'S', 0, 0, "a.硬件ID:[];", ""},
        {"help", 'S', 1, 1, "a.硬件ID:[];g.发现软件测试编码ProgIdentity;h.比较软件的版本号[XML(2.1.0), 软件列表(2.1.0)];",
         "Orsena Help@2.1.0"},
        {"tools", 'S', 2, 1,
         "a.硬件ID:[];g.发现软件测试编码ProgIdentity;h.比较软件的版本号[XML(1.2), 软件列表(1.0)];"
         "h.比较软件的版本号[XML(1.2), 软件列表(1.5)];",
         "Orsena Tools@1.2"},
        {"missing", 'S', 3, 0, "a.硬件ID:[];g.发现软件测试编码ProgIdentity;", ""},
        {"driver-in-software", 'D', 12, 0, "a.硬件ID:[];", ""},
    };
    // The size catches a fixture entry that has no row, and the look-up in the loop catches a row
    // that has no entry. A new entry in the fixture therefore needs a row here, and usually shifts
    // the positions of those after it.
    EXPECT_EQ(filed.size(), sizeof rows / sizeof rows[0]);
    for (const Row& r : rows) {
        // Asserted before the map is indexed: operator[] would add a missing Id with a null item,
        // and the checks below would read through it.
        ASSERT_TRUE(filed.count(r.id)) << r.id;
        const Filed& f = filed[r.id];
        EXPECT_EQ(f.list, r.list) << r.id;
        EXPECT_EQ(f.position, r.position) << r.id;
        EXPECT_EQ(f.item->State, r.state) << r.id;
        EXPECT_STREQ(f.item->Trace, r.trace) << r.id;
        EXPECT_STREQ(f.item->Key, r.key) << r.id;
    }
    // The three sizes add up to 20, the number of rows, so no entry can hide behind another with
    // the same Id in the map.
    EXPECT_EQ(machine.data->m_vecDriverItems.size(), 13u);
    EXPECT_EQ(machine.data->m_vecSoftwareItems.size(), 4u);
    EXPECT_EQ(machine.data->m_vecFailedItems.size(), 3u);
    EXPECT_STREQ(processor.m_strDiskNum, "1234");
}

TEST_F(CoreCatalogue, StoresTheEntryTextsAddressAndNumbers)
{
    ASSERT_TRUE(processor.LoadFromXML(CoreFixture("decisions.xml")));
    std::map<std::string, Filed> filed = FiledById(machine.data);
    // The look-ups in this test index the map directly, so the fixture must keep these Ids. The
    // preceding test is the one that reports a missing Id by name.
    tagCONFIGITEM* chipset = filed["chipset"].item;
    // The address is the base set by CatalogueMachine, then the DiskNum, the container's folder,
    // the Id and ".bin". The whole Id goes in, so the slash in "tools/in-driver" becomes one more
    // folder of the address.
    EXPECT_STREQ(chipset->URL, "http://dl.test/base/1234/Driver/chipset.bin");
    EXPECT_STREQ(chipset->DiskNum, "1234");
    EXPECT_STREQ(chipset->MainFile, "chipset\\setup.exe");
    EXPECT_EQ(chipset->Timeout, 300);
    // The stored text is in code page 936, so this byte comparison with a literal holds only while
    // the compiler encodes the literal the same way.
    EXPECT_STREQ(chipset->Desc, "芯片组驱动") << "Desc is replaced by the text of Part";
    EXPECT_STREQ(filed["driver-in-software"].item->URL,
                 "http://dl.test/base/1234/Software/driver-in-software.bin");
    EXPECT_STREQ(filed["tools/in-driver"].item->URL, "http://dl.test/base/1234/Driver/tools/in-driver.bin");

    tagCONFIGITEM* video = filed["video-current"].item;
    // Provider and version of the fake video device, joined as in the first two fields of the
    // driver text that the device scan makes.
    EXPECT_STREQ(video->DeviceInfo, "NVIDIA|8.17.12.9573");
    EXPECT_STREQ(video->VendorID, "") << "a VendorID list leaves the VendorID text empty";
    EXPECT_STREQ(filed["wireless"].item->DeviceInfo, "") << "IsNormal 0 leaves DeviceInfo empty";
    // The code comes from the status that CatalogueMachine sets for the wireless device, and it is
    // stored even though DeviceInfo stays empty.
    EXPECT_EQ(filed["wireless"].item->ProblemCode, 28);

    tagCONFIGITEM* tools = filed["tools"].item;
    // 65537 is 0x10001, so its low 16 bits leave 1.
    EXPECT_EQ(tools->ProgIdentity, 1) << "65537 kept to 16 bits";
    // CatalogueMachine installs "Orsena Tools" twice, 1.0 in the 64-bit view and 1.5 in the 32-bit
    // view, which accounts for two appended parts after the first 1.2. DeviceInfo below carries
    // 1.5, the version compared last.
    EXPECT_STREQ(tools->Version, "1.2@1.2@1.2") << "one CoreVersion per installed program of that name";
    EXPECT_STREQ(tools->DeviceInfo, "Orsena|1.5");
    EXPECT_EQ(tools->RestartCount, 2);

    tagCONFIGITEM* failed = filed["absent"].item;
    // An entry that does not apply keeps these fields empty or zero, so it offers no address to
    // download from.
    EXPECT_STREQ(failed->URL, "");
    EXPECT_STREQ(failed->DiskNum, "");
    EXPECT_EQ(failed->ProgIdentity, 0);
    EXPECT_STREQ(machine.data->m_strDiskName, "测试机型驱动");
}

TEST_F(CoreCatalogue, ChineseTextsArriveInCodePage936)
{
    ASSERT_TRUE(processor.LoadFromXML(CoreFixture("decisions.xml")));
    // The map is a temporary that ends with this statement. The pointer copied out of it stays
    // good because the entry itself belongs to the global data.
    tagCONFIGITEM* item = FiledById(machine.data)["driver-in-software"].item;
    // The bytes are spelled out so that the check does not depend on how the compiler encodes
    // literals. Each of the four characters takes two bytes in code page 936, which makes eight.
    EXPECT_EQ(std::string(item->Name), std::string("\xC7\xFD\xB6\xAF\xB9\xDC\xC0\xED"));  // 驱动管理
    EXPECT_EQ(std::string(item->Desc), std::string("\xC9\xF9\xBF\xA8\xC7\xFD\xB6\xAF\xB3\xCC\xD0\xF2"));
    // Two characters of three UTF-8 bytes each come out as two bytes each.
    EXPECT_EQ(std::string(Utf8ToAnsi("\xE9\xA9\xB1\xE5\x8A\xA8")), std::string("\xC7\xFD\xB6\xAF"));
    EXPECT_EQ(std::string(Utf8ToAnsi("plain")), "plain");
    // UTF-16 holds this character as a pair of units, which matches the two question marks.
    EXPECT_EQ(std::string(Utf8ToAnsi("\xF0\x9F\x98\x80")), "??") << "a character the code page lacks";
}

TEST_F(CoreCatalogue, EarlierEntriesStayValidAcrossLoads)
{
    ASSERT_TRUE(processor.LoadFromXML(CoreFixture("decisions.xml")));
    // The pointer is taken before the second load on purpose. That load replaces the contents of
    // the lists, but it must not free the entries, because a row on display may still refer to
    // one.
    tagCONFIGITEM* kept = machine.data->m_vecDriverItems[0];
    TempFile second(Catalogue("<i><Id>next</Id></i>"));
    ASSERT_TRUE(processor.LoadFromXML(second.Path()));
    // Shows that the second load replaced the list and did not add to it; the index on the next
    // line also needs it.
    ASSERT_EQ(machine.data->m_vecDriverItems.size(), 1u);
    EXPECT_STREQ(machine.data->m_vecDriverItems[0]->Id, "next");
    EXPECT_STREQ(kept->Id, "chipset") << "a list row of the first load still points to its entry";
}

TEST_F(CoreCatalogue, SystemAndHardwareItemForms)
{
    // A system item matches when it is found inside the machine's name with case ignored: "Windows
    // 8" is inside "Windows 8.1 64-bit", but "Windows XP 64-bit" is not inside "Windows XP". A
    // hardware item must equal a reduced identifier, ignoring case, or be four characters found
    // inside one, where case counts. "8086" is inside 8086_1E3A; "8086_1E3" has eight characters
    // and equals nothing. The last reader number is the machine's own with an X added, so a longer
    // text does not match.
    struct Row {
        const char* system;  // operating-system name of the machine
        const char* entry;   // the entry's list elements
        bool applies;
    } rows[] = {
        {"Windows 7 64-bit", "<System><a>Windows 7</a></System>", true},
        {"Windows 7 64-bit", "<System><a>windows 7 64</a></System>", true},
        {"Windows XP", "<System><a>Windows XP 64-bit</a></System>", false},
        {"Windows 8.1 64-bit", "<System><a>Windows 8</a></System>", true},
        {"Windows 7 64-bit", "<System></System>", true},                     // no items: no list
        {"Windows 7 64-bit", "<System>Windows XP</System>", true},           // text only: no list
        {"Windows 7 64-bit", "<Hardid><a>8086</a></Hardid>", true},          // four characters inside
        {"Windows 7 64-bit", "<Hardid><a>0269</a></Hardid>", true},
        {"Windows 7 64-bit", "<Hardid><a>1e3a</a></Hardid>", false},         // inside: case counts
        {"Windows 7 64-bit", "<Hardid><a>8086_1E3</a></Hardid>", false},     // neither equal nor four
        {"Windows 7 64-bit", "<Hardid><a>pnp0c0a</a></Hardid>", true},       // equal: case ignored
        {"Windows 7 64-bit", "<KelvothNo><a></a></KelvothNo>", true},
        {"Windows 7 64-bit", "<KelvothNo><a>R1AB2C3D4E5F6GX</a></KelvothNo>", false},
    };
    for (const Row& r : rows) {
        // Changes the shared global data for this row; the fixture's destructor puts the saved
        // system name back.
        machine.data->SetSystemString(r.system);
        TempFile file(Catalogue(std::string("<i><Id>x</Id>") + r.entry + "</i>"));
        ASSERT_TRUE(processor.LoadFromXML(file.Path())) << r.entry;
        // Both lists are counted, so an entry that is lost or filed twice fails as well as one
        // that is filed wrongly.
        EXPECT_EQ(machine.data->m_vecDriverItems.size(), r.applies ? 1u : 0u) << r.system << " " << r.entry;
        EXPECT_EQ(machine.data->m_vecFailedItems.size(), r.applies ? 0u : 1u) << r.system << " " << r.entry;
    }
}

TEST(CorePlainNames, OnlyNamesThatStayWhereTheyArePut)
{
    // The name limit is 255 characters; these two lie on either side of it.
    const std::string longest(255, 'a'), tooLong(256, 'a');
    std::string longestWide, tooLongWide;
    for (int i = 0; i < 255; ++i)
        longestWide += "驱";
    // The wide name has 255 characters but 510 bytes in code page 936, and the added letter makes
    // 256 characters. The accepted and refused pair shows that the limit goes by characters.
    tooLongWide = longestWide + "a";
    // The double-byte rows hold 0x5C or 0x7C as a trail byte, which a scan byte by byte would take
    // for a backslash or a bar. Device names are refused with an extension and with a blank before
    // it, but only when they form the whole stem, so "CONSOLE.bin" passes. Names that end in a dot
    // or blank are refused because Windows drops that ending and would open another name.
    struct Row {
        const char* name;
        BOOL plain;
    } rows[] = {
        {"chipset.bin", TRUE},
        {"驱动.bin", TRUE},
        {"\xB5\x5C.bin", TRUE},       // a double-byte character whose trail byte is 0x5C
        {"\x81\x7C.bin", TRUE},       // ... or 0x7C
        {"..", FALSE},
        {".", FALSE},
        {"", FALSE},
        {"a\\b.bin", FALSE},
        {"a/b", FALSE},
        {"C:x.bin", FALSE},
        {"a?.bin", FALSE},
        {"a*", FALSE},
        {"a\"b", FALSE},
        {"a<b>", FALSE},
        {"a|b", FALSE},
        {"tab\there", FALSE},
        {"trailing.", FALSE},
        {"trailing ", FALSE},
        {"CON.bin", FALSE},
        {"con", FALSE},
        {"NUL .txt", FALSE},
        {"COM1.bin", FALSE},
        {"LPT9", FALSE},
        {"COM0.bin", TRUE},
        {"CONSOLE.bin", TRUE},
        {"AUXILIARY", TRUE},
        {longest.c_str(), TRUE},  // the longest name Windows takes
        {tooLong.c_str(), FALSE},
        {longestWide.c_str(), TRUE},  // characters count, not bytes
        {tooLongWide.c_str(), FALSE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsPlainFileName(r.name), r.plain) << r.name;

    // Either slash may separate the parts, and every part must be a plain name. A leading, doubled
    // or closing separator leaves an empty part and is refused, which also rules out rooted and
    // server paths. The colon rules out a drive.
    struct PathRow {
        const char* path;
        BOOL plain;
    } paths[] = {
        {"setup.exe", TRUE},
        {"drv\\x64\\setup.exe", TRUE},
        {"drv/setup.exe", TRUE},
        {"..\\setup.exe", FALSE},
        {"drv\\..\\..\\setup.exe", FALSE},
        {"\\Windows\\setup.exe", FALSE},
        {"C:\\Windows\\setup.exe", FALSE},
        {"\\\\server\\share\\setup.exe", FALSE},
        {"drv\\\\setup.exe", FALSE},
        {"drv\\", FALSE},
        {"drv\\.\\setup.exe", FALSE},
        {"", FALSE},
    };
    for (const PathRow& p : paths)
        EXPECT_EQ(IsPlainRelativePath(p.path), p.plain) << p.path;

    // MAX_PATH counts the terminator.
    EXPECT_TRUE(FitsPathLimit("C:\\d\\", std::string(254, 'a').c_str()));
    // The folder has 5 characters: 5 + 254 + 1 for the terminator is 260 and fits, while 255 makes
    // 261.
    EXPECT_FALSE(FitsPathLimit("C:\\d\\", std::string(255, 'a').c_str()));
    // This folder has 5 characters but 6 bytes. Counted in bytes the path would need 261, so its
    // acceptance shows that characters count here too.
    EXPECT_TRUE(FitsPathLimit("C:\\驱\\", std::string(254, 'a').c_str()));
}

TEST_F(CoreCatalogue, EntriesWithUnsafeFileNamesDoNotApply)
{
    // The package folder "C:\Downloads\1234\" leaves 241 characters for a name in it.
    const std::string fits(237, 'i'), over(238, 'i'), longFile(241 - 4, 'm');
    // With ".bin" added, the Ids make archive names of 241 and 242 characters, one at the limit
    // and one past it.
    const std::string fitsId = "<Id>" + fits + "</Id>", overId = "<Id>" + over + "</Id>";
    // "drv\" with 4 characters, 233 of the name and ".exe" with 4 make 241, which just fits.
    const std::string fitsMain = "<Id>ok</Id><MainFile>drv\\" + longFile.substr(4) + ".exe</MainFile>";
    // One more character of the name makes 242, one too many.
    const std::string overMain = "<Id>ok</Id><MainFile>drv\\" + longFile.substr(3) + ".exe</MainFile>";
    const std::string overTrace = "安装包文件名不合法[" + over + ".bin]";
    const std::string overMainTrace = "安装文件路径不合法[drv\\" + longFile.substr(3) + ".exe]";
    // The folder part alone has 256 characters, more than a single name may have.
    const std::string partOver = "<Id>ok</Id><MainFile>" + std::string(256, 'p') + "\\a.exe</MainFile>";
    const std::string partOverTrace = "安装文件路径不合法[" + std::string(256, 'p') + "\\a.exe]";
    // The rows point into the strings built above, which must stay unchanged while the table is in
    // use. Only the text after the last "/" of the Id is tested, so "../x/ok" passes as "ok.bin"
    // and "a/b?c" is refused as "b?c.bin"; a backslash does not split. An empty MainFile is
    // accepted here although IsPlainRelativePath refuses an empty path.
    struct Row {
        const char* entry;
        bool applies;
        const char* trace;
    } rows[] = {
        {fitsId.c_str(), true, "a.硬件ID:[];"},
        {overId.c_str(), false, overTrace.c_str()},
        {fitsMain.c_str(), true, "a.硬件ID:[];"},
        {overMain.c_str(), false, overMainTrace.c_str()},
        {partOver.c_str(), false, partOverTrace.c_str()},
        {"<Id>ok</Id><MainFile>drv\\setup.exe</MainFile>", true, "a.硬件ID:[];"},
        {"<Id>../x/ok</Id>", true, "a.硬件ID:[];"},  // the archive is named after the last "/"
        {"<Id>..\\..\\evil</Id>", false, "安装包文件名不合法[..\\..\\evil.bin]"},
        {"<Id>CON</Id>", false, "安装包文件名不合法[CON.bin]"},
        {"<Id>C:evil</Id>", false, "安装包文件名不合法[C:evil.bin]"},
        {"<Id>a/b?c</Id>", false, "安装包文件名不合法[b?c.bin]"},
        {"<Id>ok</Id><MainFile>..\\..\\Windows\\evil.exe</MainFile>", false,
         "安装文件路径不合法[..\\..\\Windows\\evil.exe]"},
        {"<Id>ok</Id><MainFile>C:\\Windows\\evil.exe</MainFile>", false, "安装文件路径不合法[C:\\Windows\\evil.exe]"},
        {"<Id>ok</Id><MainFile>/evil.exe</MainFile>", false, "安装文件路径不合法[/evil.exe]"},
        {"<Id>ok</Id><MainFile></MainFile>", true, "a.硬件ID:[];"},
    };
    for (const Row& r : rows) {
        TempFile file(Catalogue(std::string("<i>") + r.entry + "</i>"));
        ASSERT_TRUE(processor.LoadFromXML(file.Path())) << r.entry;
        std::vector<tagCONFIGITEM*>& list = r.applies ? machine.data->m_vecDriverItems : machine.data->m_vecFailedItems;
        // Exactly one entry is expected in the chosen list, and the index below depends on it.
        ASSERT_EQ(list.size(), 1u) << r.entry;
        EXPECT_STREQ(list[0]->Trace, r.trace) << r.entry;
        if (!r.applies) {
            // A refused entry must carry no address, so that nothing can be fetched under its
            // name.
            EXPECT_STREQ(list[0]->URL, "") << r.entry;
            EXPECT_EQ(list[0]->State, 0) << r.entry;
        }
    }
}

TEST_F(CoreCatalogue, DamagedCataloguesFailCleanly)
{
    // The start is well formed, so the reader gets as far as the Software container before it
    // meets 100000 open elements. A reader that recursed without a bound would run out of stack
    // here; the expected result is an ordinary error.
    std::string deep = "<Config><DiskInfo><DiskNum>1</DiskNum></DiskInfo><Driver/><Software>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::string good = ReadFileBytes(CoreFixture("decisions.xml"));
    // A missing fixture would read as empty text, and the truncated rows would then no longer test
    // what their names say.
    ASSERT_FALSE(good.empty());
    // DiskNum becomes a folder name, so the rows for it apply the plain-name rule: no parent
    // folder, no separator inside, no device and no more than 255 characters. The cut at
    // "<Software>" plus 5 leaves "<Soft" as the last bytes. Only the oversized file has an error
    // code of its own.
    struct Row {
        const char* name;
        std::string bytes;
        DWORD error;
    } rows[] = {
        {"empty file", "", ERROR_INVALID_DATA},
        {"not XML", "this is not a catalogue", ERROR_INVALID_DATA},
        {"truncated", good.substr(0, good.size() / 2), ERROR_INVALID_DATA},
        {"truncated in a tag", good.substr(0, good.find("<Software>") + 5), ERROR_INVALID_DATA},
        {"no DiskInfo", "<C><Driver/><Software/></C>", ERROR_INVALID_DATA},
        {"no DiskNum", "<C><DiskInfo><DiskName>x</DiskName></DiskInfo><Driver/><Software/></C>", ERROR_INVALID_DATA},
        {"empty DiskNum", Catalogue("", "", ""), ERROR_INVALID_DATA},
        {"DiskNum up a folder", Catalogue("", "", ".."), ERROR_INVALID_DATA},
        {"DiskNum with a backslash", Catalogue("", "", "12\\34"), ERROR_INVALID_DATA},
        {"DiskNum of two folders", Catalogue("", "", "12/34"), ERROR_INVALID_DATA},
        {"DiskNum a device", Catalogue("", "", "NUL"), ERROR_INVALID_DATA},
        {"no Driver", "<C><DiskInfo><DiskNum>1</DiskNum></DiskInfo><Software/></C>", ERROR_INVALID_DATA},
        {"no Software", "<C><DiskInfo><DiskNum>1</DiskNum></DiskInfo><Driver><i><Id>a</Id></i></Driver></C>",
         ERROR_INVALID_DATA},
        {"DiskNum longer than a folder name", Catalogue("", "", std::string(256, '7')), ERROR_INVALID_DATA},
        {"nested without end", deep, ERROR_INVALID_DATA},
        {"nested behind a processing instruction", "<?x>" + deep.substr(deep.find("<a>")) + "?>", ERROR_INVALID_DATA},
        {"larger than any catalogue", std::string(CATALOGUE_MAX_BYTES + 1, ' '), ERROR_FILE_TOO_LARGE},
    };
    // Fills the lists and the disk number first, so that the loop can tell what a failed load
    // clears from what it keeps. Only the first row meets full lists; the later ones find them
    // empty already.
    ASSERT_TRUE(processor.LoadFromXML(CoreFixture("decisions.xml")));
    for (const Row& r : rows) {
        TempFile file(r.bytes);
        machine.data->m_strDiskName = "kept";
        // Clears the code so that an error left by an earlier call cannot pass for this one.
        SetLastError(0);
        EXPECT_FALSE(processor.LoadFromXML(file.Path())) << r.name;
        EXPECT_EQ(GetLastError(), r.error) << r.name;
        // A failed load leaves no entries of the previous catalogue behind, while the disk name
        // and disk number keep their earlier values.
        EXPECT_TRUE(machine.data->m_vecDriverItems.empty()) << r.name;
        EXPECT_TRUE(machine.data->m_vecSoftwareItems.empty()) << r.name;
        EXPECT_TRUE(machine.data->m_vecFailedItems.empty()) << r.name;
        EXPECT_STREQ(machine.data->m_strDiskName, "kept") << r.name;
        EXPECT_STREQ(processor.m_strDiskNum, "1234") << r.name << ": the last sound load's number stays";
    }
    SetLastError(0);
    EXPECT_FALSE(processor.LoadFromXML("Z:\\no\\such\\DriverDiskConfig.xml"));
    // A missing file is told apart from a damaged one by its code, even when the folders in its
    // path are missing too.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(CoreCatalogue, AnEntryWithAnUnreadableNumberIsOnlyThatEntrysFault)
{
    // A number must be whole and in range: trailing letters, hexadecimal notation, a negative
    // Timeout and a value beyond 32 bits are all refused. The trace names the element and quotes
    // its text, converted to code page 936 as the row with the Chinese numeral shows.
    struct Row {
        const char* number;
        const char* trace;
    } rows[] = {
        {"<Timeout>soon</Timeout>", "Timeout数值不合法[soon]"},
        {"<Timeout>-5</Timeout>", "Timeout数值不合法[-5]"},
        {"<RestartCount>99999999999</RestartCount>", "RestartCount数值不合法[99999999999]"},
        {"<IsNormal>1x</IsNormal>", "IsNormal数值不合法[1x]"},
        {"<ChangeFolder>0x10</ChangeFolder>", "ChangeFolder数值不合法[0x10]"},
        {"<ProgIdentity>\xE4\xB8\x80</ProgIdentity>", "ProgIdentity数值不合法[一]"},  // UTF-8 in the file
        {"<Timeout>x</Timeout><IsNormal>y</IsNormal>", "Timeout数值不合法[x]"},  // the first names it
    };
    for (const Row& r : rows) {
        // The damaged entry sits between two sound ones, in each container.
        std::string bad = std::string("<i><Id>bad</Id>") + r.number + "<Name>named</Name></i>";
        TempFile file(Catalogue("<i><Id>d1</Id></i>" + bad + "<i><Id>d2</Id></i>",
                                "<i><Id>s1</Id><RestartCount>1</RestartCount></i>" + bad));
        ASSERT_TRUE(processor.LoadFromXML(file.Path())) << r.number;
        std::map<std::string, Filed> filed = FiledById(machine.data);
        // Of three drivers and two programs, one in each container is bad, which leaves 2 and 1
        // filed normally and 2 in the failed list.
        ASSERT_EQ(machine.data->m_vecDriverItems.size(), 2u) << r.number;
        ASSERT_EQ(machine.data->m_vecSoftwareItems.size(), 1u) << r.number;
        ASSERT_EQ(machine.data->m_vecFailedItems.size(), 2u) << r.number;
        for (tagCONFIGITEM* item : machine.data->m_vecFailedItems) {
            EXPECT_STREQ(item->Id, "bad") << r.number;
            // The name stands after the bad number in the entry, so this shows that reading goes
            // on past it.
            EXPECT_STREQ(item->Name, "named") << r.number << ": the rest of the entry is read";
            EXPECT_STREQ(item->Trace, r.trace) << r.number;
            EXPECT_EQ(item->State, 0) << r.number;
            EXPECT_STREQ(item->URL, "") << r.number;
        }
        EXPECT_STREQ(processor.m_strDiskNum, "1234") << r.number;
    }
}

TEST_F(CoreCatalogue, SoundOddities)
{
    // Blanks around a number and a plus sign are accepted, and ChangeFolder may be negative
    // although Timeout may not. Every element in a container counts as an entry whatever its name,
    // so "<x/>" brings the second row from the end to 2, while the comment before it adds nothing.
    // An entry without any fields still counts.
    struct Row {
        const char* name;
        std::string bytes;
        size_t drivers;
    } rows[] = {
        {"DiskNum with its closing slash", Catalogue("<i><Id>a</Id></i>", "", "12/"), 1},
        {"numbers with blanks and sign", Catalogue("<i><Id>a</Id><Timeout> +30 </Timeout><ChangeFolder>-1</ChangeFolder></i>"), 1},
        {"empty number elements", Catalogue("<i><Id>a</Id><Timeout></Timeout><RestartCount/></i>"), 1},
        {"unknown and repeated elements", Catalogue("<i><Id>a</Id><Id>b</Id><Extra>1</Extra></i><!-- c --><x/>"), 2},
        {"root of any name, no declaration", "<X><DiskInfo><DiskNum>9</DiskNum></DiskInfo><Driver><i/></Driver><Software/></X>", 1},
    };
    for (const Row& r : rows) {
        TempFile file(r.bytes);
        ASSERT_TRUE(processor.LoadFromXML(file.Path())) << r.name;
        EXPECT_EQ(machine.data->m_vecDriverItems.size(), r.drivers) << r.name;
    }
    TempFile file(Catalogue("<i><Id>a</Id><Id>b</Id></i>", "", "12/"));
    ASSERT_TRUE(processor.LoadFromXML(file.Path()));
    EXPECT_STREQ(machine.data->m_vecDriverItems[0]->Id, "a") << "the first of repeated elements counts";
    // The slash that closes "12/" does not appear twice in the address.
    EXPECT_STREQ(machine.data->m_vecDriverItems[0]->URL, "http://dl.test/base/12/Driver/a.bin");
}

TEST_F(CoreCatalogue, AppendInstallFileIsCreatedWhenMissingOrBroken)
{
    CString path = machine.data->GetCacheFilePath() + "AppendInstall.xml";
    // The test works on the real file in the cache folder, so its contents are kept and written
    // back at the end.
    std::string saved = ReadFileBytes(path);
    // Binary mode keeps the line ends as given, since the results are compared byte for byte. A
    // failed assertion in here leaves only the lambda, not the test.
    auto put = [&](const char* text) {
        FILE* file = fopen(path, "wb");
        ASSERT_TRUE(file != NULL);
        fputs(text, file);
        fclose(file);
    };
    std::vector<CString> ids(1, CString("chipset"));
    // A missing file and one whose root is never closed both end as the empty skeleton, while a
    // sound file must come through unchanged.
    struct Row {
        const char* before;  // NULL: no file
        const char* after;
    } rows[] = {
        {NULL, "<AppendInstall>\r\n</AppendInstall>"},
        {"<AppendInstall>", "<AppendInstall>\r\n</AppendInstall>"},
        {"<AppendInstall><Driver Id=\"x\"/></AppendInstall>", "<AppendInstall><Driver Id=\"x\"/></AppendInstall>"},
    };
    for (const Row& r : rows) {
        // Removes what the previous row left, so that the NULL row really starts without a file.
        DeleteFileA(path);
        if (r.before != NULL)
            put(r.before);
        machine.data->OnInstallAppend(ids);
        EXPECT_EQ(ReadFileBytes(path), r.after) << (r.before ? r.before : "(none)");
    }
    // ReadFileBytes gives empty text for a missing file, so empty here means that the test's own
    // file is deleted.
    if (saved.empty())
        DeleteFileA(path);
    else
        put(saved.c_str());
}

}  // namespace
