// The resource loader, fed by scripts compiled with the real resource
// compiler: what a script says is what the loader gives back.
#include "pmrc_runner.h"

#include "resources/resources.h"

#include "pm/dos.h"
#include "pm/win.h"

#include "../../bpmcc/include/bpmcc.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace {

using pmrc_test::PmrcResult;
using pmrc_test::PmrcRun;

// Registers a compiled blob as the program's own resources (module 0) for
// the life of the object. Module 0 then stands for a key of the test's own,
// so resources that the test program links do not show through.
class ProgramResources {
public:
    // The loader is given a pointer into blob_, so the vector must keep its storage unchanged
    // until the destructor unregisters it.
    explicit ProgramResources(std::vector<unsigned char> blob) : blob_(std::move(blob))
    {
        // Has to come before the registration, because ModuleKey(NULLHANDLE) is asked for right
        // after and must already give the test's key. Further objects alive at the same time share
        // that key.
        if (instances_++ == 0) pm::res::SetProgramModuleKeyForTests("resources_test:program");
        registered_ = pm::res::RegisterResourcesForPath(pm::res::ModuleKey(NULLHANDLE), blob_.data(), blob_.size());
    }
    ~ProgramResources()
    {
        // Runs before blob_ is destroyed, so the loader lets go of the bytes before they are
        // freed. The address of the blob tells which registration to drop.
        pm::res::UnregisterModuleResources(blob_.data());
        // The key is changed again only when the last live object goes, so several objects in one
        // test may end in any order.
        if (--instances_ == 0) pm::res::SetProgramModuleKeyForTests("");
    }
    // Fatal assertions cannot be used in a constructor, so the result is kept for the test to
    // check.
    bool registered() const { return registered_; }

private:
    // Counts the live objects of the whole program. It is a plain int, so the objects must be made
    // and destroyed on one thread.
    static inline int instances_ = 0;
    std::vector<unsigned char> blob_;
    bool registered_ = false;
};

// Puts the extra files in place under the names the script uses for them, then compiles the
// script. A failed compilation is recorded with the compiler's messages but does not stop the
// test, which goes on with whatever blob the run gave.
std::vector<unsigned char> CompileScript(const std::string& script,
                                         const std::vector<std::pair<std::string, std::string>>& files = {})
{
    PmrcRun run;
    for (const auto& [name, contents] : files) run.AddFile(name, contents);
    run.AddFile("test.rc", script);
    const PmrcResult result = run.Compile("test.rc");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.blob;
}

// Encodes a plain red picture in memory. Tests choose the size to tell pictures apart and check
// the colour to see that the pixels were decoded.
std::string PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// ---------------------------------------------------------------- texts

const char* const kTextScript = R"(
#define ID_GREETING 3
#define GREETING "Hello, " "world"
#ifdef WS_VISIBLE   // the header's constants count as defined
#define FROM_HEADER "seen" // with a comment
#else
#define FROM_HEADER "unseen"
#endif
#ifndef ID_GREETING
#error ID_GREETING is defined above
#endif
STRINGTABLE
BEGIN
    5 FROM_HEADER
    1 "tab\there\rcr"
    2, "octal \101 hex \x42 quote \" backslash \\"
    ID_GREETING GREETING
    4 ""
END
MESSAGETABLE
BEGIN
    0 ""
    19 "Search string '%s' not found."
END
)";

class TextResources : public testing::Test {
protected:
    ProgramResources resources{CompileScript(kTextScript)};
};

TEST_F(TextResources, LoadStringGivesTheBytesWithEscapesResolved)
{
    // Checked first because otherwise each lookup below would fail as a missing string and hide
    // the real cause.
    ASSERT_TRUE(resources.registered());
    EXPECT_EQ(pm::res::LoadString(0, 1), std::optional<std::string>("tab\there\rcr"));
    // The resource compiler resolves the escapes: octal 101 is 65, the letter A, and hex 42 is 66,
    // the letter B.
    EXPECT_EQ(pm::res::LoadString(0, 2), std::optional<std::string>("octal A hex B quote \" backslash \\"));
    // The two adjacent literals in the macro become one string.
    EXPECT_EQ(pm::res::LoadString(0, 3), std::optional<std::string>("Hello, world"));
    // An empty string that the script defines is found and differs from id 6, which the script
    // does not have.
    EXPECT_EQ(pm::res::LoadString(0, 4), std::optional<std::string>(""));
    EXPECT_EQ(pm::res::LoadString(0, 5), std::optional<std::string>("seen"));
    EXPECT_EQ(pm::res::LoadString(0, 6), std::nullopt);
    EXPECT_EQ(pm::res::LoadMessage(0, 19), std::optional<std::string>("Search string '%s' not found."));
    EXPECT_EQ(pm::res::LoadMessage(0, 1), std::nullopt) << "strings and messages are separate tables";
}

TEST_F(TextResources, WinLoadStringCopiesAtMostCchMaxMinusOneBytesAndANul)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The count leaves out the NUL, so "Hello, world" gives 12. The profile string query counts
    // it.
    EXPECT_EQ(WinLoadString(0, 0, 3, sizeof buffer, buffer), 12);
    EXPECT_STREQ(buffer, "Hello, world");

    // A limit of 6 takes five characters and the NUL at index 5, so index 6 is the first byte that
    // must keep its fill.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WinLoadString(0, 0, 3, 6, buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    EXPECT_EQ(buffer[6], 'x') << "nothing is written past cchMax";

    // There is room for the NUL alone. The result 0 is the same as for a failure, so the number by
    // itself does not tell a cut string from a missing one.
    EXPECT_EQ(WinLoadString(0, 0, 3, 1, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(TextResources, WinLoadStringFailsWithZero)
{
    char buffer[8] = "keep";
    EXPECT_EQ(WinLoadString(0, 0, 3, 0, buffer), 0);
    EXPECT_STREQ(buffer, "keep") << "cchMax 0 writes nothing";
    EXPECT_EQ(WinLoadString(0, 0, 3, sizeof buffer, nullptr), 0);
    EXPECT_EQ(WinLoadString(0, 0, 99, sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, "") << "a missing string leaves an empty one";
    EXPECT_EQ(WinLoadString(0, 0x4321, 3, sizeof buffer, buffer), 0) << "unknown module";
}

TEST_F(TextResources, WinLoadMessageReadsTheMessageTable)
{
    char buffer[64];
    // The %s is copied as it stands and counts as two of the 29 characters; filling it in is left
    // to the caller.
    EXPECT_EQ(WinLoadMessage(0, 0, 19, sizeof buffer, buffer), 29);
    EXPECT_STREQ(buffer, "Search string '%s' not found.");
    // Message 0 exists and is empty, so this 0 is a length and not a failure.
    EXPECT_EQ(WinLoadMessage(0, 0, 0, sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(TextResources, UnregisteredBlobIsGone)
{
    // Registered by hand beside the fixture's blob. ModuleKey(0) gives the test's key here because
    // the fixture's object is alive, so both blobs belong to the same module.
    std::vector<unsigned char> blob = CompileScript("STRINGTABLE BEGIN 40 \"forty\" END\n");
    ASSERT_TRUE(pm::res::RegisterResourcesForPath(pm::res::ModuleKey(0), blob.data(), blob.size()));
    EXPECT_EQ(pm::res::LoadString(0, 40), std::optional<std::string>("forty"));
    // Must happen before the local vector goes out of scope, since the loader was given its
    // address.
    pm::res::UnregisterModuleResources(blob.data());
    EXPECT_EQ(pm::res::LoadString(0, 40), std::nullopt);
    EXPECT_EQ(pm::res::LoadString(0, 3), std::optional<std::string>("Hello, world")) << "other blobs stay";
}

// ---------------------------------------------------------------- menus and accelerators

TEST(MenuResource, KeepsTreeStylesAttributesAndTexts)
{
    // The script uses both BEGIN and END and braces for its blocks, and gives the id 766 to two
    // submenus on purpose.
    ProgramResources resources(CompileScript(R"(
MENU 256
BEGIN
    SUBMENU "~File", 100
    BEGIN
        MENUITEM "~New\tCtrl+n", 101
        MENUITEM SEPARATOR
        MENUITEM "~Help", 102, MIS_TEXT | MIS_HELP, MIA_CHECKED
    END
    SUBMENU "Sig", 765
    {
        SUBMENU "~On", 766 BEGIN MENUITEM "x", 767 END
        SUBMENU "~Off", 766 BEGIN MENUITEM "y", 774 END
    }
END
)"));
    const auto menu = pm::res::LoadMenu(0, 256);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->size(), 2u);
    const pm::res::MenuItem& file = (*menu)[0];
    // The script gives this submenu no style; both flags come from the SUBMENU statement itself.
    EXPECT_EQ(file.style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(file.id, 100);
    EXPECT_EQ(file.text, "~File");
    ASSERT_EQ(file.submenu.size(), 3u);
    // The \t in the script is resolved to a real tab, which stays part of the item's text.
    EXPECT_EQ(file.submenu[0].text, "~New\tCtrl+n");
    EXPECT_EQ(file.submenu[0].style, MIS_TEXT);
    EXPECT_EQ(file.submenu[0].attribute, 0);
    EXPECT_EQ(file.submenu[1].style, MIS_SEPARATOR);
    // A separator is disabled without the script saying so.
    EXPECT_EQ(file.submenu[1].attribute, MIA_DISABLED);
    EXPECT_EQ(file.submenu[2].style, MIS_TEXT | MIS_HELP);
    EXPECT_EQ(file.submenu[2].attribute, MIA_CHECKED);
    const pm::res::MenuItem& signal = (*menu)[1];
    ASSERT_EQ(signal.submenu.size(), 2u);
    // Equal ids are neither merged nor refused; the two submenus are told apart by their position.
    EXPECT_EQ(signal.submenu[0].id, 766);
    EXPECT_EQ(signal.submenu[1].id, 766);
    // The use of at(0) makes an empty submenu throw and fail the test, where an index would be
    // undefined.
    EXPECT_EQ(signal.submenu[1].submenu.at(0).id, 774);
    EXPECT_EQ(pm::res::LoadMenu(0, 257), std::nullopt);
}

TEST(AccelTableResource, KeepsOrderFlagsKeysAndCommands)
{
    // The keys are written in three ways: a header constant, a quoted character and a number. The
    // flags appear both as bare words and as AF_ constants.
    ProgramResources resources(CompileScript(R"(
CODEPAGE 850
ACCELTABLE 256
BEGIN
    VK_F1, 901, VIRTUALKEY, SHIFT
    "x", 199, CHAR, ALT
    "X", 199, ALT
    0x41, 5, AF_CHAR | AF_CONTROL
END
)"));
    const auto table = pm::res::LoadAccelTable(0, 256);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->codepage, 850);
    ASSERT_EQ(table->entries.size(), 4u);
    // Compares one entry field by field and prints its index, so a failure tells which line of the
    // table is wrong.
    auto expect = [&](std::size_t i, USHORT fs, USHORT key, USHORT cmd) {
        EXPECT_EQ(table->entries[i].fs, fs) << i;
        EXPECT_EQ(table->entries[i].key, key) << i;
        EXPECT_EQ(table->entries[i].cmd, cmd) << i;
    };
    expect(0, AF_VIRTUALKEY | AF_SHIFT, VK_F1, 901);
    // The entries for x and X share a command and the ALT flag but stay separate, each with its
    // own key; the case is not folded.
    expect(1, AF_CHAR | AF_ALT, 'x', 199);
    expect(2, AF_CHAR | AF_ALT, 'X', 199);  // a character unless said otherwise
    // 0x41 is 65, the character A.
    expect(3, AF_CHAR | AF_CONTROL, 'A', 5);
}

// ---------------------------------------------------------------- dialogs

const char* const kDialogScript = R"(
#define IDD_TEST 1600
DLGTEMPLATE IDD_TEST LOADONCALL MOVEABLE DISCARDABLE
BEGIN
    DIALOG "Search and Replace", 1600, 11, 38, 277, 121,
        WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU
        PRESPARAMS PP_FOREGROUNDCOLOR, 0x00102030
        PRESPARAMS PP_FONTNAMESIZE, "8.Helv"
    BEGIN
        CONTROL "~Find", 157, 227, 92, 43, 20, WC_BORBTN, BBS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE
        CONTROL "", 101, 61, 99, 128, 9, WC_ENTRYFIELD, (ES_AUTOSCROLL + ES_MARGIN) | WS_VISIBLE
        CONTROL "", -1, -1, 34, 246, 2, "BorShade", BSS_CAPTION | BSS_HDIP
        CONTROL 256, 104, 21, 100, 30, 20, WC_STATIC, SS_ICON
        CONTROL "", 102, 14, 43, 33, 97, WC_VALUESET, WS_TABSTOP
            CTLDATA 8, 0, 8, 2
        LTEXT "Search", -1, 17, 99, 30, 8, DT_MNEMONIC | NOT WS_GROUP
    END
END
)";

class DialogResource : public testing::Test {
protected:
    ProgramResources resources{CompileScript(kDialogScript)};
};

TEST_F(DialogResource, FrameKeepsTitlePlacementStylesAndPresParams)
{
    const auto dialog = pm::res::LoadDialog(0, 1600);
    ASSERT_TRUE(dialog.has_value());
    const pm::res::DialogItem& frame = dialog->frame;
    // A predefined class is kept as # and its number. ClassParameter turns that into the same
    // pointer value as the WC_ constant, which is why it is compared as a pointer and not as text.
    EXPECT_EQ(frame.className, "#1");
    EXPECT_EQ(frame.ClassParameter(), WC_FRAME);
    EXPECT_EQ(frame.text, "Search and Replace");
    EXPECT_EQ(frame.id, 1600);
    // The four numbers are compared as one list, so a failure prints the whole placement.
    EXPECT_EQ(std::vector<int>({frame.x, frame.y, frame.cx, frame.cy}), std::vector<int>({11, 38, 277, 121}));
    EXPECT_EQ(frame.style, WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER);
    EXPECT_EQ(frame.frameFlags, FCF_TITLEBAR | FCF_SYSMENU);
    EXPECT_EQ(frame.PresParamULong(PP_FOREGROUNDCOLOR), std::optional<ULONG>(0x00102030));
    // The parameter exists, as the next checks show, but its value is text, so asking for it as a
    // number gives nothing.
    EXPECT_EQ(frame.PresParamULong(PP_FONTNAMESIZE), std::nullopt) << "a font name is no number";
    ASSERT_EQ(frame.presParams.size(), 2u);
    // The text is stored with its NUL, which makes 7 bytes for "8.Helv".
    EXPECT_EQ(frame.presParams[1].value, std::vector<BYTE>({'8', '.', 'H', 'e', 'l', 'v', 0}));
}

TEST_F(DialogResource, ControlsKeepOrderClassesTextsAndStyles)
{
    const auto dialog = pm::res::LoadDialog(0, 1600);
    ASSERT_TRUE(dialog.has_value());
    const std::vector<pm::res::DialogItem>& controls = dialog->frame.children;
    // CTLDATA belongs to the control before it and does not count as a control.
    ASSERT_EQ(controls.size(), 6u);

    EXPECT_EQ(controls[0].className, "BorBtn");
    // A class with a name of its own gives a pointer to that text, so here the characters are
    // compared and not the pointer.
    EXPECT_STREQ(controls[0].ClassParameter(), "BorBtn");
    EXPECT_EQ(controls[0].text, "~Find");
    EXPECT_EQ(controls[0].style, BBS_PUSHBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE);

    EXPECT_EQ(controls[1].ClassParameter(), WC_ENTRYFIELD);
    // The script joins the first two styles with a plus sign. The result equals a bitwise or
    // because the flags share no bits.
    EXPECT_EQ(controls[1].style, ES_AUTOSCROLL | ES_MARGIN | WS_VISIBLE);

    EXPECT_EQ(controls[2].className, "BorShade");
    // The id is kept in 16 bits without a sign, so -1 reads as 65535. The x position of the same
    // control is signed and stays -1.
    EXPECT_EQ(controls[2].id, 0xffff) << "-1 is the conventional no-id";
    EXPECT_EQ(controls[2].x, -1);
    // A CONTROL statement gets just the styles it names: WS_VISIBLE is not added here, while LTEXT
    // below has it by default.
    EXPECT_EQ(controls[2].style, BSS_CAPTION | BSS_HDIP);

    EXPECT_EQ(controls[3].ClassParameter(), WC_STATIC);
    EXPECT_EQ(controls[3].text, "#256") << "a number as text names a resource";

    EXPECT_EQ(controls[4].ClassParameter(), WC_VALUESET);
    // Each number takes two bytes, low byte first: 8, 0, 8, 2 become 08 00, 00 00, 08 00 and 02
    // 00.
    EXPECT_EQ(controls[4].controlData, std::vector<BYTE>({8, 0, 0, 0, 8, 0, 2, 0}));

    // LTEXT is a short form; what is stored is a static control.
    EXPECT_EQ(controls[5].ClassParameter(), WC_STATIC);
    EXPECT_EQ(controls[5].style, SS_TEXT | DT_LEFT | DT_TOP | DT_MNEMONIC | WS_VISIBLE)
        << "LTEXT's default style, with DT_MNEMONIC added and WS_GROUP taken away";
}

// ---------------------------------------------------------------- help tables and images

TEST(HelpTableResource, HasThePlatformsByteLayout)
{
    ProgramResources resources(CompileScript(R"(
HELPTABLE 1000 BEGIN HELPITEM 256, 2000, 2100 END
HELPSUBTABLE 2000 BEGIN HELPSUBITEM 100, 2210 HELPSUBITEM 998, 2960 END
HELPSUBTABLE 2001 SUBITEMSIZE 3 BEGIN HELPSUBITEM 1, 2, 3 END
)"));
    // All fields are 16 bits, low byte first: 256 is 00 01, 2000 is d0 07 and 2100 is 34 08. The
    // ff ff between the last two is not in the script, and a zero word ends the table.
    EXPECT_EQ(pm::res::LoadRaw(0, RT_HELPTABLE, 1000),
              std::optional<std::vector<BYTE>>({0x00, 0x01, 0xd0, 0x07, 0xff, 0xff, 0x34, 0x08, 0x00, 0x00}));
    // The first word is the number of words in an entry, 2 when the script gives none. Then come
    // the pairs 100, 2210 and 998, 2960, and a zero word at the end.
    EXPECT_EQ(pm::res::LoadRaw(0, RT_HELPSUBTABLE, 2000),
              std::optional<std::vector<BYTE>>({0x02, 0x00, 0x64, 0x00, 0xa2, 0x08, 0xe6, 0x03, 0x90, 0x0b, 0x00, 0x00}));
    // SUBITEMSIZE 3 goes into the first word, and the entry then has three words, 1, 2 and 3.
    EXPECT_EQ(pm::res::LoadRaw(0, RT_HELPSUBTABLE, 2001),
              std::optional<std::vector<BYTE>>({0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00}));
}

TEST(ImageResource, BitmapAndIconDecodeFromTheEmbeddedFiles)
{
    // The two pictures differ in size, so a mix-up would show in the size checks. One lies in a
    // subdirectory, whose name the script gives as part of the path.
    ProgramResources resources(CompileScript("ICON 256 \"icon.png\"\nBITMAP 1154 \"faces/1154.png\"\n",
                                             {{"icon.png", PngBytes(32, 32)}, {"faces/1154.png", PngBytes(63, 39)}}));
    const QImage icon = pm::res::LoadIcon(0, 256);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    const QImage face = pm::res::LoadBitmap(0, 1154);
    EXPECT_EQ(face.size(), QSize(63, 39));
    // The size alone could come from the picture's header; a pixel shows that the contents were
    // decoded.
    EXPECT_EQ(face.pixelColor(10, 10), QColor(Qt::red));
    // Id 256 exists as an icon, so this shows that a lookup goes by type and id together. Images
    // report a miss by being null, not through an optional.
    EXPECT_TRUE(pm::res::LoadBitmap(0, 256).isNull()) << "icons and bitmaps are different types";
    EXPECT_TRUE(pm::res::LoadIcon(0, 999).isNull());
}

// ---------------------------------------------------------------- malformed blobs and modules

void PutU16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(value & 0xff);
    out.push_back((value >> 8) & 0xff);
}

// The low half goes first, which keeps the whole number little-endian: 1 becomes 01 00 00 00.
void PutU32(std::vector<unsigned char>& out, unsigned value)
{
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

// Builds a blob by hand that holds one entry: a header of 12 bytes ending in the entry count, then
// type, id, data length and the data. The data starts at byte 20, and its length is always stated
// truly, so a test can put faults inside the data alone.
std::vector<unsigned char> BlobWithOneEntry(unsigned type, unsigned id, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> blob = {'P', 'M', 'R', 'S'};
    PutU16(blob, pm::res::kBlobVersion);
    PutU16(blob, 0);
    PutU32(blob, 1);
    PutU16(blob, type);
    PutU16(blob, id);
    PutU32(blob, static_cast<unsigned>(data.size()));
    blob.insert(blob.end(), data.begin(), data.end());
    return blob;
}

TEST(MalformedResources, AreRefusedNotReadPastTheirEnd)
{
    // A menu that claims five items but holds half of one, a dialog cut off
    // inside its frame, an accelerator table with a stray byte.
    ProgramResources menu(BlobWithOneEntry(RT_MENU, 1, {5, 0, 1, 0, 0}));
    ProgramResources dialog(BlobWithOneEntry(RT_DIALOG, 2, {0x52, 0x03, 2, 0, '#', '1', 4, 0}));
    ProgramResources accel(BlobWithOneEntry(RT_ACCELTABLE, 3, {0, 0, 0, 0, 7}));
    // The outer layout of all three is in order, so they must register. Only then does a nullopt
    // below mean that the contents were refused and not that the entry was missing.
    ASSERT_TRUE(menu.registered() && dialog.registered() && accel.registered());
    EXPECT_EQ(pm::res::LoadMenu(0, 1), std::nullopt);
    EXPECT_EQ(pm::res::LoadDialog(0, 2), std::nullopt);
    EXPECT_EQ(pm::res::LoadAccelTable(0, 3), std::nullopt);
}

TEST(MalformedResources, BlobWithBadHeaderOrLengthIsNotRegistered)
{
    // Registered first, to show that the refusals below leave earlier resources in place. While it
    // lives, ModuleKey(0) also gives the test's key.
    ProgramResources other(BlobWithOneEntry(RT_STRING, 2, {'b'}));
    std::vector<unsigned char> good = BlobWithOneEntry(RT_STRING, 1, {'a'});
    std::vector<unsigned char> wrongMagic = good;
    wrongMagic[0] = 'X';
    std::vector<unsigned char> wrongVersion = good;
    // The version follows the four magic bytes, so index 4 is its low byte.
    wrongVersion[4] = 9;
    // The entry still claims one byte of data, but the blob now ends before it.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
    const std::string key = pm::res::ModuleKey(0);
    EXPECT_FALSE(pm::res::RegisterResourcesForPath(key, wrongMagic.data(), wrongMagic.size()));
    EXPECT_FALSE(pm::res::RegisterResourcesForPath(key, wrongVersion.data(), wrongVersion.size()));
    EXPECT_FALSE(pm::res::RegisterResourcesForPath(key, truncated.data(), truncated.size()));
    EXPECT_FALSE(pm::res::RegisterResourcesForPath(key, nullptr, 0));
    // Id 1 is in each altered copy, so finding nothing shows that none of them was taken in part.
    EXPECT_EQ(pm::res::LoadString(0, 1), std::nullopt);
    EXPECT_EQ(pm::res::LoadString(0, 2), std::optional<std::string>("b"));
}

TEST(ModuleResources, SameIdInTwoBlobsOfOneModuleTheFirstCounts)
{
    // Both blobs go under the same module key. The one registered first answers, so the order of
    // these two lines decides the result.
    ProgramResources first(BlobWithOneEntry(RT_STRING, 7, {'1'}));
    ProgramResources second(BlobWithOneEntry(RT_STRING, 7, {'2'}));
    EXPECT_EQ(pm::res::LoadString(0, 7), std::optional<std::string>("1"));
}

TEST(ModuleResources, LibraryResourcesAreFoundUnderItsHandleOnly)
{
    // BPMCC links resources of its own (its standard button faces) and
    // registers them while DosLoadModule loads it.
    HMODULE module = 0;
    char failed[CCHMAXPATH] = {};
    // No ProgramResources object is made in this test, so module 0 keeps its usual key. If loading
    // fails, the buffer is printed with the failure.
    ASSERT_EQ(DosLoadModule(failed, sizeof failed, "BPMCC", &module), NO_ERROR) << failed;
    EXPECT_NE(pm::res::ModuleKey(module), pm::res::ModuleKey(0));
    // Only the library's name is looked for, so the check does not depend on the rest of the key.
    EXPECT_NE(pm::res::ModuleKey(module).find("BPMCC"), std::string::npos);
    EXPECT_TRUE(pm::res::LoadRaw(module, RT_BITMAP, 1001).has_value()) << "the library's OK face";
    EXPECT_FALSE(pm::res::LoadRaw(0, RT_BITMAP, 1001).has_value()) << "the program has no such face";
    // The number next to a real handle must find nothing, so a handle has to match exactly.
    EXPECT_FALSE(pm::res::LoadRaw(module + 1, RT_BITMAP, 1001).has_value()) << "no module has that handle";
}

}  // namespace
