// The gateway's text protocol, written once: the command lines the dashboard
// sends, byte for byte as they go on the wire (capitals, CR LF, no zero), the
// answer to any other "AT" line, and the form of the voltage reply
// "AT DV=<volts>V" CR LF. The link sends the commands, the receive path reads
// the reply (VoltageReply.h), the simulated gateway reads the commands and
// writes both answers.
#pragma once

#include <string_view>

namespace dashvell {

// What ends every command and reply line.
inline constexpr std::string_view kLineEnd = "\r\n";

// Every command begins with these letters; the gateway answers an unknown
// one with kOkReply.
inline constexpr std::string_view kCommandPrefix = "AT";

// Starts the record stream; nothing is sent before it.
inline constexpr std::string_view kStreamStartCommand = "AT ST1\r\n";
// Asks for the engine hours (one HOURS record, PGN 65253).
inline constexpr std::string_view kEngineHoursRequest = "AT EH\r\n";
// Asks for the voltage on the gateway's own input: a voltage reply.
inline constexpr std::string_view kVoltageRequest = "AT RV\r\n";

inline constexpr std::string_view kOkReply = "OK\r\n";

// The voltage reply: the prefix, the volts in decimal, the unit, kLineEnd.
inline constexpr std::string_view kVoltageReplyPrefix = "AT DV=";
inline constexpr char kVoltageReplyUnit = 'V';

// A line without its line end: the command as the gateway compares it.
constexpr std::string_view WithoutLineEnd(std::string_view line) {
  return line.ends_with(kLineEnd) ? line.substr(0, line.size() - kLineEnd.size()) : line;
}

}  // namespace dashvell
