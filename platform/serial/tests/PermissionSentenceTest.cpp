// The sentence a user reads when the system refuses them a serial device: an
// installed program's users are seldom in the dialout group yet, so it says
// how to join it, whole, word for word.
#include <gtest/gtest.h>

#include <QSerialPort>

#include "platform/serial/SerialErrors.h"

namespace dashvell {
namespace {

TEST(PermissionSentence, SaysHowToJoinTheDialoutGroupAndToLogInAgain) {
  const SerialFailure failure =
      ClassifyOpenFailure(QSerialPort::PermissionError, /*deviceExists=*/true,
                          /*accessible=*/false);
  ASSERT_EQ(failure, SerialFailure::PermissionDenied);
  const SerialFailureContext context{3, "/dev/ttyUSB0", "/home/tech/.config/dashvell/ports/COM3",
                                     "115200,n,8,1", "Permission denied"};
  EXPECT_EQ(SerialFailureText(failure, context),
            "Cannot open COM3: permission to use /dev/ttyUSB0 was denied; add your user to the "
            "dialout group (sudo usermod -aG dialout $USER), log in again and connect.");
}

}  // namespace
}  // namespace dashvell
