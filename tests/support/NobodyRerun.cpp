#include "tests/support/NobodyRerun.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

extern char** environ;

namespace dashvell::testing {
namespace fs = std::filesystem;

namespace {

// Names the rerun's folder to the rerun.
constexpr const char* kFolderVariable = "DASHVELL_TEST_NOBODY_FOLDER";

// How the child tells that it never became the test program.
constexpr int kCouldNotSwitch = 126;
constexpr int kCouldNotStart = 127;

// The folder is useless unless nobody can pass through every folder above it.
std::string FolderAboveClosed(const fs::path& dir) {
  for (fs::path p = dir;; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return p.string() + ": " + std::strerror(errno);
    if (!(st.st_mode & S_IXOTH)) return p.string() + " cannot be entered by nobody";
    if (p == p.root_path() || p.parent_path() == p) return {};
  }
}

// A copy that nobody may run; the folder's owner is root, so nobody cannot
// replace it.
void CopyProgram(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

NobodyRerun RerunThisCaseAsNobody(const std::vector<fs::path>& programs) {
  NobodyRerun run;
  const ::testing::TestInfo* thisCase = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!thisCase) {
    run.cannot = "no test case is running";
    return run;
  }
  if (::geteuid() != 0) {
    run.cannot = "only root can switch to nobody";
    return run;
  }
  const struct passwd* nobody = ::getpwnam("nobody");
  if (!nobody) {
    run.cannot = "this system has no user nobody";
    return run;
  }
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;

  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec || !(run.cannot = FolderAboveClosed(base)).empty()) {
    if (run.cannot.empty()) run.cannot = "no temporary folder: " + ec.message();
    return run;
  }
  std::string pattern = (base / "dashvell-nobody-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    run.cannot = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    return run;
  }
  const fs::path folder = pattern;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path selfCopy = folder / self.filename();
  try {
    CopyProgram("/proc/self/exe", selfCopy);
    for (const fs::path& program : programs) CopyProgram(program, folder / program.filename());
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(folder, ec);
    run.cannot = std::string("cannot copy the programs for nobody: ") + e.what();
    return run;
  }

  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a copy of a threaded process.
  std::string filter =
      std::string("--gtest_filter=") + thisCase->test_suite_name() + "." + thisCase->name();
  std::string program = selfCopy.string();
  char* argv[] = {program.data(), filter.data(), nullptr};
  const std::string name = std::string(kFolderVariable) + "=";
  std::string assignment = name + folder.string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, name.size()) != name) env.push_back(*e);
  env.push_back(assignment.data());
  env.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The folder becomes nobody's to make temporary folders in; the copies
    // stay root's.
    if (::chown(folder.c_str(), uid, gid) != 0 || ::chdir(folder.c_str()) != 0 ||
        ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
      ::_exit(kCouldNotSwitch);
    ::execve(argv[0], argv, env.data());
    ::_exit(kCouldNotStart);
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  fs::remove_all(folder, ec);
  if (pid < 0) run.cannot = std::string("cannot fork: ") + std::strerror(errno);
  if (run.status == kCouldNotSwitch) run.cannot = "running as root but could not switch to nobody";
  return run;
}

bool InNobodyRerun() {
  return !NobodyRerunFolder().empty();
}

fs::path NobodyRerunFolder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder ? fs::path(folder) : fs::path();
}

fs::path Program(const fs::path& built) {
  const fs::path folder = NobodyRerunFolder();
  return folder.empty() ? built : folder / built.filename();
}

}  // namespace dashvell::testing
