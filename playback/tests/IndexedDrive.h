// A generated drive written to a temporary candump -L log and indexed
// whole: what the player and seek tests play from, made once per suite.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "playback/RecordingIndex.h"
#include "playback/sample/GeneratedDrive.h"
#include "tests/support/TempDir.h"

namespace dashvell::testing {

class IndexedDrive {
 public:
  // Writes and indexes the drive in a folder named after `name`; a failure
  // is a test failure, and ok() says whether the drive can be played.
  IndexedDrive(const char* name, const DriveShape& shape) : dir_(name) {
    const std::string path = (dir_ / "drive.log").string();
    if (!WriteDriveLog(shape, path)) {
      ADD_FAILURE() << "cannot write " << path;
      return;
    }
    std::string error;
    info_ = InspectRecording(path, error);
    if (!info_) {
      ADD_FAILURE() << error;
      return;
    }
    index_ = std::make_unique<RecordingIndex>(*info_);
    index_->Start();
    index_->Wait();
  }

  bool ok() const { return index_ != nullptr; }
  const RecordingInfo& info() const { return *info_; }
  RecordingIndex& index() const { return *index_; }

 private:
  TempDir dir_;
  std::optional<RecordingInfo> info_;
  std::unique_ptr<RecordingIndex> index_;
};

}  // namespace dashvell::testing
