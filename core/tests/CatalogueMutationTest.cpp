// Thousands of damaged variants of the fixture catalogue: each one loads cleanly or fails
// cleanly, and nothing crashes.
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include "CatalogueTestSupport.h"

namespace {

// A small deterministic generator, so that a failing variant can be made again from its seed.
class Lcg {
public:
    explicit Lcg(unsigned seed) : m_state(seed) {}
    unsigned Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped; the result lies between 0 and 16777215.
        return (m_state >> 8) & 0xFFFFFF;
    }
    // Gives 0 to n - 1, so the result is a valid index of anything that is not empty. The case n =
    // 0 only avoids a division by zero.
    size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }

private:
    unsigned m_state;
};

const char* Pick(Lcg& random, const char* const* pieces, size_t count)
{
    return pieces[random.Below(count)];
}

// Damage to the markup itself: most such variants are no longer XML.
void DamageMarkup(std::string& text, Lcg& random)
{
    static const char* const kMarkup[] = {"<", ">", "/", "&", "\"", "'", "<!--", "]]>", "&amp;",
                                          "<i>", "</i>", "<Hardid>", "</Driver>", "<DiskNum>",
                                          "\xE9\xA9", "\xFF", "<?x>", "<![CDATA[<"};
    // Mutate passes only texts that are not empty, so this is the index of an existing character
    // and each edit below starts within the text.
    size_t at = random.Below(text.size());
    switch (random.Below(5)) {
    case 0:
        // Cutting at 0 leaves nothing, which is why Mutate looks for an empty text before each
        // further edit.
        text.resize(at);
        break;
    case 1:
        text[at] = (char)random.Below(256);
        break;
    case 2:
        // The count may run past the end: erase, like substr below, stops at the last character.
        text.erase(at, 1 + random.Below(40));
        break;
    case 3:
        text.insert(at, text.substr(at, 1 + random.Below(200)));
        break;
    default:
        text.insert(at, Pick(random, kMarkup, sizeof kMarkup / sizeof kMarkup[0]));
        break;
    }
}

// Damage to the values: the variant stays XML, its texts and elements become odd.
void DamageValues(std::string& text, Lcg& random)
{
    static const char* const kValues[] = {"", "-1", "0", "1", "65536", "99999999999", "abc", " 7 ",
                                          "CON", "..\\x", "a/b", "C:\\x", "Windows 7", "windows",
                                          "8086", "1E3A", "PNP0C0A", "10DE_0DF4", "microsoft",
                                          "unknown", "1.2.3.4.5", "..", "\xE9\xA9\xB1\xE5\x8A\xA8",
                                          "\xC3\x28", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
    static const char* const kElements[] = {"<IsNormal>1</IsNormal>", "<ProgIdentity>3</ProgIdentity>",
                                            "<System><a/></System>", "<Hardid><a>8086</a></Hardid>",
                                            "<Hardid/>", "<VendorID><v>nvidia</v></VendorID>",
                                            "<RestartCount>1</RestartCount>", "<Timeout>-3</Timeout>",
                                            "<Id>CON</Id>", "<MainFile>..\\x.exe</MainFile>",
                                            "<KelvothNo><k>R1</k></KelvothNo>", "<Item/>"};
    size_t at = random.Below(text.size());
    if (random.Below(2) == 0) {
        // Replaces what stands between a ">" and the next "<". In "<Id>7</Id>" with at = 0, open
        // is 3 and close is 5, so the single character "7" gives way to the new value. Near the
        // end of the text, where no such pair follows, the edit does nothing.
        size_t open = text.find('>', at);
        size_t close = open == std::string::npos ? open : text.find('<', open);
        if (close != std::string::npos)
            text.replace(open + 1, close - open - 1, Pick(random, kValues, sizeof kValues / sizeof kValues[0]));
    } else {
        size_t item = text.find("<Item>", at);
        // Six is the length of "<Item>", so the odd element becomes the first child of the next
        // item, ahead of a regular one with the same name.
        if (item != std::string::npos)
            text.insert(item + 6, Pick(random, kElements, sizeof kElements / sizeof kElements[0]));
    }
}

// Makes one to four edits, all of one kind: about a third of the variants get markup damage, the
// others value damage that can still load. The draws are part of what a seed means, so adding,
// removing or reordering one changes the variants of all seeds.
std::string Mutate(const std::string& original, Lcg& random)
{
    std::string text = original;
    bool markup = random.Below(3) == 0;
    int edits = 1 + (int)random.Below(4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        if (markup)
            DamageMarkup(text, random);
        else
            DamageValues(text, random);
    }
    return text;
}

// Checks the global lists after a successful load. A failed ASSERT leaves only this function, so
// the caller has to ask for fatal failures itself.
void ExpectConsistent(CGlobalData* data, const CTessaroProcessor& processor, unsigned seed)
{
    // Shared by the three lists, so an entry filed in two different lists is caught as well as one
    // filed twice in the same list.
    std::set<tagCONFIGITEM*> seen;
    struct {
        std::vector<tagCONFIGITEM*>* items;
        bool applies;
    } lists[] = {{&data->m_vecDriverItems, true}, {&data->m_vecSoftwareItems, true}, {&data->m_vecFailedItems, false}};
    for (auto& l : lists) {
        for (tagCONFIGITEM* item : *l.items) {
            ASSERT_TRUE(item != NULL) << "seed " << seed;
            ASSERT_TRUE(seen.insert(item).second) << "seed " << seed << ": an entry filed twice";
            ASSERT_TRUE(item->State >= 0 && item->State <= 2) << "seed " << seed;
            // Entries that apply to the machine must have got a package address and the number of
            // this catalogue. Refused or damaged ones must have no address and must still be in
            // state 0.
            if (l.applies) {
                ASSERT_EQ(item->URL.Right(4), CString(".bin")) << "seed " << seed;
                ASSERT_STREQ(item->DiskNum, processor.m_strDiskNum) << "seed " << seed;
            } else {
                ASSERT_EQ(item->State, 0) << "seed " << seed;
                ASSERT_TRUE(item->URL.IsEmpty()) << "seed " << seed;
            }
        }
    }
    ASSERT_FALSE(processor.m_strDiskNum.IsEmpty()) << "seed " << seed;
}

TEST(CoreCatalogueMutation, EveryDamagedVariantLoadsOrFailsCleanly)
{
    CatalogueMachine machine;
    std::string original = ReadFileBytes(CoreFixture("decisions.xml"));
    ASSERT_FALSE(original.empty());
    TempFile file;
    int loaded = 0, failed = 0;
    std::unique_ptr<CTessaroProcessor> owner;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        // Entries of every load stay allocated for the processor's life: start a fresh one now
        // and then so the run stays small.
        if (seed % 500 == 1)
            owner.reset(new CTessaroProcessor);
        CTessaroProcessor& processor = *owner;
        Lcg random(seed);
        file.Write(Mutate(original, random));
        if (processor.LoadFromXML(file.Path())) {
            ++loaded;
            ExpectConsistent(machine.data, processor, seed);
        } else {
            ++failed;
            // The previous seed may have filled the lists, so this shows that a failed load clears
            // them and leaves no entries of its own.
            ASSERT_TRUE(machine.data->m_vecDriverItems.empty()) << "seed " << seed;
            ASSERT_TRUE(machine.data->m_vecSoftwareItems.empty()) << "seed " << seed;
            ASSERT_TRUE(machine.data->m_vecFailedItems.empty()) << "seed " << seed;
        }
        // Stops at the first bad seed, whose number is in the message; without this the loop would
        // go on after a failure inside ExpectConsistent.
        if (HasFatalFailure())
            return;
    }
    RecordProperty("loaded", loaded);
    RecordProperty("failed", failed);
    // Both outcomes must occur, or the variants were not damaged the way they should be.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(failed, 100);
}

}  // namespace
