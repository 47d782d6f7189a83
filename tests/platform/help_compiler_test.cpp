// The help compiler, run as the build runs it: what a source says is what
// the help manager finds in the library that qhelpgenerator makes of the
// compiler's project, and a source with mistakes fails with the file and line
// of each one and writes nothing.
#include "help/help_library_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The build puts the tools beside the folder of the test programs; HLPC
// names another compiler.
std::string HlpcPath()
{
    // HLPC is taken exactly as it is set. The result goes both to SetUp's check and to QProcess,
    // so a path that isn't an executable file stops each test before its body.
    if (const char* path = std::getenv("HLPC")) return path;
    // /proc/self/exe is the link Linux keeps to the running program, so the lookup does not depend
    // on the folder the tests are started from.
    const QFileInfo self(QFile::symLinkTarget("/proc/self/exe"));
    // filePath only joins the parts: a test program in /b/tests gives /b/tests/../tools-bin/hlpc.
    return QDir(self.absolutePath()).filePath("../tools-bin/hlpc").toStdString();
}

struct Compilation {
    // Neither 0 nor 1, the two codes the tests expect, so a result that was not filled in passes
    // as neither success nor failure.
    int exitCode = -1;
    std::string errors;
    // Whether help.qhp is in the project folder once the compiler has ended.
    bool written = false;
};

// Compile leaves a project in the temporary folder and Library reads it from there, so a test
// calls them in that order. The folder is deleted with the fixture, and no test sees another's
// files.
class HelpCompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a compiler that was not
        // built is reported once and not as a series of odd results.
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFileInfo(QString::fromStdString(HlpcPath())).isExecutable()) << HlpcPath() << " is not built";
    }

    // Runs the compiler on the source and collects what it left behind. A failing compiler is no
    // test failure here; the caller judges the exit code.
    Compilation Compile(const std::string& source)
    {
        const QString sourcePath = folder_.filePath("help.hlps");
        // The table of mistakes compiles many sources in one folder. Without this, a help.qhp of
        // an earlier run would make written true for a source that wrote nothing.
        QDir(ProjectFolder()).removeRecursively();
        QFile file(sourcePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes go out by count and without conversion, so the lone 0xE9 of the "not UTF-8"
        // case reaches the compiler as it stands.
        file.write(source.data(), static_cast<qint64>(source.size()));
        // Closing flushes Qt's buffer; the compiler must find the whole source on disk when it
        // starts.
        file.close();

        QProcess hlpc;
        // With this working directory the source can be passed by its bare name, and that is why
        // the tests look for messages starting with "help.hlps:" and not with a temporary path.
        hlpc.setWorkingDirectory(folder_.path());
        hlpc.start(QString::fromStdString(HlpcPath()), {"-o", ProjectFolder(), "help.hlps"});
        // False after 30 seconds, and also when the program could not be started, so a hanging
        // compiler fails the test and does not block the run.
        EXPECT_TRUE(hlpc.waitForFinished(30000));
        Compilation result;
        result.exitCode = hlpc.exitCode();
        result.errors = hlpc.readAllStandardError().toStdString();
        result.written = QFile::exists(ProjectFolder() + "/help.qhp");
        return result;
    }

    // qhelpgenerator's library of the project, registered in a collection.
    std::unique_ptr<QHelpEngineCore> Library()
    {
        QProcess generator;
        const QString library = folder_.filePath("help.hlp");
        // The input is the help.qhp of the last Compile, so that run must have succeeded.
        generator.start(QHELPGENERATOR, {ProjectFolder() + "/help.qhp", "-o", library});
        EXPECT_TRUE(generator.waitForFinished(30000));
        EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        auto engine = std::make_unique<QHelpEngineCore>(folder_.filePath("help.qhc"));
        // A read-only engine cannot register documentation. This has to be set before setupData
        // opens the collection.
        engine->setReadOnly(false);
        engine->setUsesFilterEngine(false);
        EXPECT_TRUE(engine->setupData());
        EXPECT_TRUE(engine->registerDocumentation(library)) << engine->error().toStdString();
        return engine;
    }

private:
    QString ProjectFolder() const { return folder_.filePath("project"); }

    QTemporaryDir folder_;
};

// The address of the first page listed for an identifier, or an empty URL when there is none, so a
// test can compare pages without checking the list first.
QUrl PageOf(QHelpEngineCore& engine, const std::string& identifier)
{
    const QList<QHelpLink> pages = engine.documentsForIdentifier(QString::fromStdString(identifier));
    return pages.isEmpty() ? QUrl() : pages.front().url;
}

TEST_F(HelpCompilerTest, WhatTheSourceSaysIsWhatTheHelpManagerFinds)
{
    const Compilation result = Compile(R"(# a comment
@panel 10 files
@title Files and folders
@index files
@index folders

Plain text with {b bold}, {i italic {b both}}, the key {key Ctrl+S}
and the code {code SAY 'x' < 2}; see {link 20 the {b second} panel} or {link 20}.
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
@index files
Back to {link 10}.
)");
    // Fatal, because Library needs the project that only a successful run leaves.
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    std::unique_ptr<QHelpEngineCore> library = Library();

    // Panels are found by id, by name, and the first one as the top.
    const QUrl first = PageOf(*library, pm::help::PanelIdIdentifier(10));
    ASSERT_EQ(first.fileName(), "10.html");
    EXPECT_EQ(PageOf(*library, pm::help::PanelNameIdentifier("files")), first);
    EXPECT_EQ(PageOf(*library, pm::help::kFirstPanelIdentifier), first);
    EXPECT_EQ(PageOf(*library, pm::help::PanelIdIdentifier(20)).fileName(), "20.html");
    // No panel 30 is in the source, which shows that an unknown id gives no page instead of a
    // default one.
    EXPECT_TRUE(PageOf(*library, pm::help::PanelIdIdentifier(30)).isEmpty());

    // A keyword of one panel leads to it; one of two panels is listed once
    // for each, named after it.
    const QList<QHelpLink> folders = library->documentsForKeyword("folders");
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.front().url, first);
    // Two panels have this keyword, so the plain word is not listed; each entry carries its
    // panel's title, as in "files", a dash and "Second".
    EXPECT_TRUE(library->documentsForKeyword("files").isEmpty());
    EXPECT_EQ(library->documentsForKeyword(QString::fromUtf8("files \u2014 Second")).size(), 1);
    for (const QHelpLink& link : library->documentsForKeyword("Second"))
        EXPECT_EQ(link.url.fileName(), "20.html") << "titles are in the index";
    // The loop above passes on an empty list, so this makes sure that it had something to check.
    EXPECT_FALSE(library->documentsForKeyword("Second").isEmpty());

    // Markup that overlaps is closed and opened again for each run of text: the link around "the
    // {b second} panel" becomes three anchors to 20.html, the middle one with the bold inside. A
    // link without text takes the title of its target, "Second".
    const QString page = QString::fromUtf8(library->fileData(first));
    for (const char* html : {
             "<title>Files and folders</title>",
             "Plain text with <b>bold</b>, <i>italic </i><b><i>both</i></b>",
             "<span class=\"key\">&#8201;Ctrl+S&#8201;</span>",
             "<span class=\"code\">SAY 'x' &lt; 2</span>",
             "<a href=\"20.html\">the </a><a href=\"20.html\"><b>second</b></a><a href=\"20.html\"> panel</a>",
             "or <a href=\"20.html\">Second</a>.",
             "Braces: { and }.",
             "<ul>\n<li>first item continued</li>\n<li>second</li>\n</ul>",
             "<ol>\n<li>one</li>\n<li>two</li>\n</ol>",
             "<h2>A heading</h2>",
             "<pre>SAY 'hi'\n  indented</pre>",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(html))) << html << "\nin\n" << page.toStdString();
    // The style sheet lies beside the pages, so its address is that of the first page with the
    // file name exchanged.
    EXPECT_FALSE(library->fileData(QUrl(first.toString().replace("10.html", "help.css"))).isEmpty());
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
        // Names the case in each failure below; as the checks are not fatal, the remaining cases
        // still run.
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

}  // namespace
