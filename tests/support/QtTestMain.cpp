// One QApplication for the whole run, on the offscreen platform unless
// another one is asked for, so that no test needs a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TestApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  dashvell::testing::PrepareTestApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
