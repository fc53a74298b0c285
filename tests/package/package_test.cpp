// The Debian package as a user gets it: built by CPack from this build folder,
// listed, unpacked into a temporary folder (never installed on this machine),
// run from there, and checked with lintian, desktop-file-validate, appstreamcli
// and man. The tools come with scripts/install-deps.sh; where one is missing the
// check is skipped, except on CI, where a missing tool is a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

// Four minutes. RunTool gives it to each command it starts, and the manual page check sets it by
// hand because it calls RunProcess directly.
constexpr std::chrono::milliseconds ToolTimeout{240000};
// Ends in its dot, so a program's name is appended as it is, for the desktop entry and the
// metainfo file alike.
const char* const AppIdPrefix = "org.groundwaterpackage.";

// CI unset, empty or exactly "false" counts as a developer's machine; other values, "0" among
// them, count as CI and turn a missing tool into a failure.
bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::string(ci) != "false";
}

// Skips the test where the tool is missing, or fails it on CI.
#define REQUIRE_TOOL(name)                                                               \
  do {                                                                                   \
    if (ProgramPath(name).empty()) {                                                     \
      if (OnCi()) FAIL() << name << " is missing: scripts/install-deps.sh installs it";  \
      GTEST_SKIP() << name << " is not installed (scripts/install-deps.sh installs it)"; \
    }                                                                                    \
  } while (false)

// The options come by value: a timeout set by the caller is overwritten here, but the caller's own
// record is not changed.
ProcessResult RunTool(const std::vector<std::string>& command, ProcessOptions options = {}) {
  options.timeout = ToolTimeout;
  return RunProcess(command, options);
}

// The list follows the build's WITH_WELLTIDE switch. The expected files and the desktop, metainfo
// and manual page checks all loop over it, so a new program is added here once and must then bring
// all of those files.
std::vector<std::string> ProgramNames() {
#ifdef WITH_WELLTIDE
  return {"moundex", "welltide"};
#else
  return {"moundex"};
#endif
}

// Every file the package must hold, without the leading "./".
std::vector<std::string> ExpectedFiles() {
  // Four files are common and each program adds 13: five here plus eight PNG icons. That makes 17
  // for moundex alone and 30 with welltide. No path may appear twice, since
  // ListsEveryInstalledFile compares this count with the package's.
  std::vector<std::string> files = {"usr/share/doc/moundex/copyright", "usr/share/doc/moundex/changelog.gz",
                                    "usr/lib/moundex/moundex-window.so", "usr/lib/moundex/moundex-map.so"};
  for (const std::string& program : ProgramNames()) {
    files.push_back("usr/bin/" + program);
    files.push_back("usr/share/man/man1/" + program + ".1.gz");
    files.push_back("usr/share/applications/" + std::string(AppIdPrefix) + program + ".desktop");
    files.push_back("usr/share/metainfo/" + std::string(AppIdPrefix) + program + ".metainfo.xml");
    files.push_back("usr/share/icons/hicolor/scalable/apps/" + program + ".svg");
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
      files.push_back("usr/share/icons/hicolor/" + std::string(size) + "x" + size + "/apps/" + program + ".png");
    }
  }
  return files;
}

// The names of the options in a section of a manual page: its tagged
// paragraphs that start with "\-\-".
std::set<std::string> ManualPageOptions(const std::string& page, const std::string& section) {
  std::set<std::string> options;
  std::istringstream lines(page);
  std::string line;
  bool inOptions = false;
  bool afterTag = false;
  // Takes .B, .BR or .BI followed by an escaped option name. The class admits a backslash and a
  // hyphen, so a name with inner escaped hyphens is captured whole; it ends at the first other
  // character, such as a space.
  const std::regex optionLine(R"(^\.B[IR]? (\\-\\-[a-z][a-z\\-]*))");
  while (std::getline(lines, line)) {
    // Every .SH line decides anew, so the next heading closes the section. The heading must match
    // the whole line.
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH " + section;
    std::smatch found;
    if (inOptions && afterTag && std::regex_search(line, found, optionLine)) {
      // The page writes a hyphen as "\-". Turned back, "\-\-csv" becomes "--csv" and can be
      // compared with the names from HelpOptions.
      options.insert(std::regex_replace(found[1].str(), std::regex(R"(\\-)"), "-"));
    }
    // Set after the line has been examined, so only the line directly below a .TP can count as a
    // tag; an option named in running text is passed over.
    afterTag = line == ".TP";
  }
  return options;
}

// The options `--help` lists: the lines that start with `indent` and "--"
// (two spaces for the program's options, four for those of moundex export).
std::set<std::string> HelpOptions(const std::string& help, const std::string& indent) {
  std::set<std::string> options;
  // The dashes must follow the indent at once, so with two spaces a line indented by four does not
  // match, and the two levels of options stay apart.
  const std::regex optionLine("^" + indent + "(--[a-z][a-z-]*)");
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch found;
    if (std::regex_search(line, found, optionLine)) options.insert(found[1].str());
  }
  return options;
}

// The checks share one package through static members filled in order: work_, buildReport_,
// debFile_, unpacked_. A step that fails leaves the later paths empty, and SetUp reads from them
// how far the work came before each test.
class DebianPackage : public ::testing::Test {
 protected:
  // Builds and unpacks the package once for every check.
  static void SetUpTestSuite() {
    // Only returns: whether a missing tool means a skip or a failure is decided in SetUp, for each
    // test.
    if (ProgramPath("cpack").empty() || ProgramPath("dpkg-deb").empty()) return;
    work_ = MakeTemporaryDirectory("package");
    // With -B the package is written into the temporary folder, which TearDownTestSuite removes.
    const ProcessResult built =
        RunTool({"cpack", "-G", "DEB", "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B", work_});
    buildReport_ = built.output + built.errors;
    if (built.status != 0) return;
    // moundex_VERSION_ARCH.deb, the machine's architecture as dpkg names it.
    const std::string prefix = "moundex_" + std::string(PROJECT_VERSION) + "_";
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      // The underscore after the version keeps longer versions out: for 1.2 the prefix
      // "moundex_1.2_" does not match a name starting "moundex_1.2.1_".
      if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".deb") debFile_ = entry.path().string();
    }
    if (debFile_.empty()) return;
    unpacked_ = work_ + "/root";
    const ProcessResult extracted = RunTool({"dpkg-deb", "-x", debFile_, unpacked_});
    // A partly unpacked tree must not be tested, so the path is emptied and SetUp stops each test.
    if (extracted.status != 0) unpacked_.clear();
  }

  static void TearDownTestSuite() {
    // The path is empty when the tools were missing and no folder was made.
    if (!work_.empty()) fs::remove_all(work_);
  }

  void SetUp() override {
    REQUIRE_TOOL("cpack");
    REQUIRE_TOOL("dpkg-deb");
    // Checked before the unpacked folder, so the message names the first step that failed and
    // shows what cpack wrote.
    ASSERT_FALSE(debFile_.empty()) << "cpack made no package:\n" << buildReport_;
    ASSERT_FALSE(unpacked_.empty()) << "dpkg-deb could not unpack " << debFile_;
  }

  static std::string Unpacked(const std::string& path) { return unpacked_ + "/" + path; }

  static std::string Field(const std::string& name) {
    // The output keeps its final newline, which is why the tests compare with "moundex\n" and the
    // like.
    const ProcessResult field = RunTool({"dpkg-deb", "--field", debFile_, name});
    return field.output;
  }

  static inline std::string work_;
  static inline std::string buildReport_;
  static inline std::string debFile_;
  static inline std::string unpacked_;
};

TEST_F(DebianPackage, ListsEveryInstalledFile) {
  const ProcessResult listing = RunTool({"dpkg-deb", "--contents", debFile_});
  ASSERT_EQ(listing.status, 0) << listing.errors;
  std::set<std::string> listed;
  std::istringstream lines(listing.output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t name = line.find(" ./");
    // A regular file's line starts with '-'; folders and links are passed over. Adding 3 skips "
    // ./", leaving "usr/bin/moundex" as ExpectedFiles writes it. An empty line has no " ./", so
    // its first character is never read.
    if (name != std::string::npos && line[0] == '-') listed.insert(line.substr(name + 3));
  }
  for (const std::string& file : ExpectedFiles()) EXPECT_TRUE(listed.count(file)) << file << " is not in the package";
  // With every expected file found above, an equal count means the package holds no file beyond
  // them.
  EXPECT_EQ(listed.size(), ExpectedFiles().size()) << listing.output;
}

TEST_F(DebianPackage, ControlFieldsNameVersionSectionAndFoundDependencies) {
  EXPECT_EQ(Field("Package"), "moundex\n");
  EXPECT_EQ(Field("Version"), std::string(PROJECT_VERSION) + "\n");
  EXPECT_EQ(Field("Section"), "science\n");
  const std::string description = Field("Description");
  // The first line is the short description, so this position is also its length; what follows is
  // the long one.
  const std::size_t summaryEnd = description.find('\n');
  ASSERT_NE(summaryEnd, std::string::npos);
  EXPECT_GT(summaryEnd, 20u) << "short description";
  EXPECT_GT(description.size() - summaryEnd, 200u) << "long description";
  // Worked out from the linked libraries, not written by hand.
  const std::string depends = Field("Depends");
  for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libncursesw6", "libcairo2"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  }
  // The plan map reads its font from the file.
  EXPECT_NE(depends.find("fonts-dejavu-core"), std::string::npos) << depends;
#ifdef WITH_WELLTIDE
  EXPECT_NE(depends.find("libqt6widgets6"), std::string::npos) << depends;
#endif
}

TEST_F(DebianPackage, CopyrightFileCarriesTheWholeFontLicence) {
  const std::string copyright = ReadWholeFile(Unpacked("usr/share/doc/moundex/copyright"));
  // The stand-alone licence paragraph is the last one; its lines are indented
  // by one space and its empty lines written as " .".
  const std::string heading = "\nLicense: OFL-1.1\n";
  const std::size_t start = copyright.rfind(heading);
  ASSERT_NE(start, std::string::npos) << copyright;
  std::istringstream lines(copyright.substr(start + heading.size()));
  std::string line;
  std::string licence;
  while (std::getline(lines, line)) {
    // An empty line fails here too: within the paragraph it has to be written as " .".
    ASSERT_EQ(line.rfind(" ", 0), 0u) << "not a continuation line: '" << line << "'";
    // Only the one leading space is taken off, so any deeper indentation of the licence is
    // compared as well.
    licence += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  std::string original = ReadWholeFile(std::string(SOURCE_DIR) + "/LICENSES/OFL-1.1-Terminus.txt");
  while (!original.empty() && original.back() == '\n') original.pop_back();
  // The loop ends every line with a newline, so the original, stripped of its trailing ones, gets
  // exactly one back.
  EXPECT_EQ(licence, original + "\n");
}

TEST_F(DebianPackage, UnpackedMoundexRunsFromItsFolder) {
  const std::string moundex = Unpacked("usr/bin/moundex");
  const ProcessResult version = RunProcess({moundex, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "moundex " + std::string(PROJECT_VERSION) + "\n");

  // The default pit run without a stream, its printout, and EXIT.
  const std::string printout = work_ + "/printout.txt";
  ProcessOptions options;
  options.input = " 1\n2\n0\n\n4\n8\n";
  // Started in the temporary folder, so files it names without a path land where the suite cleans
  // up.
  options.directory = work_;
  const ProcessResult session = RunProcess({moundex, "--display", "headless", "--printer", printout}, options);
  EXPECT_EQ(session.status, 0) << session.errors;
  EXPECT_EQ(session.output, "") << "a headless session writes nothing on standard output";
  EXPECT_EQ(session.errors, "");
  EXPECT_EQ(ReadWholeFile(printout), ReadWholeFile(std::string(TEST_DATA_DIR) + "/printout_default_pit_no_stream.txt"));
}

TEST_F(DebianPackage, LintianFindsNoError) {
  REQUIRE_TOOL("lintian");
  // Warnings are shown by lintian but do not fail the check; only errors change the status.
  const ProcessResult report = RunTool({"lintian", "--fail-on", "error", debFile_});
  EXPECT_EQ(report.status, 0) << report.output << report.errors;
  EXPECT_EQ(report.output.find("E: "), std::string::npos) << report.output;
}

TEST_F(DebianPackage, DesktopEntriesAreValid) {
  REQUIRE_TOOL("desktop-file-validate");
  for (const std::string& program : ProgramNames()) {
    const std::string entry = Unpacked("usr/share/applications/" + std::string(AppIdPrefix) + program + ".desktop");
    const ProcessResult check = RunTool({"desktop-file-validate", entry});
    EXPECT_EQ(check.status, 0) << program << ": " << check.output << check.errors;
    // Stricter than the status: a warning or hint printed for a valid entry fails as well.
    EXPECT_EQ(check.output + check.errors, "") << program;
    const std::string text = ReadWholeFile(entry);
    // The newlines on both sides make this a match of the whole line. The name has no folder or
    // ending, and fits the icons installed under the program's name.
    EXPECT_NE(text.find("\nIcon=" + program + "\n"), std::string::npos) << text;
  }
  // moundex opens its window from the menu, not a terminal.
  const std::string moundex = ReadWholeFile(Unpacked("usr/share/applications/org.groundwaterpackage.moundex.desktop"));
  EXPECT_NE(moundex.find("\nExec=moundex --display window\n"), std::string::npos);
  EXPECT_NE(moundex.find("\nTerminal=false\n"), std::string::npos);
}

TEST_F(DebianPackage, MetainfoIsValid) {
  REQUIRE_TOOL("appstreamcli");
  for (const std::string& program : ProgramNames()) {
    const std::string metainfo = Unpacked("usr/share/metainfo/" + std::string(AppIdPrefix) + program + ".metainfo.xml");
    const ProcessResult check = RunTool({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo});
    EXPECT_EQ(check.status, 0) << program << ": " << check.output << check.errors;
    // The closing quote belongs to the match, so a longer version that begins with this one is not
    // accepted. A new project version needs its release entry in the metainfo.
    EXPECT_NE(ReadWholeFile(metainfo).find("<release version=\"" + std::string(PROJECT_VERSION) + "\""),
              std::string::npos);
  }
}

TEST_F(DebianPackage, ManualPagesRenderWithoutWarnings) {
  REQUIRE_TOOL("man");
  for (const std::string& program : ProgramNames()) {
    ProcessOptions options;
    // A fixed width and locale make the rendering the same on every machine, and cat as the pager
    // keeps man from waiting for a key.
    options.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"};
    options.timeout = ToolTimeout;
    const ProcessResult page =
        RunProcess({"man", "--warnings", "-l", Unpacked("usr/share/man/man1/" + program + ".1.gz")}, options);
    EXPECT_EQ(page.status, 0) << program;
    // man can report a formatting warning and still end with 0, so standard error has to be empty
    // too.
    EXPECT_EQ(page.errors, "") << program;
    EXPECT_NE(page.output.find("EXIT STATUS"), std::string::npos) << program;
    EXPECT_NE(page.output.find("EXAMPLES"), std::string::npos) << program;
  }
}

// Outside the DebianPackage fixture: it compares the built program with the page in the source
// tree, and so runs where cpack is missing.
TEST(ManualPage, ListsTheOptionsThatHelpLists) {
  const ProcessResult help = RunProcess({MOUNDEX_BINARY, "--help"});
  ASSERT_EQ(help.status, 0);
  const std::string page = ReadWholeFile(std::string(SOURCE_DIR) + "/packaging/man/moundex.1");
  const std::set<std::string> fromHelp = HelpOptions(help.output, "  ");
  // Guards the comparison below, which two empty sets would pass.
  ASSERT_TRUE(fromHelp.count("--display")) << help.output;
  EXPECT_EQ(ManualPageOptions(page, "OPTIONS"), fromHelp);
  // The options of export come before the paragraph on report, those of report
  // before the paragraph on batch, those of batch after it.
  const std::size_t reportAt = help.output.find("\nmoundex report ");
  // The leading newline finds the paragraph that starts a line, not a mention of the command
  // inside the text.
  const std::size_t batchAt = help.output.find("\nmoundex batch ");
  ASSERT_NE(reportAt, std::string::npos) << help.output;
  ASSERT_NE(batchAt, std::string::npos) << help.output;
  const std::set<std::string> exportOptions = HelpOptions(help.output.substr(0, reportAt), "    ");
  // The names are written out as well as compared with the page, so an option dropped from both
  // the help and the page is still noticed. A new one has to be added in all three places.
  EXPECT_EQ(exportOptions, (std::set<std::string>{"--csv", "--png", "--plot", "--map", "--grid", "--time", "--extent",
                                                  "--method"}))
      << help.output;
  EXPECT_EQ(ManualPageOptions(page, "EXPORT"), exportOptions);
  const std::set<std::string> reportOptions =
      HelpOptions(help.output.substr(reportAt, batchAt - reportAt), "    ");
  EXPECT_EQ(reportOptions, (std::set<std::string>{"--pdf", "--title", "--units", "--thickness", "--conductivity"}))
      << help.output;
  EXPECT_EQ(ManualPageOptions(page, "REPORT"), reportOptions);
  // Reads to the end of the help, so any later paragraph with options indented by four spaces
  // would be counted as batch's.
  const std::set<std::string> batchOptions = HelpOptions(help.output.substr(batchAt), "    ");
  EXPECT_EQ(batchOptions, (std::set<std::string>{"--jobs", "--replace", "--quiet", "--verbose"})) << help.output;
  EXPECT_EQ(ManualPageOptions(page, "BATCH"), batchOptions);
}

}  // namespace
}  // namespace moundex::external
