// The DBC files the live data is decoded with, for the dashboard: those of
// the command line (--dbc, for this run), else those remembered in
// dashvell.conf; loaded in order, and what could not be read at all said in
// one message. The window's menu changes the list and remembers it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/live/LiveData.h"

namespace dashvell {

using DbcPaths = std::vector<std::filesystem::path>;

// The list kept in dashvell.conf, in order; empty when none is.
DbcPaths RememberedDbcFiles();
// Keeps the list for the next runs; false with one sentence in `error` when
// the settings file cannot be written.
bool RememberDbcFiles(const DbcPaths& paths, std::string& error);

// Loads the files into the live data, replacing those it had; the text of
// the one message for the files that could not be read at all ("" when
// every file was read).
std::string LoadDbcFiles(live::LiveData& live, const DbcPaths& paths);

// At start: the command line's files when it names any, else the
// remembered ones, loaded as LoadDbcFiles does.
std::string LoadStartupDbcFiles(live::LiveData& live,
                                const std::vector<std::string>& fromCommandLine);

// One line a file: its name, messages and warnings, or why it could not be
// read; then every warning, "file:line: text". For the warnings dialog.
std::string DbcReport(const live::LiveData& live);

}  // namespace dashvell
