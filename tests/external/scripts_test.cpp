// The set-up scripts, run against stand-ins for the package tools and for the
// build, in a scratch copy of the scripts: what they would install and build,
// and where moundex is started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

void WriteScript(const std::string& path, const std::string& body) {
  WriteWholeFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

class SetUpScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = MakeTemporaryDirectory("scripts");
    // Parents come before their children, because mkdir makes one level at a time: /tree has to
    // exist before /tree/scripts.
    for (const char* folder : {"/bin", "/tree", "/tree/scripts", "/caller"}) {
      ASSERT_EQ(mkdir((directory_ + folder).c_str(), 0755), 0);
    }
    // A fresh machine: no package is installed; apt-get and sudo write down what
    // they are asked to do.
    WriteScript(directory_ + "/bin/dpkg-query", "exit 1\n");
    // Each call appends one line with its arguments joined by spaces, so the log keeps both the
    // calls and their order.
    WriteScript(directory_ + "/bin/apt-get", "echo \"apt-get $*\" >> \"$LOG\"\n");
    // Runs the command it is given, so apt-get leaves the same log line whether or not it was
    // called through sudo.
    WriteScript(directory_ + "/bin/sudo", "exec \"$@\"\n");
  }
  ProcessResult Run(const std::vector<std::string>& command, const std::string& in) const {
    ProcessOptions options;
    options.directory = in;
    options.environment = {"PATH=" + directory_ + "/bin:/usr/bin:/bin", "LOG=" + directory_ + "/log"};
    return RunProcess(command, options);
  }
  std::string Log() const { return ReadWholeFile(directory_ + "/log"); }

  std::string directory_;
};

TEST_F(SetUpScripts, InstallDepsUpdatesThenInstallsTheProgramsListOrEverything) {
  const std::string script = std::string(SOURCE_DIR) + "/scripts/install-deps.sh";
  const std::string programs =
      "g++ cmake make pkg-config libsdl2-dev libncurses-dev libpng-dev libcairo2-dev fonts-dejavu-core libboost-dev "
      "qt6-base-dev";
  struct Case {
    std::vector<std::string> arguments;
    bool withTests;
  };
  for (const Case& c : {Case{{"--programs"}, false}, Case{{}, true}}) {
    std::remove((directory_ + "/log").c_str());
    std::vector<std::string> command = {"bash", script};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult result = Run(command, directory_ + "/caller");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string log = Log();
    const std::string install = "apt-get install -y --no-install-recommends " + programs;
    // Only the start of the log is compared, since the full install goes on after the programs'
    // packages with those for the tests.
    EXPECT_EQ(log.rfind("apt-get update\n" + install, 0), 0u) << log;
    for (const char* testTool : {"libgtest-dev", "libbenchmark-dev", "python3-mpmath", "clang-14", "lintian", "tmux"}) {
      // Checks both ways: each of these must be in the log without an argument and must be missing
      // from it with --programs.
      EXPECT_EQ(log.find(testTool) != std::string::npos, c.withTests) << testTool << " in " << log;
    }
  }
  EXPECT_EQ(Run({"bash", script, "--everything"}, directory_).status, 2);
}

TEST_F(SetUpScripts, StartBuildsOnlyTheProgramsAndStartsMoundexInTheCallersFolder) {
  // The real start script in a tree whose other scripts and moundex are stand-ins.
  const std::string tree = directory_ + "/tree";
  WriteWholeFile(tree + "/scripts/start.sh", ReadWholeFile(std::string(SOURCE_DIR) + "/scripts/start.sh"));
  WriteScript(tree + "/scripts/install-deps.sh", "echo \"install-deps $*\" >> \"$LOG\"\n");
  WriteScript(tree + "/scripts/build.sh", "echo \"build $*\" >> \"$LOG\"\n");
  ASSERT_EQ(mkdir((tree + "/build").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/build/moundex").c_str(), 0755), 0);
  WriteScript(tree + "/build/moundex/moundex", "echo \"moundex in $(pwd) with $*\" >> \"$LOG\"\n");

  const std::string caller = directory_ + "/caller";
  // Started by a relative path from another folder, so the script has to find its tree from its
  // own path and still leave moundex in the caller's folder.
  const ProcessResult result = Run({"bash", "../tree/scripts/start.sh", "--display", "headless"}, caller);
  ASSERT_EQ(result.status, 0) << result.errors;
  // Comparing the whole log also fixes the order, and shows that --display headless reaches
  // moundex but neither of the other scripts.
  EXPECT_EQ(Log(), "install-deps --programs\nbuild --programs\nmoundex in " + caller + " with --display headless\n");
}

TEST_F(SetUpScripts, BuildConfiguresTheTestsOnlyWhenEverythingIsBuilt) {
  const std::string tree = directory_ + "/tree";
  WriteWholeFile(tree + "/scripts/build.sh", ReadWholeFile(std::string(SOURCE_DIR) + "/scripts/build.sh"));
  WriteScript(directory_ + "/bin/cmake", "echo \"cmake $*\" >> \"$LOG\"\n");
  // A fixed processor count makes the expected -j 6 the same on every machine.
  WriteScript(directory_ + "/bin/nproc", "echo 6\n");
  const std::string configure = "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOUNDEX_WERROR=ON";
  struct Case {
    const char* name;
    const char* argument;
    const char* cache;  // build/CMakeCache.txt before, or nullptr for none
    std::string expected;
  };
  // With --programs a tests setting of ON in the cache is kept, and without a cache it is OFF; a
  // full build turns OFF into ON.
  const Case cases[] = {
      {"programs in a fresh tree", "--programs", nullptr,
       configure + " -DMOUNDEX_TESTS=OFF\ncmake --build build -j 6 --target moundex welltide\n"},
      {"programs in a tree set up for the tests", "--programs", "MOUNDEX_TESTS:BOOL=ON\n",
       configure + " -DMOUNDEX_TESTS=ON\ncmake --build build -j 6 --target moundex welltide\n"},
      {"everything", "", "MOUNDEX_TESTS:BOOL=OFF\n", configure + " -DMOUNDEX_TESTS=ON\ncmake --build build -j 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((directory_ + "/log").c_str());
    std::remove((tree + "/build/CMakeCache.txt").c_str());
    // Needed for the first case, as SetUp makes no build folder; later the folder is already there
    // and the failure is ignored.
    mkdir((tree + "/build").c_str(), 0755);
    if (c.cache != nullptr) WriteWholeFile(tree + "/build/CMakeCache.txt", c.cache);
    std::vector<std::string> command = {"bash", tree + "/scripts/build.sh"};
    // An empty string would still reach the script as one argument, so for a full build nothing is
    // added.
    if (*c.argument != '\0') command.emplace_back(c.argument);
    const ProcessResult result = Run(command, directory_ + "/caller");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(Log(), c.expected);
  }
}

}  // namespace
}  // namespace moundex::external
