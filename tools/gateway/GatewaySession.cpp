/*
 * Drives a FrameSource from the caller's clock. Receive passes bytes to the CommandReader and
 * answers each completed command, Tick collects due frames and encodes them as records, and
 * TakeOutput hands over the accumulated bytes. Source time starts at the first "AT ST1", and Tick
 * does nothing before it.
 */
#include "tools/gateway/GatewaySession.h"

#include "core/GatewayProtocol.h"
#include "core/VoltageReply.h"

namespace dashvell {

GatewaySession::GatewaySession(std::unique_ptr<FrameSource> source, SessionOptions options)
    : source_(std::move(source)), options_(options) {}

void GatewaySession::Receive(uint8_t b, double now) {
  if (std::optional<Command> c = reader_.Feed(b)) Answer(*c, now);
}

void GatewaySession::Answer(Command c, double now) {
  if (silentSince_) {
    // A lost link hears nothing until it is back.
    if (c == Command::kStreamStart && now - *silentSince_ >= options_.silenceFor) {
      silentSince_.reset();
      // This flag keeps Tick from starting a second silence.
      silenceDone_ = true;
      // A source that has ended stays off even after the link returns.
      streaming_ = !ended_;
    }
    return;
  }
  switch (c) {
    case Command::kStreamStart:
      // Later "AT ST1" commands keep the first start, so the source clock is never reset.
      if (!streamStart_) streamStart_ = now;
      streaming_ = !ended_;
      break;
    case Command::kEngineHours: {
      // Before any "AT ST1", requests are answered at source time 0.
      const double t = streamStart_ ? SourceTime(now) : 0;
      if (std::optional<CanFrame> f = source_->AnswerHoursRequest(t)) SendFrame(*f);
      break;
    }
    case Command::kVoltage: {
      const double t = streamStart_ ? SourceTime(now) : 0;
      const std::optional<double> volts = source_->InputVolts(t);
      if (!volts) break;
      SendText(VoltageReplyLine(*volts));
      break;
    }
    case Command::kOtherAt:
      SendText(kOkReply);
      break;
    case Command::kOther:
      break;
  }
}

void GatewaySession::Tick(double now) {
  if (!streamStart_ || ended_) return;
  if (options_.silentAfter && !silenceDone_ && !silentSince_ &&
      SourceTime(now) >= *options_.silentAfter) {
    silentSince_ = now;
    streaming_ = false;
  }
  due_.clear();
  // The source runs on while the link is silent; what falls due then is lost.
  ended_ = !source_->Collect(SourceTime(now), due_);
  if (streaming_) {
    for (const CanFrame& f : due_) SendFrame(f);
  }
  if (ended_) streaming_ = false;
}

std::vector<uint8_t> GatewaySession::TakeOutput() {
  std::vector<uint8_t> out;
  out.swap(out_);
  return out;
}

void GatewaySession::SendFrame(const CanFrame& f) {
  GatewayRecord r = writer_.Encode(f.id, f.data);
  out_.insert(out_.end(), r.begin(), r.end());
  ++records_;
  // The noise bytes bypass the writer, so its record history never includes them. The shift takes
  // the generator's higher bits.
  for (unsigned i = 0; i < options_.noiseBytes; ++i) out_.push_back(uint8_t(noise_() >> 8));
}

void GatewaySession::SendText(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  std::span<const uint8_t> bytes(p, text.size());
  // Both the lead byte and the text are noted to the writer, so later records account for them as
  // bytes already sent.
  const uint8_t lead = writer_.TextLead(bytes);
  writer_.Note({&lead, 1});
  writer_.Note(bytes);
  out_.push_back(lead);
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

}  // namespace dashvell
