// Serial devices for tests that bind devices of their own: a link in the
// test's folder to one of the character devices every Linux system has.
// Binding takes only character devices, and the test still decides which of
// its devices are there by making or removing the link.
#pragma once

#include <array>
#include <filesystem>

namespace dashvell::testing {

// Different stand-ins lead to different devices, so that a binding that
// follows links to the device itself still tells them apart.
inline constexpr std::array<const char*, 4> kStandInDevices = {"/dev/null", "/dev/zero",
                                                               "/dev/full", "/dev/urandom"};

// Makes path a link to stand-in `index` (0 to 3); throws when it cannot.
inline void MakeStandInDevice(const std::filesystem::path& path, size_t index) {
  std::filesystem::create_symlink(kStandInDevices.at(index), path);
}

}  // namespace dashvell::testing
