// The keys of the second settings file (AppSettings), each written once:
// "group/name". A feature that keeps something across runs adds its key here.
#pragma once

namespace dashvell::settings_keys {

// The connection chosen in the connection dialog.
inline constexpr const char* kSourceKind = "connection/kind";  // gateway, can, slcan, candump
inline constexpr const char* kSourceName = "connection/name";  // interface, device or file
inline constexpr const char* kSourceBitrate = "connection/bitrate";
inline constexpr const char* kAllowRequests = "connection/allowRequests";
// The DBC files the Live Data window decodes with, in the order they load.
inline constexpr const char* kDbcFiles = "dbc/files";
// The identity number of the dashboard's J1939 NAME, chosen once.
inline constexpr const char* kNodeIdentity = "j1939/identity";

}  // namespace dashvell::settings_keys
