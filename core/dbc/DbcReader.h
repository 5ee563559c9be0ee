// Reads J1939 DBC files into a Database: VERSION, NS_, BS_, BU_, BO_, SG_
// (Intel and Motorola, signed and unsigned, multiplexed M and mN), CM_,
// VAL_, VAL_TABLE_, BA_DEF_DEF_ and BA_ (a signal's SPN, a message's
// GenMsgCycleTime) and SIG_VALTYPE_; the other statements are passed over.
// Text in UTF-8 or Latin-1, lines ended by LF or CR LF. A statement that
// cannot be read is a warning with the file's name and its line, and the
// rest of the file loads; so is a signal that cannot be decoded (its bits
// outside its message, a float that is not 32 bits long). A message with
// the identifier of one already loaded replaces it. Whatever the bytes, the
// reader neither crashes nor reads outside them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbc/Database.h"

namespace dashvell::dbc {

struct LoadResult {
  bool read = false;    // false: the file could not be read at all (nothing was loaded)
  std::string error;    // why not, for the user: "cannot open truck.dbc: No such file or directory"
  std::string version;  // VERSION's text
  size_t messages = 0;  // messages this file defined
  size_t warnings = 0;  // warnings it added to the database
  bool latin1 = false;  // the bytes were not UTF-8 and were read as Latin-1
};

// The largest file read (far above any real DBC file).
inline constexpr size_t kMaxDbcFileBytes = 64u << 20;

// Loads the file into `db` and rebuilds its index; warnings name the file as
// `path` is written.
LoadResult LoadDbcFile(Database& db, const std::filesystem::path& path);

// Loads the files in order into `db`, emptied first: a later file's message
// with the identifier of an earlier one replaces it. A file that cannot be
// read at all adds nothing and the others still load. One result each, in
// the files' order.
std::vector<LoadResult> LoadDbcFiles(Database& db, const std::vector<std::filesystem::path>& paths);

// The same for a file's bytes, its warnings naming `fileName`.
LoadResult LoadDbcText(Database& db, std::string_view bytes, std::string_view fileName);

}  // namespace dashvell::dbc
