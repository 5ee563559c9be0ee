// The one main of the benchmark programs that paint: a QApplication on the
// offscreen platform unless another one is asked for, prepared as the linked
// look library says (Qt's own or the program's), then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tests/support/TestApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  dashvell::testing::PrepareTestApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
