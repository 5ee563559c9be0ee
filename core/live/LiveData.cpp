/*
 * Keeps one record per PGN and source address. Decoded frames and whole transport messages both go
 * through RecordFor, which finds or adds the record, and then through Take, which counts and times
 * the message, keeps its bytes and picks the message that decodes it. Match remembers the
 * identifier, transfer kind and DBC generation it last matched for, so the lookup is redone only
 * when one of these changes. version_ moves with every change, so readers can skip records that
 * did not move.
 */
#include "core/live/LiveData.h"

#include "core/dbc/Catalogue.h"
#include "core/j1939/Identifier.h"

namespace dashvell::live {

std::optional<double> RateAt(const Record& r, uint32_t nowMs) {
  if (r.count == 0) return std::nullopt;
  const uint32_t open = nowMs - r.windowStartMs;
  // The open window can lower the figure only after it has run for kRateWindowMs. For example,
  // with a closed rate of 10 and 2 messages in a window open for 4000 ms, 0.5 a second is returned
  // instead.
  if (open >= kRateWindowMs) {
    const double current = double(r.windowCount) * 1000.0 / double(open);
    if (!r.closedRate || current < *r.closedRate) return current;
  }
  return r.closedRate;
}

LiveData::LiveData(FrameDispatch& dispatch) : dispatch_(dispatch) {
  dispatch_.Subscribe(this, FrameDispatch::Stage::kDecoded);
  dispatch_.Transport().Subscribe(this);
}

LiveData::~LiveData() {
  dispatch_.Transport().Unsubscribe(this);
  dispatch_.Unsubscribe(this);
}

void LiveData::OnFrame(const CanFrame& frame, uint32_t nowMs) {
  const j1939::IdentifierFields f = j1939::ParseIdentifier(frame.id);
  Record* r = RecordFor(f.pgn, f.sa, nowMs);
  if (!r) return;
  r->id = frame.id & kCanIdMask;
  r->transport = false;
  r->destination = f.Destination();
  // A longer stated length is cut to kMaxCanDataLength.
  const size_t length = frame.length < kMaxCanDataLength ? frame.length : kMaxCanDataLength;
  Take(*r, std::span<const uint8_t>(frame.data.data(), length), nowMs);
}

void LiveData::OnTransportMessage(const TransportMessage& message) {
  // Keyed by group PGN as frames are, so a transfer and a single frame of one group from one
  // source share one record.
  Record* r = RecordFor(j1939::GroupPgn(message.pgn), message.source, message.atMs);
  if (!r) return;
  r->id = 0;
  r->transport = true;
  r->destination = message.destination;
  Take(*r, message.bytes, message.atMs);
}

void LiveData::OnStartOver(uint32_t nowMs) {
  for (Record& r : records_) {
    r.count = 0;
    r.firstMs = r.lastMs = r.windowStartMs = nowMs;
    r.windowCount = 0;
    r.closedRate.reset();
    // Each record gets its own new version, and the final increment moves the overall version past
    // all of them.
    r.version = ++version_;
  }
  ++version_;
}

Record* LiveData::RecordFor(uint32_t pgn, uint8_t source, uint32_t nowMs) {
  // PGNs span 18 bits, so the low byte is left to the source. For example, PGN 61444 from source 0
  // gives the key 15729664.
  const uint32_t key = pgn << 8 | source;
  if (const auto it = index_.find(key); it != index_.end()) return &records_[it->second];
  if (records_.size() >= kMaxRecords) {
    ++unlisted_;
    return nullptr;
  }
  // Pointers from here stay valid only until the next new record, because emplace_back may move
  // the vector.
  index_.emplace(key, uint32_t(records_.size()));
  Record& r = records_.emplace_back();
  r.pgn = pgn;
  r.source = source;
  r.firstMs = r.windowStartMs = nowMs;
  // Reserving here means a later assign of a single frame's bytes does not allocate.
  r.data.reserve(kMaxCanDataLength);
  return &r;
}

void LiveData::Take(Record& r, std::span<const uint8_t> bytes, uint32_t nowMs) {
  // Counted in windows of at least kRateWindowMs: the window that closes
  // with this message held the ones from its start up to this one.
  if (r.count > 0 && nowMs - r.windowStartMs >= kRateWindowMs) {
    r.closedRate = double(r.windowCount) * 1000.0 / double(nowMs - r.windowStartMs);
    r.windowStartMs = nowMs;
    r.windowCount = 0;
  }
  ++r.windowCount;
  ++r.count;
  r.lastMs = nowMs;
  r.data.assign(bytes.begin(), bytes.end());  // within its capacity after the longest one
  Match(r);
  r.version = ++version_;
}

void LiveData::Match(Record& r) {
  // Transfers carry no identifier, so they match on 0 together with the transport flag.
  const uint32_t id = r.transport ? 0 : r.id;
  if (r.matchedGeneration == generation_ && r.matchedId == id && r.matchedTransport == r.transport)
    return;
  r.matchedGeneration = generation_;
  r.matchedId = id;
  r.matchedTransport = r.transport;
  const dbc::Match m = r.transport ? dbc_.FindGroup(r.pgn, r.source) : dbc_.Find(r.id);
  if (m) {
    r.message = m.message;
    r.fromCatalogue = false;
    return;
  }
  r.message = dbc::CatalogueDatabase().FindGroup(r.pgn, r.source).message;
  r.fromCatalogue = r.message != nullptr;
}

const std::vector<DbcFile>& LiveData::LoadDbcFiles(
    const std::vector<std::filesystem::path>& paths) {
  const std::vector<dbc::LoadResult> results = dbc::LoadDbcFiles(dbc_, paths);
  files_.clear();
  for (size_t i = 0; i < paths.size(); ++i) files_.push_back({paths[i], results[i]});
  // The new generation makes every record's cached match stale, so the loop below redoes each one.
  ++generation_;
  for (Record& r : records_) {
    Match(r);
    r.version = ++version_;
  }
  return files_;
}

const Record* LiveData::Find(uint32_t pgn, uint8_t source) const {
  const auto it = index_.find(pgn << 8 | source);
  return it == index_.end() ? nullptr : &records_[it->second];
}

std::string_view LiveData::Name(const Record& record) {
  return record.message ? std::string_view(record.message->name) : std::string_view();
}

std::string_view LiveData::Description(const Record& record) {
  if (record.message && !record.message->comment.empty()) return record.message->comment;
  const dbc::Message* group = dbc::CatalogueGroup(record.pgn);
  return group ? std::string_view(group->comment) : std::string_view();
}

}  // namespace dashvell::live
