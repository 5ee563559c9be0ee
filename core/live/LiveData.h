// Every message on the bus as live data: a record per PGN and source
// address, fed by the frame dispatch (decoded frames) and its transport
// manager (whole messages longer than eight bytes), with how many came, how
// often, when the last came and its bytes, and the message that decodes it:
// from the user's DBC files by J1939's matching rules, else from the J1939
// catalogue. Its signals are decoded on demand from the last bytes. Plain
// C++; once a record exists a message of it is a lookup and a copy, with no
// allocation. Time is the dispatch's millisecond counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/TransportManager.h"
#include "core/dbc/Database.h"
#include "core/dbc/DbcReader.h"
#include "core/dbc/SignalDecoding.h"

namespace dashvell::live {

// The rate a second is counted over windows of at least this long.
inline constexpr uint32_t kRateWindowMs = 1000;

struct Record {
  uint32_t pgn = 0;  // the group's PGN: a PDU1 group's destination is no part of it
  uint8_t source = 0;
  uint8_t destination = 0;  // of the last message (255: everyone)
  uint32_t id = 0;          // the last frame's 29-bit identifier; 0 for a transport message
  bool transport = false;   // the last message came in a transfer
  uint64_t count = 0;       // messages since the first
  uint32_t firstMs = 0, lastMs = 0;
  std::vector<uint8_t> data;  // the last message's bytes
  // The message that decodes the bytes: a DBC file's, else the catalogue's;
  // null when neither knows the group.
  const dbc::Message* message = nullptr;
  bool fromCatalogue = false;
  // Moves on with every message of this record and when its decoding
  // changes (other DBC files): readers redo only what moved.
  uint64_t version = 0;

  // The rate's window: its start and the messages in it; the rate of the
  // last window that closed.
  uint32_t windowStartMs = 0;
  uint32_t windowCount = 0;
  std::optional<double> closedRate;
  // What the match was made for: identifier (or transfer) and database.
  uint32_t matchedId = 0;
  bool matchedTransport = false;
  uint64_t matchedGeneration = UINT64_MAX;
};

// Messages a second at `nowMs`: the last closed window's rate, or less when
// the window open now already shows fewer (a message that stopped coming
// fades to 0); nothing before a first window of kRateWindowMs has closed
// or passed.
std::optional<double> RateAt(const Record& record, uint32_t nowMs);

// The DBC files as the user gave them, and what each came to.
struct DbcFile {
  std::filesystem::path path;
  dbc::LoadResult result;
};

class LiveData final : public FrameObserver, public TransportListener {
 public:
  // Records beyond this many are counted, not listed: a bus full of
  // garbage cannot make the list grow for ever.
  static constexpr size_t kMaxRecords = 4096;

  // Subscribes to the dispatch's decoded frames and its transport manager;
  // unsubscribes when destroyed.
  explicit LiveData(FrameDispatch& dispatch);
  ~LiveData() override;
  LiveData(const LiveData&) = delete;
  LiveData& operator=(const LiveData&) = delete;

  void OnFrame(const CanFrame& frame, uint32_t nowMs) override;
  void OnTransportMessage(const TransportMessage& message) override;
  // The frames start over at nowMs (a recording sought, a new source): the
  // records stay listed with their indices, their last bytes and decoding,
  // but count afresh from there (count 0, no rate, no age until a message
  // comes), so no figure mixes times from before the jump with times after.
  void OnStartOver(uint32_t nowMs) override;

  // Replaces the DBC files: loads them in order (a later file's message
  // with the same identifier replaces an earlier one) and decodes every
  // record afresh. One entry per file, in order.
  const std::vector<DbcFile>& LoadDbcFiles(const std::vector<std::filesystem::path>& paths);
  const std::vector<DbcFile>& DbcFiles() const { return files_; }
  const dbc::Database& Dbc() const { return dbc_; }
  // Moves on whenever the DBC files change: a copy of a record points at a
  // message of the files it was taken with.
  uint64_t DbcGeneration() const { return generation_; }

  // In the order they were first seen; a record's index never changes.
  std::span<const Record> Records() const { return records_; }
  // The record of a group from a source, or nullptr.
  const Record* Find(uint32_t pgn, uint8_t source) const;
  // Messages of groups not listed because kMaxRecords were.
  uint64_t Unlisted() const { return unlisted_; }
  // Moves on with every message and every change of DBC files.
  uint64_t Version() const { return version_; }

  // The record's name: its DBC message's, else the catalogue's acronym;
  // "" when neither knows it. Its description: the DBC message's comment,
  // else the group's J1939 name from the catalogue.
  static std::string_view Name(const Record& record);
  static std::string_view Description(const Record& record);

  // Calls each(const dbc::DecodedSignal&) for every signal present in the
  // record's last bytes, in its message's order.
  template <typename Each>
  static void DecodeSignals(const Record& record, Each&& each) {
    if (record.message) dbc::DecodeMessage(*record.message, record.data, each);
  }

 private:
  Record* RecordFor(uint32_t pgn, uint8_t source, uint32_t nowMs);
  void Take(Record& r, std::span<const uint8_t> bytes, uint32_t nowMs);
  void Match(Record& r);

  FrameDispatch& dispatch_;
  dbc::Database dbc_;
  std::vector<DbcFile> files_;
  uint64_t generation_ = 0;  // of the DBC files
  std::vector<Record> records_;
  std::unordered_map<uint32_t, uint32_t> index_;  // PGN << 8 | source -> record
  uint64_t unlisted_ = 0;
  uint64_t version_ = 0;
};

}  // namespace dashvell::live
