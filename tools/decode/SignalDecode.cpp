/*
 * Decodes a capture or candump input whose form is decided from its first bytes. InputFormSniffer
 * watches each byte until it sees a non-text byte, a candump line or kSniffBytes bytes, while
 * SignalDecoder holds those bytes in head_ and replays them through Take once the form is known.
 * Capture bytes go to the ReceiveStream, which is built on the same dispatch; log lines are parsed
 * and handed to FrameDispatch with the time since the first stamp. Lines from transfers wait in
 * pending_ until the frame that completed them has printed its own line.
 */
#include "tools/decode/SignalDecode.h"

#include "bus/CandumpLines.h"
#include "core/j1939/Identifier.h"
#include "tools/decode/SignalJson.h"

namespace dashvell {
namespace {

// Printable ASCII plus tab, CR and LF count as text; any other byte, such as a record's 0 sequence
// byte, decides a capture at once.
bool IsText(uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
}

}  // namespace

InputForm InputFormSniffer::Feed(uint8_t b) {
  // Once decided, the form is kept and later bytes change nothing.
  if (form_ != InputForm::kUndecided) return form_;
  if (!IsText(b)) return form_ = InputForm::kGatewayCapture;
  if (const auto line = lines_.Feed(b)) {
    const CandumpLine l = ParseCandumpLine(line->text);
    // Skipped frame lines, such as 11-bit ones, prove a log as well; blank and malformed lines
    // leave the form undecided.
    if (l.kind == CandumpLine::Kind::kFrame || l.kind == CandumpLine::Kind::kSkipped)
      return form_ = InputForm::kCandump;
  }
  // Only text bytes fed before a decision are counted: the 4096th such byte without a candump line
  // makes a capture.
  if (++seen_ >= kSniffBytes) form_ = InputForm::kGatewayCapture;
  return form_;
}

SignalDecoder::SignalDecoder(const dbc::Database& db, LineOut out) : db_(db), out_(std::move(out)) {
  dispatch_.Subscribe(this, FrameDispatch::Stage::kDecoded);
  dispatch_.Transport().Subscribe(this);
}

SignalDecoder::~SignalDecoder() {
  dispatch_.Transport().Unsubscribe(this);
  dispatch_.Unsubscribe(this);
}

void SignalDecoder::Feed(std::span<const uint8_t> bytes) {
  for (const uint8_t b : bytes) {
    if (sniffer_.Form() != InputForm::kUndecided) {
      Take(b);
      continue;
    }
    // The byte is stored before the sniffer sees it, so the byte that decides the form is replayed
    // too.
    head_ += char(b);
    if (sniffer_.Feed(b) != InputForm::kUndecided) Decide();
  }
}

void SignalDecoder::Finish() {
  if (sniffer_.Form() == InputForm::kUndecided) {
    // The input ended undecided: Finish makes it a capture, and Decide replays the held bytes into
    // the stream.
    sniffer_.Finish();
    Decide();
  }
  // A last line without its end.
  if (sniffer_.Form() == InputForm::kCandump) Take('\n');
}

void SignalDecoder::Decide() {
  // The held bytes are moved out and the moved-from string is cleared, so head_ is surely empty
  // afterwards.
  const std::string head = std::move(head_);
  head_.clear();
  for (const char c : head) Take(uint8_t(c));
}

void SignalDecoder::Take(uint8_t b) {
  if (sniffer_.Form() == InputForm::kGatewayCapture) {
    stream_.ReceiveByte(b);
  } else if (const auto line = lines_.Feed(b)) {
    TakeLine(line->text);
  }
}

void SignalDecoder::TakeLine(std::string_view text) {
  const CandumpLine l = ParseCandumpLine(text);
  switch (l.kind) {
    case CandumpLine::Kind::kBlank:
      return;
    case CandumpLine::Kind::kMalformed:
      malformed_.Note(text, l.problem);
      return;
    case CandumpLine::Kind::kSkipped:
      // Skipped frames still count toward Frames(), so N numbers every frame line of the log.
      ++skipped_;
      return;
    case CandumpLine::Kind::kFrame:
      break;
  }
  // Milliseconds since the first stamp: the transfers' timeouts as they
  // happened on the bus.
  uint32_t nowMs = 0;
  if (l.stamped) {
    // Example: stamps of 1.000000 s and 1.760000 s give nowMs 760, which is enough for a transfer
    // to time out.
    if (!firstStampUs_) firstStampUs_ = l.frame.timestampUs;
    nowMs = uint32_t((l.frame.timestampUs - *firstStampUs_) / 1000);
  }
  dispatch_.OnFrame(l.frame, nowMs);
}

void SignalDecoder::OnFrame(const CanFrame& frame, uint32_t) {
  const uint64_t n = Frames();
  if (const dbc::Match m = db_.Find(frame.id)) {
    // The length is clamped so the span never reaches past the frame's data array.
    const size_t length = frame.length < kMaxCanDataLength ? frame.length : kMaxCanDataLength;
    out_(SignalJson(n, frame.id, *m.message, std::span(frame.data.data(), length)));
  }
  // The transfers this frame completed come after it.
  for (const std::string& line : pending_) out_(line);
  pending_.clear();
}

void SignalDecoder::OnTransportMessage(const TransportMessage& message) {
  // Transfer lines go into pending_ and take the N of the frame being handled; in the test, that
  // is the acknowledgement's N, 6.
  const dbc::Match m = db_.FindGroup(message.pgn, message.source);
  if (!m) return;
  // A transfer has no identifier of its own: the one its message would
  // have as a frame, at its DBC message's priority, to where it was sent.
  const uint32_t pgn = j1939::GroupPgn(message.pgn);
  // A PDU format below kFirstPdu2Format is destination-specific, so the destination fills the
  // PGN's low byte. Example: PropA from 3 to 33 at priority 6 gives 18EF2103.
  const bool pdu1 = (pgn >> 8 & 0xFF) < j1939::kFirstPdu2Format;
  // Bits 26-28 of the DBC identifier hold the priority: 0x98EF0000 >> 26 & 7 = 6.
  const auto priority = uint8_t(m.message->id >> 26 & 7);
  const uint32_t id = J1939Id(priority, pdu1 ? pgn | message.destination : pgn, message.source);
  pending_.push_back(SignalJson(Frames(), id, *m.message, message.bytes));
}

}  // namespace dashvell
