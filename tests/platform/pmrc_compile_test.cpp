// The resource compiler's command line, its errors and its depfile.
#include "pmrc_runner.h"

#include "pm/gpi.h"
#include "pm/win.h"

#include "../../bpmcc/include/bpmcc.h"

#include <QStringList>

#include <map>
#include <sstream>

namespace {

using pmrc_test::PmrcResult;
using pmrc_test::PmrcRun;

// The name becomes part of the gtest test name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct ErrorCase {
    const char* name;
    const char* script;
    const char* expected;  // the start of standard error, with file and line
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

const ErrorCase kErrorCases[] = {
    {"SyntaxErrorNamesItsLine", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  2 ,, \"b\"\nEND\n",
     "script.rc:4: error: expected a string but found ','"},
    {"UnknownSymbol", "MENU 1\nBEGIN\n  MENUITEM \"x\", IDM_MISSING\nEND\n",
     "script.rc:3: error: unknown symbol 'IDM_MISSING'"},
    {"MissingBitmapFile", "\n\nBITMAP 1154 \"bitmaps/1154.bmp\"\n", "script.rc:3: error: cannot open bitmap file '"},
    {"FileThatIsNoImage", "ICON 1 \"notes.txt\"\n", "script.rc:1: error: icon file '"},
    {"DuplicateId", "STRINGTABLE\nBEGIN\n  3 \"a\"\n  3 \"b\"\nEND\n",
     "script.rc:4: error: string 3 is defined twice (first at script.rc:3)"},
    {"StringNotClosed", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", "script.rc:3: error: string not closed on its line"},
    {"UnknownEscape", "STRINGTABLE BEGIN 1 \"a\\qb\" END\n", "script.rc:1: error: unknown escape '\\q'"},
    {"CommentNotClosed", "/* one\n two\n", "script.rc:1: error: comment not closed"},
    {"MissingInclude", "\n#include \"ids.h\"\n", "script.rc:2: error: cannot open include file 'ids.h'"},
    {"ErrorInsideInclude", "#include \"bad.h\"\n", "bad.h:2: error: unexpected character '@'"},
    {"IdOutOfRange", "STRINGTABLE BEGIN 70000 \"x\" END\n", "script.rc:1: error: id 70000 out of range"},
    {"ClassUsedAsNumber", "MENU 1 BEGIN MENUITEM \"x\", WC_STATIC END\n",
     "script.rc:1: error: 'WC_STATIC' is a window class, not a number"},
    {"UnknownWindowClass",
     "DLGTEMPLATE 1 BEGIN DIALOG \"d\", 1, 0, 0, 9, 9\nBEGIN\n CONTROL \"c\", 2, 0, 0, 9, 9, WC_NOPE\nEND\nEND\n",
     "script.rc:3: error: unknown window class 'WC_NOPE'"},
    {"HelpSubitemOfWrongSize", "HELPSUBTABLE 2 BEGIN\n HELPSUBITEM 1, 2\n HELPSUBITEM 3\nEND\n",
     "script.rc:3: error: HELPSUBITEM has 1 values; the subtable's items have 2"},
    {"IfdefWithoutEndif", "#ifdef NOTHING\nSTRINGTABLE BEGIN 1 \"a\" END\n", "script.rc:1: error: #ifdef without #endif"},
    {"UnknownStatement", "STRINGTABLE BEGIN END\nFONT 3 \"x.fon\"\n",
     "script.rc:2: error: expected a resource statement but found 'FONT'"},
    {"AcceleratorKeyOfTwoCharacters", "ACCELTABLE 1 BEGIN\n \"ab\", 5, CHAR\nEND\n",
     "script.rc:2: error: an accelerator key string holds one character"},
    {"MacroWithParameters", "#define ID(x) x\n", "script.rc:1: error: macros with parameters are not supported"},
    {"EndOfFileInsideBlock", "MENU 1\nBEGIN\n  MENUITEM \"x\", 1\n", "script.rc:4: error: expected END but found end of file"},
};

class PmrcErrorTest : public testing::TestWithParam<ErrorCase> {};

// Each case runs in a PmrcRun of its own, so an out.bin found afterwards can only come from this
// compile.
TEST_P(PmrcErrorTest, ReportsFileLineAndReasonAndWritesNothing)
{
    PmrcRun run;
    run.AddFile("script.rc", GetParam().script);
    // Written for every case, though only ErrorInsideInclude uses it. The first line is valid, so
    // the '@' must be reported as bad.h:2 and not against the line of script.rc that includes it.
    run.AddFile("bad.h", "#define ID 1\n@\n");
    // The file has to exist, so that FileThatIsNoImage fails on the contents and not on opening
    // it.
    run.AddFile("notes.txt", "just text");
    const PmrcResult result = run.Compile("script.rc");
    EXPECT_EQ(result.exitCode, 1);
    // The message names the file as the compiler was given it.
    std::string errors = result.errors;
    // Compile passes the script by its full path, so messages carry the temporary folder, which
    // differs from run to run. Cutting the script name off the full path leaves the folder with
    // its trailing slash: "/tmp/x/script.rc" gives "/tmp/x/".
    std::string folder = run.Path("script.rc");
    folder.erase(folder.size() - std::string("script.rc").size());
    // Removes each occurrence, since DuplicateId names the script twice in one message. Every pass
    // shortens the text, and the folder is never empty, so the loop ends.
    for (std::size_t at; (at = errors.find(folder)) != std::string::npos;) errors.erase(at, folder.size());
    // Searching backwards from position 0 can match only at position 0, which makes this a prefix
    // test. That lets an expected text stop at an opening quote, before a path or wording the
    // table does not pin down.
    EXPECT_EQ(errors.rfind(GetParam().expected, 0), 0u) << errors;
    EXPECT_FALSE(result.outputWritten);
    EXPECT_TRUE(result.depfile.empty());
}

// The last argument replaces gtest's running index with the case's name, so a single script can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Scripts, PmrcErrorTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(PmrcCommandLine, WrongArgumentsGiveUsageAndExitCode2)
{
    PmrcRun run;
    // In turn: no arguments, -o without its value, an unknown option, two scripts, and a depfile
    // asked for with neither -o nor -b. None of the named scripts exists, so a compiler that went
    // on to open one would end with 1, as in the next test, and not with 2.
    for (const QStringList& arguments : {QStringList{}, QStringList{"-o"}, QStringList{"-x", "a.rc"},
                                         QStringList{"a.rc", "b.rc"}, QStringList{"-d", "a.d", "a.rc"}}) {
        const PmrcResult result = run.Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_NE(result.errors.find("usage: pmrc"), std::string::npos);
    }
}

TEST(PmrcCommandLine, MissingScriptIsAnError)
{
    PmrcRun run;
    // The command line itself is well formed here, so the exit code is 1, as for errors in a
    // script, and no usage text is asked for.
    const PmrcResult result = run.Compile("absent.rc");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("error: cannot open script"), std::string::npos) << result.errors;
}

TEST(PmrcDepfile, ListsTheScriptItsIncludesAndItsImagesForTheTarget)
{
    PmrcRun run;
    run.AddFile("defs/ids.h", "#pragma once\n#define ID_FACE 1154\n");
    // The leading "BM" is the signature of a bitmap file. The rest need not be a real image for
    // this test, which is about the dependency list.
    run.AddFile("art/face.bmp", "BM fake but marked as a bitmap");
    // The header is included twice but must be listed once. ID_FACE in the BITMAP statement also
    // needs the header to have been read.
    run.AddFile("script.rc",
                "#include \"defs/ids.h\"\n#include \"defs/ids.h\"\nBITMAP ID_FACE \"art/face.bmp\"\n");
    const PmrcResult result = run.Compile("script.rc");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // A make rule with out.bin as its target, followed by the script, the include and the image in
    // that order, one to a line with a backslash before each line break. The comparison is exact,
    // so spacing and order count too.
    const std::string expected = run.Path("out.bin") + ": \\\n  " + run.Path("script.rc") + " \\\n  " +
                                 run.Path("defs/ids.h") + " \\\n  " + run.Path("art/face.bmp") + "\n";
    EXPECT_EQ(result.depfile, expected);
}

TEST(PmrcDepfile, IncludeFoundThroughIncludeDirectory)
{
    PmrcRun run;
    run.AddFile("shared/ids.h", "#define ID_TEXT 7\n");
    run.AddFile("script.rc", "#include <ids.h>\nSTRINGTABLE BEGIN ID_TEXT \"seven\" END\n");
    // The header lies in shared and not beside the script, so only the -I argument leads to it.
    // ID_TEXT would be unknown without it, and the compile would fail.
    const PmrcResult result = run.Compile("script.rc", {"-I", run.Path("shared")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.depfile.find(run.Path("shared/ids.h")), std::string::npos);
}

TEST(PmrcSourceOutput, EmbedsTheBlobAndRegistersIt)
{
    PmrcRun run;
    run.AddFile("script.rc", "STRINGTABLE BEGIN 1 \"A\" END\n");
    // The -b file has to be called out.bin, because Run fills result.blob from that name. The blob
    // is then the reference for the array in out.cpp.
    const PmrcResult result = run.Run({"-o", QString::fromStdString(run.Path("out.cpp")), "-b",
                                       QString::fromStdString(run.Path("out.bin")),
                                       QString::fromStdString(run.Path("script.rc"))});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    QFile source(QString::fromStdString(run.Path("out.cpp")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const std::string text = source.readAll().toStdString();
    EXPECT_NE(text.find("pm::res::RegisterModuleResources(kResourceBlob, sizeof kResourceBlob)"), std::string::npos);
    EXPECT_NE(text.find("pm::res::UnregisterModuleResources(kResourceBlob)"), std::string::npos);
    // Every blob byte appears in the array, in order.
    std::ostringstream bytes;
    // Rebuilds the array text: sixteen bytes to a line, with a line break after the last byte as
    // well. A blob of 20 bytes breaks after i = 15 and i = 19.
    for (std::size_t i = 0; i < result.blob.size(); ++i) {
        // Byte 10 becomes "0x0a,", which is five characters and a NUL, so eight are enough.
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02x,", result.blob[i]);
        bytes << byte << ((i + 1) % 16 == 0 || i + 1 == result.blob.size() ? "\n" : " ");
    }
    // Spaces are dropped from both texts, so indentation does not matter. Line breaks stay, so the
    // sixteen bytes to a line are still part of the check.
    std::string flattened = text;
    std::erase(flattened, ' ');
    std::string expected = bytes.str();
    std::erase(expected, ' ');
    EXPECT_NE(flattened.find(expected), std::string::npos);
}

// The compiler's names take their values from the headers the program is
// built with.
TEST(PmrcSymbols, AgreeWithTheHeaders)
{
    PmrcRun run;
    const PmrcResult result = run.Run({"--symbols"});
    ASSERT_EQ(result.exitCode, 0);
    std::map<std::string, std::string> listed;
    std::istringstream output(result.output);
    // The name ends at the first white space and the value is the rest of the line, so a quoted
    // value holding spaces would stay whole.
    for (std::string name, value; output >> name && std::getline(output >> std::ws, value);) listed[name] = value;

    // Numbers are compared as decimal text made from the header's own constants. Window classes
    // are listed either as "#" and a number or as a quoted name.
    const std::map<std::string, std::string> expected = {
        {"WS_VISIBLE", std::to_string(WS_VISIBLE)},
        {"FCF_TITLEBAR", std::to_string(FCF_TITLEBAR)},
        {"FS_DLGBORDER", std::to_string(FS_DLGBORDER)},
        {"SS_GROUPBOX", std::to_string(SS_GROUPBOX)},
        {"DT_MNEMONIC", std::to_string(DT_MNEMONIC)},
        {"ES_AUTOSCROLL", std::to_string(ES_AUTOSCROLL)},
        {"LS_OWNERDRAW", std::to_string(LS_OWNERDRAW)},
        {"CBS_DROPDOWNLIST", std::to_string(CBS_DROPDOWNLIST)},
        {"VK_F10", std::to_string(VK_F10)},
        {"MIA_DISABLED", std::to_string(MIA_DISABLED)},
        {"AF_VIRTUALKEY", std::to_string(AF_VIRTUALKEY)},
        {"BBS_NOPOINTERFOCUS", std::to_string(BBS_NOPOINTERFOCUS)},
        {"BSS_CAPTION", std::to_string(BSS_CAPTION)},
        {"CLR_BLACK", std::to_string(CLR_BLACK)},
        {"WC_STATIC", "#5"},
        {"WC_MLE", "#10"},
        {"WC_BORBTN", "\"BorBtn\""},
        {"WC_BORSHADE", "\"BorShade\""},
    };
    // Indexing adds an empty string for a name that was not listed, so a missing symbol shows up
    // as a mismatch under its name. Symbols listed beyond these are not checked.
    for (const auto& [name, value] : expected) EXPECT_EQ(listed[name], value) << name;
}

}  // namespace
