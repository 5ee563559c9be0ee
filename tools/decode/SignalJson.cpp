/*
 * Builds the JSON line for one decoded frame or transfer. The identifier is printed in hex, and
 * its PGN and source address come from ParseIdentifier. Then follow the message name and each
 * signal in the order that DecodeMessage passes them to its callback. AppendJsonString escapes
 * both names.
 */
#include "tools/decode/SignalJson.h"

#include <cstdio>

#include "core/dbc/SignalDecoding.h"
#include "core/j1939/Frame.h"
#include "core/j1939/Identifier.h"
#include "tools/decode/StateJson.h"

namespace dashvell {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string SignalJson(uint64_t n, uint32_t canId, const dbc::Message& message,
                       std::span<const uint8_t> data) {
  const j1939::IdentifierFields f = j1939::ParseIdentifier(canId);
  char id[16];
  // Only the bits in kCanIdMask are printed, as 8 zero-padded hex digits; 0x98FEF100 would print
  // as 18FEF100.
  std::snprintf(id, sizeof id, "%08X", unsigned(canId & kCanIdMask));
  std::string json = "{\"n\":" + std::to_string(n) + ",\"id\":\"" + id +
                     "\",\"pgn\":" + std::to_string(f.pgn) + ",\"sa\":" + std::to_string(f.sa) +
                     ",\"message\":";
  AppendJsonString(json, message.name);
  json += ",\"signals\":{";
  // first decides where commas go; a message with no signal in the data yields "signals":{}.
  bool first = true;
  dbc::DecodeMessage(message, data, [&](const dbc::DecodedSignal& d) {
    if (!first) json += ',';
    first = false;
    AppendJsonString(json, d.signal->name);
    json += ':';
    switch (d.state) {
      case dbc::ValueState::kValue:
        // Values pass through FormatJsonNumber, so a non-finite value is written as null.
        json += FormatJsonNumber(d.value);
        break;
      case dbc::ValueState::kNotAvailable:
        json += "\"n/a\"";
        break;
      case dbc::ValueState::kError:
        json += "\"error\"";
        break;
    }
  });
  json += "}}";
  return json;
}

}  // namespace dashvell
