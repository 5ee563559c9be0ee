// Live Data's signals as trends. A signal becomes plottable when asked for
// (the Live Data window's "Plot", or a trace dashvell.conf kept from an
// earlier run) under the id "livedata.<PGN>.<SA>.<signal name>", and is
// sampled from then on from each message of its group and source, as the
// live data takes it: a frame, or a whole transfer.
//
// Contract: only signals asked for are sampled, so a bus of a thousand
// signals costs nothing until one is plotted. A sample is the signal's
// value decoded by the message the live data matched (a DBC file's or the
// catalogue's); J1939's "n/a" and "error" are gaps; a message without the
// signal (another multiplexed page, another DBC) adds nothing. A kept id
// whose signal has not been seen yet is listed under the signal's name and
// takes its message's name and unit when it comes. Runs on the dispatch's
// thread and, once a signal is found, allocates nothing per message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/TransportManager.h"
#include "core/live/LiveData.h"
#include "trends/TrendFeed.h"

namespace dashvell {

inline constexpr std::string_view kLiveTrendPrefix = "livedata.";

// A Live Data signal's plottable id, and back; nullopt for an id that is
// not one (another source's, or malformed).
struct LiveSignalKey {
  uint32_t pgn = 0;
  uint8_t source = 0;
  std::string signal;
  bool operator==(const LiveSignalKey&) const = default;
};
std::string LiveTrendId(const LiveSignalKey& key);
std::optional<LiveSignalKey> ParseLiveTrendId(std::string_view id);

class LiveTrends final : public FrameObserver, public TransportListener {
 public:
  // Observes the dispatch after `live` (made before it), so a message is
  // sampled from the record it has just updated.
  LiveTrends(FrameDispatch& dispatch, const live::LiveData& live, trends::TrendFeed& feed);
  ~LiveTrends() override;
  LiveTrends(const LiveTrends&) = delete;
  LiveTrends& operator=(const LiveTrends&) = delete;

  // Makes the signal plottable (again: the same id) and returns its id; its
  // name and unit come from the record's message when it has the signal.
  std::string Add(const LiveSignalKey& key);
  // The ids of Live Data's among `ids` (what the settings kept) are added;
  // the others are left to their sources.
  void Restore(const std::vector<std::string>& ids);

  void OnFrame(const CanFrame& frame, uint32_t nowMs) override;
  void OnTransportMessage(const TransportMessage& message) override;

 private:
  struct Trace {
    LiveSignalKey key;
    size_t index = 0;  // in the feed
    // The signal as last found: in which message, of which DBC files.
    const dbc::Message* message = nullptr;
    uint64_t generation = UINT64_MAX;
    const dbc::Signal* signal = nullptr;
    bool described = false;  // its plottable carries the message's name and unit
  };

  void Sample(uint32_t pgn, uint8_t source, uint32_t nowMs);
  // Finds the trace's signal in the record's message, when that changed.
  void Resolve(Trace& trace, const live::Record& record);
  void Describe(Trace& trace, const live::Record& record);

  FrameDispatch& dispatch_;
  const live::LiveData& live_;
  trends::TrendFeed& feed_;
  std::vector<Trace> traces_;
};

}  // namespace dashvell
