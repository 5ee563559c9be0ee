// The program's resource numbers, each written here once: the dialog
// templates, the string and icon, the About command of the window menu, and
// every control of the three templates. Everything else names them.
#pragma once

namespace dashvell {

// Dialog templates.
inline constexpr int kIddAbout = 100;  // the About box
inline constexpr int kIddDash = 102;   // the dashboard window
inline constexpr int kIddPort = 130;   // the Change Serial Port dialog

// The About item's text in the window menu, and the window's icon.
inline constexpr int kIdsAboutMenu = 101;
inline constexpr int kIdrMainIcon = 128;

// The About item's command in the window menu; ids 16 to 31 all open the box.
inline constexpr unsigned kIdmAbout = 16;
// The Trouble Codes item under it; ids 32 to 47 all open the window.
inline constexpr unsigned kIdmTroubleCodes = 32;
// The Trends item under that; ids 48 to 63 all open the window.
inline constexpr unsigned kIdmTrends = 48;
// The Live Data item; ids 64 to 79 all open the window.
inline constexpr unsigned kIdmLiveData = 64;
// Under a separator, the recordings' items: Record (or Stop Recording), Open
// Recording and, while one plays, Close Recording; each a range of 16 ids.
inline constexpr unsigned kIdmRecord = 80;
inline constexpr unsigned kIdmOpenRecording = 96;
inline constexpr unsigned kIdmCloseRecording = 112;

// The dashboard window (template kIddDash).
inline constexpr int kIdcSerialComm = 1002;  // the serial communications control, never visible
inline constexpr int kIdcExit = 1003;
inline constexpr int kIdcTachometer = 1004;
inline constexpr int kIdcSpeedometer = 1005;
inline constexpr int kIdcOilGauge = 1006;
inline constexpr int kIdcCoolantGauge = 1007;
inline constexpr int kIdcVoltGauge = 1008;
inline constexpr int kIdcFuelGauge = 1009;
inline constexpr int kIdcSelfTest = 1010;
inline constexpr int kIdcTransTemp = 1011;
inline constexpr int kIdcBoost = 1012;
inline constexpr int kIdcFuelEconomy = 1013;
inline constexpr int kIdcFuelRate = 1014;
inline constexpr int kIdcAccelerator = 1015;
inline constexpr int kIdcInletAir = 1016;
inline constexpr int kIdcEngineLoad = 1017;
inline constexpr int kIdcSpeedReadout = 1018;  // on the speedometer's dial
inline constexpr int kIdcTripOdometer = 1019;
inline constexpr int kIdcHoursOdometer = 1020;
inline constexpr int kIdcRpmReadout = 1021;  // on the tachometer's dial
inline constexpr int kIdcOilReadout = 1022;
inline constexpr int kIdcTripReset = 1023;
inline constexpr int kIdcChangePort = 1024;
inline constexpr int kIdcPortName = 1025;  // text box
inline constexpr int kIdcCoolantReadout = 1026;
inline constexpr int kIdcVoltReadout = 1027;
inline constexpr int kIdcClock = 1028;  // text box
inline constexpr int kIdcCruiseLamp = 1029;
inline constexpr int kIdcWaterInFuelLamp = 1030;
inline constexpr int kIdcEngineRedLamp = 1031;
inline constexpr int kIdcEngineAmberLamp = 1032;
inline constexpr int kIdcTransRedLamp = 1033;
inline constexpr int kIdcFuelReadout = 1034;
inline constexpr int kIdcBrakeRedLamp = 1035;
inline constexpr int kIdcHoursCaption = 1036;
inline constexpr int kIdcTripCaption = 1037;
inline constexpr int kIdcTransAmberLamp = 1038;
inline constexpr int kIdcBrakeAmberLamp = 1039;
inline constexpr int kIdcVehicleTrip = 1040;
inline constexpr int kIdcVehicleTotal = 1041;
inline constexpr int kIdcConnect = 1042;
inline constexpr int kIdcDisconnect = 1043;
inline constexpr int kIdcVoltFromCan = 1044;  // first of the radio pair
inline constexpr int kIdcVoltFromAdc = 1045;

// The small dialogs' buttons (About box and port dialog), and the port
// dialog's drop-down of port names (template kIddPort).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdcPortList = 1026;

}  // namespace dashvell
