// The keys of the second settings file (AppSettings), each written once:
// "group/name". A feature that keeps something across runs adds its key here.
#pragma once

namespace dashvell::settings_keys {

// The connection chosen in the connection dialog.
inline constexpr const char* kSourceKind = "connection/kind";  // gateway, can, slcan, candump
inline constexpr const char* kSourceName = "connection/name";  // interface, device or file
inline constexpr const char* kSourceBitrate = "connection/bitrate";
inline constexpr const char* kAllowRequests = "connection/allowRequests";
// The Trends window: its traces by plottable id, in their order (ids of
// plottables not known yet included); the span in milliseconds; the layout,
// "lanes" or "unitAxes"; whether it was open when the dashboard ended (it
// opens again at the next start).
inline constexpr const char* kTrendTraces = "trends/traces";
inline constexpr const char* kTrendSpanMs = "trends/spanMs";
inline constexpr const char* kTrendLayout = "trends/layout";
inline constexpr const char* kTrendOpen = "trends/open";
// The DBC files the Live Data window decodes with, in the order they load.
inline constexpr const char* kDbcFiles = "dbc/files";
// The identity number of the dashboard's J1939 NAME, chosen once.
inline constexpr const char* kNodeIdentity = "j1939/identity";

}  // namespace dashvell::settings_keys
