/*
 * Runs the end-to-end cases' child programs and lets the tests watch them through files. Spawn
 * starts a child with posix_spawn and sends its output to a file, which the helpers read back for
 * markers, received commands and record counts. Gateway and BusGateway each keep a pid and a run
 * count. Start spawns the child and polls its stderr until the marker count reaches the runs so
 * far; Stop signals and reaps it. Rig owns a temp folder and at most one dialog, whose warnings
 * are stored as text, and its accessors cast dialog items to the instrument types.
 */
#include "tests/E2eHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/instruments/AnalogDisplay.h"
#include "platform/instruments/AngularGauge.h"
#include "platform/instruments/LedRectangle.h"
#include "platform/instruments/Odometer.h"
#include "tests/support/NobodyRerun.h"

// Passed to posix_spawn so each child inherits the test's environment.
extern char** environ;

namespace dashvell::e2e {

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The prefix test matches only at column 0, and atol skips the padding and stops at " kB":
    // "VmRSS:    51234 kB" gives 51234.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
  // posix_spawn needs mutable char pointers; the local copy keeps them valid until the spawn
  // returns and leaves the caller's strings untouched.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!output.empty()) {
    // Stderr is opened in append mode and stdout is duplicated from it, so both streams share one
    // file and a restarted child adds to the earlier runs' output.
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
  }
  pid_t pid = -1;
  // argv[0] is used as a path, not looked up on PATH; a nonzero rc is the error, and it is
  // reported as -1.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int WaitExit(pid_t pid) {
  int status = 0;
  // A child ended by a signal also yields -1, since only a normal exit has a status.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool Terminate(pid_t pid, int& status, int ms) {
  ::kill(pid, SIGTERM);
  status = 0;
  // qWaitFor keeps the test's Qt event loop running while it polls with WNOHANG, so the window
  // stays live during the wait.
  const bool ended = QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (!ended) {
    ::kill(pid, SIGKILL);
    // The blocking wait after SIGKILL reaps the child; the function still returns false.
    waitpid(pid, &status, 0);
  }
  return ended;
}

namespace {

// How many times a program has said `marker` on its standard error.
size_t TimesSaid(const std::string& err, const std::string& marker) {
  size_t seen = 0;
  // Searching again from p + 1 also counts overlapping occurrences.
  for (size_t p = err.find(marker); p != std::string::npos; p = err.find(marker, p + 1)) ++seen;
  return seen;
}

}  // namespace

std::string GatewayProgram() {
  return testing::Program(DASHVELL_GATEWAY_BIN).string();
}

std::string SaveLoopProgram() {
  return testing::Program(DASHVELL_SAVE_LOOP_BIN).string();
}

fs::path ProgramIn(const fs::path& dir) {
  const fs::path built = testing::Program(DASHVELL_BIN);
  const fs::path here = dir / "dashvell";
  std::error_code ec;
  fs::create_hard_link(built, here, ec);
  // A hard link fails across filesystems, so a copy is used there instead.
  if (ec) fs::copy_file(built, here, ec);
  return here;
}

Gateway::Gateway(fs::path link, fs::path workDir, std::vector<std::string> extraArgs)
    : link_(std::move(link)),
      stderrPath_(workDir / "gateway-stderr.txt"),
      commandsPath_(workDir / "gateway-commands.txt"),
      extraArgs_(std::move(extraArgs)) {}

Gateway::~Gateway() {
  Stop();
}

bool Gateway::Start() {
  std::vector<std::string> args = {GatewayProgram(), "--pty", link_.string(), "--log-commands",
                                   commandsPath_.string()};
  args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
  pid_ = Spawn(args, stderrPath_);
  if (pid_ < 0) return false;
  // The stderr file accumulates every run, so the wait needs as many "listening on" lines as
  // starts: the second Start waits for two.
  ++run_;
  // The gateway replaces the link with its new pty; wait for the target to be live.
  return QTest::qWaitFor(
      [&] { return TimesSaid(Stderr(), "listening on") >= size_t(run_) && fs::exists(link_); },
      5000);
}

void Gateway::Stop(bool kill) {
  // A pid of zero or less means never started or already stopped, so the destructor and repeated
  // calls do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, kill ? SIGKILL : SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<std::string> Gateway::ReceivedLines() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(commandsPath_));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<double> Gateway::StreamStartTimes() const {
  std::vector<double> times;
  for (const std::string& line : ReceivedLines()) {
    const size_t blank = line.find(' ');
    // Each line is "<seconds> <command>"; only an exact "AT ST1" counts, and atof reads the
    // leading number: "12.345 AT ST1" gives 12.345.
    if (blank == std::string::npos || line.substr(blank + 1) != "AT ST1") continue;
    times.push_back(std::atof(line.c_str()));
  }
  return times;
}

long Gateway::RecordsSent() const {
  const std::string err = Stderr();
  const std::string marker = "sent ";
  // The last "sent " in the accumulated file belongs to the latest run; "sent 3456 records" gives
  // 3456.
  const size_t p = err.rfind(marker);
  if (p == std::string::npos) return -1;
  return std::atol(err.c_str() + p + marker.size());
}

BusGateway::BusGateway(const fs::path& workDir, std::vector<std::string> args)
    : stderrPath_(workDir / "bus-gateway-stderr.txt"), args_(std::move(args)) {}

BusGateway::~BusGateway() {
  Stop();
}

bool BusGateway::Start() {
  std::vector<std::string> args = {GatewayProgram()};
  args.insert(args.end(), args_.begin(), args_.end());
  pid_ = Spawn(args, stderrPath_);
  if (pid_ < 0) return false;
  ++run_;
  // Same run counting as Gateway::Start, on the "sending on" marker.
  return QTest::qWaitFor([&] { return TimesSaid(Stderr(), "sending on") >= size_t(run_); }, 5000);
}

void BusGateway::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

CommandLine SourceLine(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<CommandLine> line = ParseCommandLine(args, error);
  // EXPECT records the failure but lets the case go on with a default CommandLine.
  EXPECT_TRUE(line) << error;
  return line.value_or(CommandLine{});
}

Rig::Rig() {
  fs::create_directories(dir_ / "ports");
}

Rig::~Rig() {
  CloseWindow();
}

std::unique_ptr<Gateway> Rig::MakeGateway(std::vector<std::string> extraArgs) {
  return std::make_unique<Gateway>(portLink(), dir(), std::move(extraArgs));
}

CDashDlg& Rig::OpenWindow(const CommandLine& line) {
  // Any earlier window is destroyed first, so only one dialog exists at a time.
  CloseWindow();
  DashServices services;
  services.commandLine = line;
  // Warnings are appended as "caption: text" instead of opening a modal box, so tests can count
  // them without blocking.
  services.showWarning = [this](QWidget*, const QString& caption, const QString& text) {
    boxes_.push_back((caption + ": " + text).toStdString());
  };
  dlg_ = std::make_unique<CDashDlg>(std::move(services));
  dlg_->show();
  dlg_->OnInitDialog();
  return *dlg_;
}

void Rig::CloseWindow() {
  if (!dlg_) return;
  dlg_->hide();
  dlg_.reset();
  // Processing events lets deferred deletions and repaints run before the next window or the next
  // case.
  QApplication::processEvents();
}

namespace {
// The instruments carry no meta-object of their own; a missing or wrong
// control id must fail loudly rather than read garbage.
template <typename T>
T& As(QWidget* w) {
  T* t = dynamic_cast<T*>(w);
  // A null cast result throws here instead of being dereferenced.
  if (!t) throw std::logic_error("no such instrument");
  return *t;
}
}  // namespace

double Rig::Display(int id) const {
  return As<AnalogDisplay>(dlg_->item(id)).shownValue();
}
double Rig::Pointer(int id) const {
  return As<AngularGauge>(dlg_->item(id)).pointerValue();
}
double Rig::Odometer(int id) const {
  return As<dashvell::Odometer>(dlg_->item(id)).shownValue();
}
bool Rig::Lit(int id) const {
  return As<LedRectangle>(dlg_->item(id)).lit();
}
void Rig::Click(int id) {
  qobject_cast<QAbstractButton*>(dlg_->item(id))->click();
}
bool Rig::Enabled(int id) const {
  return dlg_->item(id)->isEnabled();
}

}  // namespace dashvell::e2e
