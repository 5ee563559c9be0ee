// dashvell: the instrument panel.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CDashApp.h"
#include "app/CommandLine.h"
#include "bus/QtCanAdapter.h"

int main(int argc, char** argv) {
  // --help needs no display: answered before Qt starts.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(dashvell::CommandLineHelp().c_str(), stdout);
      return 0;
    }
  }
  QApplication qt(argc, argv);
  dashvell::QuietCanPluginChatter();
  // Qt has taken its own options (-platform, -style, ...); the rest are ours.
  std::vector<std::string> args;
  const QStringList all = QApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
  std::string error;
  const auto line = dashvell::ParseCommandLine(args, error);
  if (!line) {
    std::fprintf(stderr, "dashvell: %s\nTry 'dashvell --help'.\n", error.c_str());
    return 2;
  }
  // The application's name stays the executable's file name.
  dashvell::CDashApp app;
  app.InitInstance(*line);
  return 0;
}
