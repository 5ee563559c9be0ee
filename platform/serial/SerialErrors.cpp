/*
 * Sorts a failed open into a SerialFailure and words each kind as one sentence for the operator.
 * ClassifyOpenFailure checks in a fixed order: a missing device comes first whatever Qt reported,
 * then PermissionError is split by the file's access rights, then OpenError. Every sentence starts
 * "Cannot open COMn: ", or "Cannot use COMn: " for rejected settings.
 */
#include "platform/serial/SerialErrors.h"

namespace dashvell {

SerialFailure ClassifyOpenFailure(QSerialPort::SerialPortError error, bool deviceExists,
                                  bool accessible) {
  // Existence wins over Qt's code, so a dangling link reads as an unplugged device even if Qt
  // reported something else.
  if (!deviceExists || error == QSerialPort::DeviceNotFoundError) {
    return SerialFailure::DeviceMissing;
  }
  if (error == QSerialPort::PermissionError) {
    // A file that grants read and write yet gives PermissionError is held by something else, so it
    // reads as busy rather than refused.
    return accessible ? SerialFailure::DeviceBusy : SerialFailure::PermissionDenied;
  }
  if (error == QSerialPort::OpenError) return SerialFailure::DeviceBusy;
  return SerialFailure::Other;
}

std::string SerialFailureText(SerialFailure failure, const SerialFailureContext& c) {
  const std::string head =
      std::string(failure == SerialFailure::SettingsRejected ? "Cannot use COM"
                                                             : "Cannot open COM") +
      std::to_string(c.port) + ": ";
  switch (failure) {
    case SerialFailure::DeviceMissing:
      // linked means the COMn entry exists: the sentence names the link and asks to rebind it;
      // without it, it says Change will make c.link, e.g. port 200 unlinked names /dev/ttyS199.
      if (c.linked) {
        return head + "the device " + c.device + ", which " + c.link +
               " links to, does not exist; plug in the gateway's cable or USB serial adapter, "
               "or press Change and choose the device COM" +
               std::to_string(c.port) + " stands for now from the serial devices present.";
      }
      return head + "the device " + c.device +
             " does not exist; plug in the gateway's cable or USB serial adapter, or press "
             "Change and choose its device from the serial devices present (that makes " +
             c.link + " a link to it).";
    case SerialFailure::PermissionDenied:
      return head + "permission to use " + c.device +
             " was denied; add your user to the dialout group (sudo usermod -aG dialout "
             "$USER), log in again and connect.";
    case SerialFailure::DeviceBusy:
      return head + "the device " + c.device +
             " is in use by another program; close that program and connect again.";
    case SerialFailure::SettingsRejected:
      return head + "the device " + c.device + " does not accept the line settings \"" +
             c.lineSettings + "\" (" + c.detail + "); choose settings the adapter supports.";
    // Other leaves the switch for the generic sentence below, which quotes c.detail, the system's
    // own words.
    case SerialFailure::Other:
      break;
  }
  return head + "the device " + c.device + " failed with \"" + c.detail +
         "\"; check the device and connect again.";
}

// The text is quoted back as given, so the operator sees which value was refused, e.g. "fast".
std::string MalformedLineSettingsText(const std::string& text) {
  return "The line settings \"" + text +
         "\" are not valid; write them as baud,parity,data bits,stop bits, for example "
         "\"115200,n,8,1\".";
}

}  // namespace dashvell
