/*
 * Turns asked-for Live Data signals into trend traces, each holding its feed index and the DBC
 * signal last found for it. Decoded frames and whole transport transfers both reach Sample, which
 * finds the record the live data has just updated and, for each trace of that group and source,
 * pushes a value or a gap. Resolve caches the message and signal per DBC generation, so the search
 * by name runs only when these change.
 */
#include "app/LiveTrends.h"

#include <charconv>
#include <cmath>

#include "core/j1939/Identifier.h"

namespace dashvell {

// Example: PGN 61444, source 0 and signal EngineSpeed give livedata.61444.0.EngineSpeed; the name
// goes last, as it is, so it may itself hold dots.
std::string LiveTrendId(const LiveSignalKey& key) {
  return std::string(kLiveTrendPrefix) + std::to_string(key.pgn) + '.' +
         std::to_string(unsigned(key.source)) + '.' + key.signal;
}

std::optional<LiveSignalKey> ParseLiveTrendId(std::string_view id) {
  if (!id.starts_with(kLiveTrendPrefix)) return std::nullopt;
  id.remove_prefix(kLiveTrendPrefix.size());
  // A decimal number up to the next dot, within `limit`.
  auto number = [&id](uint32_t limit) -> std::optional<uint32_t> {
    // Rejects an empty field (dot at 0), a missing dot, a sign or other non-digit, and a value
    // above limit; on success it consumes the number and its dot.
    const size_t dot = id.find('.');
    if (dot == 0 || dot == std::string_view::npos) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + dot, value);
    if (error != std::errc() || end != id.data() + dot || value > limit) return std::nullopt;
    id.remove_prefix(dot + 1);
    return value;
  };
  // 0x3FFFF is the largest 18-bit PGN and 0xFF the largest source address; everything after the
  // second dot, dots included, is the signal name, which must not be empty.
  const std::optional<uint32_t> pgn = number(0x3FFFF);
  if (!pgn) return std::nullopt;
  const std::optional<uint32_t> source = number(0xFF);
  if (!source || id.empty()) return std::nullopt;
  return LiveSignalKey{*pgn, uint8_t(*source), std::string(id)};
}

LiveTrends::LiveTrends(FrameDispatch& dispatch, const live::LiveData& live, trends::TrendFeed& feed)
    : dispatch_(dispatch), live_(live), feed_(feed) {
  dispatch_.Subscribe(this, FrameDispatch::Stage::kDecoded);
  dispatch_.Transport().Subscribe(this);
}

LiveTrends::~LiveTrends() {
  dispatch_.Transport().Unsubscribe(this);
  dispatch_.Unsubscribe(this);
}

std::string LiveTrends::Add(const LiveSignalKey& key) {
  std::string id = LiveTrendId(key);
  for (const Trace& t : traces_) {
    // Asking for a key again yields the same id and no second feed entry.
    if (t.key == key) return id;
  }
  Trace t;
  t.key = key;
  trends::Plottable p;
  p.id = id;
  p.name = key.signal;
  t.index = feed_.Add(p);
  traces_.push_back(std::move(t));
  // Resolved at once when the record is already listed, so name and unit can be set before its
  // next message.
  if (const live::Record* r = live_.Find(key.pgn, key.source)) Resolve(traces_.back(), *r);
  return id;
}

void LiveTrends::Restore(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (std::optional<LiveSignalKey> key = ParseLiveTrendId(id)) Add(*key);
  }
}

void LiveTrends::OnFrame(const CanFrame& frame, uint32_t nowMs) {
  if (traces_.empty()) return;
  const j1939::IdentifierFields f = j1939::ParseIdentifier(frame.id);
  Sample(f.pgn, f.sa, nowMs);
}

void LiveTrends::OnTransportMessage(const TransportMessage& message) {
  if (traces_.empty()) return;
  Sample(j1939::GroupPgn(message.pgn), message.source, message.atMs);
}

void LiveTrends::Sample(uint32_t pgn, uint8_t source, uint32_t nowMs) {
  const live::Record* record = nullptr;
  for (Trace& t : traces_) {
    if (t.key.pgn != pgn || t.key.source != source) continue;
    // Looked up at most once per message, and only when some trace matches.
    if (!record) record = live_.Find(pgn, source);
    if (!record) return;  // not listed: the live data is full
    Resolve(t, *record);
    if (!t.signal || !dbc::IsPresent(*t.message, *t.signal, record->data)) continue;
    const dbc::DecodedSignal d = dbc::Evaluate(*t.signal, record->data);
    if (d.state == dbc::ValueState::kValue && std::isfinite(d.value)) {
      feed_.Push(t.index, nowMs, d.value);
    } else {
      feed_.PushGap(t.index, nowMs);
    }
  }
}

void LiveTrends::Resolve(Trace& t, const live::Record& record) {
  // generation starts at UINT64_MAX, so the first call always searches; after that only another
  // message or a DBC reload does.
  if (t.message == record.message && t.generation == live_.DbcGeneration()) return;
  t.message = record.message;
  t.generation = live_.DbcGeneration();
  t.signal = nullptr;
  if (!t.message) return;
  for (const dbc::Signal& s : t.message->signals) {
    if (s.name == t.key.signal) {
      t.signal = &s;
      break;
    }
  }
  // Describe runs once per trace: a later DBC change finds the signal again but does not describe
  // it again.
  if (t.signal && !t.described) Describe(t, record);
}

void LiveTrends::Describe(Trace& t, const live::Record& record) {
  t.described = true;
  std::string name = t.key.signal + " (";
  const std::string_view message = live::LiveData::Name(record);
  if (!message.empty()) name.append(message).append(", ");
  name += "SA " + std::to_string(unsigned(t.key.source)) + ')';
  trends::Plottable p;
  p.id = LiveTrendId(t.key);
  p.name = std::move(name);
  p.unit = t.signal->unit;
  feed_.Add(p);
}

}  // namespace dashvell
