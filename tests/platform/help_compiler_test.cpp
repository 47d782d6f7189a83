// The help compiler, run as the build runs it: what a source says is what the
// help manager reads back, and a source with mistakes fails with the file and
// line of each one and writes nothing.
#include "help/help_library_format.h"
#include "help/help_library_reader.h"
#include "help/help_library_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pm::help::Block;
using pm::help::BlockKind;
using pm::help::Library;
using pm::help::Panel;
using pm::help::Span;

// The build puts the tools beside the folder of the test programs; HLPC
// names another compiler.
std::string HlpcPath()
{
    if (const char* path = std::getenv("HLPC")) return path;
    const QFileInfo self(QFile::symLinkTarget("/proc/self/exe"));
    return QDir(self.absolutePath()).filePath("../tools-bin/hlpc").toStdString();
}

struct Compilation {
    int exitCode = -1;
    std::string errors;
    bool written = false;
    pm::help::LibraryLoad load;
};

class HelpCompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFileInfo(QString::fromStdString(HlpcPath())).isExecutable()) << HlpcPath() << " is not built";
    }

    Compilation Compile(const std::string& source)
    {
        const QString sourcePath = folder_.filePath("help.hlps");
        const QString outputPath = folder_.filePath("help.hlp");
        QFile::remove(outputPath);
        QFile file(sourcePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(source.data(), static_cast<qint64>(source.size()));
        file.close();

        QProcess hlpc;
        hlpc.setWorkingDirectory(folder_.path());
        hlpc.start(QString::fromStdString(HlpcPath()), {"-o", outputPath, "help.hlps"});
        EXPECT_TRUE(hlpc.waitForFinished(30000));
        Compilation result;
        result.exitCode = hlpc.exitCode();
        result.errors = hlpc.readAllStandardError().toStdString();
        result.written = QFile::exists(outputPath);
        if (result.written) result.load = pm::help::ReadLibraryFile(outputPath.toStdString());
        return result;
    }

private:
    QTemporaryDir folder_;
};

TEST_F(HelpCompilerTest, WhatTheSourceSaysIsWhatTheHelpManagerReads)
{
    const Compilation result = Compile(R"(# a comment
@panel 10 files
@title Files and folders
@index files
@index folders

Plain text with {b bold}, {i italic {b both}}, the key {key Ctrl+S}
and the code {code SAY 'x'}; see {link 20 the {b second} panel} or {link 20}.
Braces: \{ and \}.

- first item
  continued
- second
1. one
2. two
== A heading
| SAY 'hi'
|   indented

@panel 20 second
@under 10
@title Second
Back to {link 10}.
)");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_EQ(result.load.error, pm::help::LibraryError::None) << result.load.detail;

    using pm::help::kBold;
    using pm::help::kCode;
    using pm::help::kItalic;
    using pm::help::kKey;
    Library expected;
    expected.panels = {
        Panel{10, 0, "files", "Files and folders",
              {Block{BlockKind::Paragraph,
                     {{0, 0, "Plain text with "}, {kBold, 0, "bold"}, {0, 0, ", "}, {kItalic, 0, "italic "},
                      {kItalic | kBold, 0, "both"}, {0, 0, ", the key "}, {kKey, 0, "Ctrl+S"},
                      {0, 0, " and the code "}, {kCode, 0, "SAY 'x'"}, {0, 0, "; see "}, {0, 20, "the "},
                      {kBold, 20, "second"}, {0, 20, " panel"}, {0, 0, " or "}, {0, 20, "Second"},
                      {0, 0, ". Braces: { and }."}}},
               Block{BlockKind::Bullet, {{0, 0, "first item continued"}}},
               Block{BlockKind::Bullet, {{0, 0, "second"}}},
               Block{BlockKind::Numbered, {{0, 0, "one"}}},
               Block{BlockKind::Numbered, {{0, 0, "two"}}},
               Block{BlockKind::Heading, {{0, 0, "A heading"}}},
               Block{BlockKind::Example, {{0, 0, "SAY 'hi'\n  indented"}}}}},
        Panel{20, 10, "second", "Second", {Block{BlockKind::Paragraph, {{0, 0, "Back to "}, {0, 10, "Files and folders"}, {0, 0, "."}}}}},
    };
    expected.index = {{"files", 10}, {"folders", 10}};
    EXPECT_EQ(result.load.library, expected);
}

TEST_F(HelpCompilerTest, ASourceWithAMistakeFailsWithItsLineAndWritesNothing)
{
    const struct {
        const char* name;
        std::string source;
        int line;
        const char* message;
    } cases[] = {
        {"duplicate id", "@panel 1 a\n@title A\nx\n@panel 1 b\n@title B\ny\n", 4, "panel id 1 is already used"},
        {"duplicate name", "@panel 1 a\n@title A\nx\n@panel 2 a\n@title B\ny\n", 4, "panel name 'a' is already used"},
        {"dangling link", "@panel 1 a\n@title A\nsee\n{link 7 nowhere}\n", 4, "link to panel 7"},
        {"unterminated bold", "@panel 1 a\n@title A\nsome {b bold\ntext\n\nmore\n", 3, "unterminated {b"},
        {"unterminated code", "@panel 1 a\n@title A\nx {code SAY\n", 3, "unterminated {code"},
        {"stray brace", "@panel 1 a\n@title A\nx } y\n", 3, "'}' without a matching '{'"},
        {"unknown markup", "@panel 1 a\n@title A\nx {u y}\n", 3, "unknown markup '{u'"},
        {"nested link", "@panel 1 a\n@title A\n{link 1 a {link 1 b}}\n", 3, "cannot hold another link"},
        {"empty key", "@panel 1 a\n@title A\npress {key}\n", 3, "empty {key}"},
        {"unknown directive", "@panel 1 a\n@title A\n@seealso 2\nx\n", 3, "unknown directive '@seealso'"},
        {"bad panel id", "@panel 70000 a\n@title A\nx\n", 1, "panel id from 1 to 65535"},
        {"missing title", "@panel 1 a\nx\n", 1, "has no @title"},
        {"no text", "@panel 1 a\n@title A\n", 1, "has no text"},
        {"text before any panel", "hello\n@panel 1 a\n@title A\nx\n", 1, "text before the first @panel"},
        {"parent missing", "@panel 1 a\n@under 5\n@title A\nx\n", 2, "@under 5: no such panel"},
        {"parent loop", "@panel 1 a\n@under 2\n@title A\nx\n@panel 2 b\n@under 1\n@title B\ny\n", 2, "listed under itself"},
        {"not UTF-8", "@panel 1 a\n@title A\ncaf\xe9\n", 3, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Compilation result = Compile(c.source);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.written);
        const std::string where = "help.hlps:" + std::to_string(c.line) + ": error: ";
        EXPECT_NE(result.errors.find(where), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
}

TEST_F(HelpCompilerTest, EveryMistakeOfASourceIsReportedInOneRun)
{
    const Compilation result = Compile("@panel 1 a\n@title A\n{link 9 x}\n@panel 2 b\n@title B\n{b y\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("help.hlps:3: error: link to panel 9"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("help.hlps:6: error: unterminated {b"), std::string::npos) << result.errors;
}

// What the reader refuses: a library that was cut short, changed or is not
// consistent in itself is never shown in part.
TEST(HelpLibraryFormat, DamagedOrInconsistentLibrariesAreRefused)
{
    Library library;
    library.panels = {Panel{5, 0, "p", "P", {Block{BlockKind::Paragraph, {{0, 6, "to six"}}}}},
                      Panel{6, 5, "q", "Q", {Block{BlockKind::Paragraph, {{0, 0, "six"}}}}}};
    library.index = {{"k", 6}};
    const std::vector<std::uint8_t> good = pm::help::EncodeLibrary(library).value();
    ASSERT_TRUE(pm::help::DecodeLibrary(good.data(), good.size()).has_value());
    EXPECT_EQ(*pm::help::DecodeLibrary(good.data(), good.size()), library);

    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto resealed = [](Library broken) { return pm::help::EncodeLibrary(broken).value(); };
    Library danglingLink = library;
    danglingLink.panels[0].blocks[0].spans[0].link = 7;
    Library danglingIndex = library;
    danglingIndex.index[0].panel = 9;
    Library twice = library;
    twice.panels[1].id = 5;
    Library orphan = library;
    orphan.panels[1].parent = 8;

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"payload cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"byte added", [&] { auto b = good; b.push_back(0); return b; }()},
        {"magic", changed(0, 'X')},
        {"version", changed(4, 2)},
        {"payload byte", changed(good.size() - 3, good[good.size() - 3] ^ 0x20)},
        {"link to a missing panel", resealed(danglingLink)},
        {"index entry for a missing panel", resealed(danglingIndex)},
        {"a panel id twice", resealed(twice)},
        {"under a missing panel", resealed(orphan)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(pm::help::DecodeLibrary(bytes.data(), bytes.size(), &why).has_value());
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
