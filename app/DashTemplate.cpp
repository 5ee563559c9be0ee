/*
 * Describes the dashboard's three dialogs (the panel, an about box and a serial-port chooser) as
 * constant tables of items placed in dialog units. Each item names its id, kind, caption,
 * rectangle, style flags and, for drawn instruments, a look that sets its scale, colour bands,
 * digits or lamp text. Several items share one look, such as every red stop lamp or both
 * odometers. The accessors hand out these tables, ToPixels turns an item's rectangle into pixels,
 * and FindItem finds an item by id.
 */
#include "app/DashTemplate.h"

#include "dash/PanelMap.h"
#include "platform/instruments/DialogUnits.h"

namespace dashvell {
namespace {

using namespace colors;

// Gauges. Minor marks are fixed where the dial asks for them (speedometer 1,
// voltmeter 2, fuel 3); elsewhere four split each major step in fifths.
const GaugeLook kTachometer{
    .min = 0,
    .max = 8,
    .rest = GaugeRest(kIdcTachometer),
    .majorMarks = 9,
    .minorPerMajor = 4,
    .bands = {{{0, 5, kDarkBlue}, {5, 6, kOrange}, {6, 8, kGaugeDefaultBand}}},
    .bandCount = 3,
    .label1 = "RPM",
    .label2 = "x 1000",
    .label1Offset = 44,
    .label2Offset = 30,
    .large = true};
// Marks count both ends: 17 major marks over 0 to 160 give 16 steps of 10 MPH, and one minor mark
// halves each. The tachometer above works the same way, 9 marks over 0 to 8 with four minors
// giving steps of 0.2. In every gauge the bands run end to end, each starting where the last
// stopped, from min to max, and bandCount is the number of bands given.
const GaugeLook kSpeedometer{
    .min = 0,
    .max = 160,
    .rest = GaugeRest(kIdcSpeedometer),
    .majorMarks = 17,
    .minorPerMajor = 1,
    .bands = {{{0, 70, kNavy}, {70, 120, kOrange}, {120, 160, kGaugeDefaultBand}}},
    .bandCount = 3,
    .label1 = "Speed",
    .label2 = "MPH",
    .label1Offset = 30,
    .label2Offset = 44,
    .large = true};
// Seven marks over 0 to 150 give steps of 25 PSI, cut by four minor marks into steps of 5.
const GaugeLook kOilPressure{
    .min = 0,
    .max = 150,
    .rest = GaugeRest(kIdcOilGauge),
    .majorMarks = 7,
    .minorPerMajor = 4,
    .bands = {{{0, 90, kDarkBlue}, {90, 120, kOrange}, {120, 150, kGaugeDefaultBand}}},
    .bandCount = 3,
    .label1 = "Engine Oil Pressure",
    .label2 = "(PSI)",
    .label1Offset = 77,
    .label2Offset = 35};
// The range starts below zero: seven marks over -40 to 260 give steps of 50, with four minors
// cutting each into steps of 10.
const GaugeLook kCoolant{
    .min = -40,
    .max = 260,
    .rest = GaugeRest(kIdcCoolantGauge),
    .majorMarks = 7,
    .minorPerMajor = 4,
    .bands = {{{-40, 110, kLime}, {110, 200, kDarkBlue}, {200, 230, kOrange}, {230, 260, kRed}}},
    .bandCount = 4,
    .label1 = "Coolant Temperature",
    .label2 = "degree F",
    .label1Offset = 77,
    .label2Offset = 35};
// Nine marks over 6 to 30 give steps of 3 volts, and the fixed two minor marks put one mark at
// every volt.
const GaugeLook kVoltmeter{
    .min = 6,
    .max = 30,
    .rest = GaugeRest(kIdcVoltGauge),
    .majorMarks = 9,
    .minorPerMajor = 2,
    .bands = {{{6, 9, kRed}, {9, 14.2, kDarkBlue}, {14.2, 28.4, kBrown}, {28.4, 30, kRed}}},
    .bandCount = 4,
    .label1 = "Battery Voltage",
    .label2 = "Volts",
    .label1Offset = 77,
    .label2Offset = 35};
// Eleven marks over 0 to 100 give steps of 10 percent, and the fixed three minor marks put one
// every 2.5; only 0 to 5 is red.
const GaugeLook kFuelLevel{.min = 0,
                           .max = 100,
                           .rest = GaugeRest(kIdcFuelGauge),
                           .majorMarks = 11,
                           .minorPerMajor = 3,
                           .bands = {{{0, 5, kRed}, {5, 100, kDarkBlue}}},
                           .bandCount = 2,
                           .label1 = "Fuel Level",
                           .label2 = "%",
                           .label1Offset = 77,
                           .label2Offset = 35};

// Numeric displays: the readouts on the dials show two decimals; the framed
// ones one, enough for the resolution of their J1939 parameters.
constexpr DisplayLook Dial(const char* units) {
  // Dial readouts share 13-pixel digits and show two decimals.
  return {.units = units, .digitPixels = 13, .decimals = 2};
}
// Framed readouts show one decimal, with 13-pixel digits unless a caller passes a size.
constexpr DisplayLook Framed(const char* units, int pixels = 13) {
  return {.units = units, .digitPixels = pixels, .decimals = 1};
}
// Units strings carry their own leading space, which puts a gap between the number and its units.
const DisplayLook kRpmReadout = Dial(" RPM");
const DisplayLook kMphReadout = Dial(" MPH");
const DisplayLook kPsiReadout = Dial(" PSI");
const DisplayLook kCoolantReadout = Dial(" F");
const DisplayLook kVoltReadout = Dial(" V");
const DisplayLook kFuelReadout = Dial(" %");
const DisplayLook kTransTemp = Framed(" F");
const DisplayLook kBoost = Framed(" PSI");
const DisplayLook kEconomy = Framed(" MPG");
const DisplayLook kFuelRate = Framed(" GPH");
const DisplayLook kAccelerator = Framed(" %");
const DisplayLook kInletAir = Framed(" F");
const DisplayLook kEngineLoad = Framed(" %");
// The two distance readouts use 11-pixel digits, smaller than the 13 of the other framed readouts.
const DisplayLook kVehicleTrip = Framed(" mile", 11);
const DisplayLook kVehicleTotal = Framed(" mile", 11);

// Odometers: seven white bold drums, the last one tenths.
const OdometerLook kOdometer{.digits = 7, .decimals = 1};

// Lamps. The six warning lamps share one look per colour.
const LampLook kCruise{.text = "Cruise",
                       .lit = kLampDefaultLit,
                       .textColor = kWindowText,
                       .textPixels = 11,
                       .bold = false,
                       .raisedBevel = false,
                       .darkPercent = 0};
// Darkness is left to LampLook's default here, while the cruise lamp sets 0 explicitly.
const LampLook kWaterInFuel{.text = "WIF",
                            .lit = kRed,
                            .textColor = kBlack,
                            .textPixels = 11,
                            .bold = false,
                            .raisedBevel = false};
// One look serves all three red stop lamps, and the amber look below serves all three amber lamps.
const LampLook kRedStop{.text = "Red Stop", .lit = kRed, .textColor = kBlack, .textPixels = 13};
const LampLook kAmber{.text = "Amber", .lit = kYellow, .textColor = kBlack, .textPixels = 13};

// Captions are drawn by a Label item, not by the item's text, which stays empty in the table.
const LabelLook kHoursCaption{.caption = "Engine Hour (Hr)"};
const LabelLook kTripCaption{.caption = "Trip Odo (miles)"};

using K = ItemKind;
// Instruments and framed displays are plain tab stops; the two names only mark the role of each
// item in the table.
constexpr uint32_t kInstrument = kTabStop;
constexpr uint32_t kFramedDisplay = kTabStop;
// The look of the port-name and clock boxes: read-only, centred and bordered, with no tab stop of
// its own.
constexpr uint32_t kTextBox = kReadOnly | kCentered | kBorder;

// Template order: the tab order, and where items overlap the earlier one lies
// on top, so everything on a gauge's dial is drawn over the gauge.
const TemplateItem kDashItems[] = {
    {kIdcVoltFromCan, K::RadioButton, "C&AN", {436, 97, 31, 10}, kGroupStart, {}},
    {kIdcVoltFromAdc, K::RadioButton, "A&DC", {436, 109, 31, 10}, 0, {}},
    {kIdcTripReset, K::PushButton, "&Reset", {303, 151, 25, 12}, kTabStop | kFlat, {}},
    {kIdcWaterInFuelLamp, K::Lamp, "", {130, 147, 33, 18}, kInstrument, &kWaterInFuel},
    {kIdcCruiseLamp, K::Lamp, "", {16, 147, 33, 17}, kInstrument, &kCruise},
    {kIdcFuelReadout, K::Display, "", {264, 237, 71, 13}, kInstrument, &kFuelReadout},
    {kIdcVoltReadout, K::Display, "", {180, 237, 71, 13}, kInstrument, &kVoltReadout},
    {kIdcCoolantReadout, K::Display, "", {97, 237, 71, 13}, kInstrument, &kCoolantReadout},
    {kIdcOilReadout, K::Display, "", {14, 237, 71, 13}, kInstrument, &kPsiReadout},
    {kIdcHoursOdometer, K::Odometer, "", {54, 151, 72, 12}, 0, &kOdometer},
    {kIdcHoursCaption, K::Label, "", {65, 140, 58, 8}, 0, &kHoursCaption},
    {kIdcRpmReadout, K::Display, "", {54, 124, 72, 13}, kInstrument, &kRpmReadout},
    {kIdcTachometer, K::Gauge, "", {10, 11, 158, 157}, kInstrument, &kTachometer},
    {kIdcTripOdometer, K::Odometer, "", {222, 151, 72, 12}, kInstrument, &kOdometer},
    {kIdcTripCaption, K::Label, "", {234, 141, 53, 8}, 0, &kTripCaption},
    {kIdcSpeedReadout, K::Display, "", {222, 124, 71, 13}, kInstrument, &kMphReadout},
    {kIdcSpeedometer, K::Gauge, "", {173, 11, 165, 157}, kInstrument, &kSpeedometer},
    {kIdcTransAmberLamp, K::Lamp, "", {180, 279, 44, 15}, kInstrument, &kAmber},
    {kIdcBrakeAmberLamp, K::Lamp, "", {292, 279, 41, 15}, kInstrument, &kAmber},
    {kIdcEngineAmberLamp, K::Lamp, "", {66, 279, 44, 15}, kInstrument, &kAmber},
    {kIdcExit, K::PushButton, "&EXIT", {423, 178, 57, 11}, kTabStop | kFlat | kCentered, {}},
    {kIdcSerialComm, K::SerialComm, "", {423, 7, 25, 23}, kTabStop | kInvisible, {}},
    {kIdcOilGauge, K::Gauge, "", {9, 173, 79, 89}, kInstrument, &kOilPressure},
    {kIdcCoolantGauge, K::Gauge, "", {92, 173, 79, 89}, kInstrument, &kCoolant},
    {kIdcVoltGauge, K::Gauge, "", {175, 173, 79, 89}, kInstrument, &kVoltmeter},
    {kIdcFuelGauge, K::Gauge, "", {258, 173, 79, 89}, kInstrument, &kFuelLevel},
    {kIdcSelfTest, K::CheckButton, "&Self Test", {424, 160, 56, 11}, kTabStop | kFlat, {}},
    {kIdcTransTemp, K::Display, "", {349, 22, 60, 11}, kFramedDisplay, &kTransTemp},
    {kNoId, K::GroupBox, "Transmission Temp", {345, 11, 71, 25}, kCentered, {}},
    {kIdcBoost, K::Display, "", {350, 47, 60, 11}, kFramedDisplay, &kBoost},
    {kNoId, K::GroupBox, "Boost Pressure", {345, 36, 71, 25}, kCentered, {}},
    {kIdcFuelEconomy, K::Display, "", {350, 72, 60, 11}, kFramedDisplay, &kEconomy},
    {kNoId, K::GroupBox, "Inst. Fuel Economy", {345, 61, 71, 25}, kCentered, {}},
    {kIdcFuelRate, K::Display, "", {350, 98, 60, 11}, kFramedDisplay, &kFuelRate},
    {kNoId, K::GroupBox, "Inst. Fuel Rate", {345, 87, 71, 25}, kCentered, {}},
    {kIdcAccelerator, K::Display, "", {351, 123, 60, 11}, kFramedDisplay, &kAccelerator},
    {kNoId, K::GroupBox, "Accelerator Position", {345, 112, 71, 25}, kCentered, {}},
    {kIdcInletAir, K::Display, "", {351, 149, 60, 11}, kFramedDisplay, &kInletAir},
    {kNoId, K::GroupBox, "Inlet Air Temperature", {345, 138, 71, 25}, kCentered, {}},
    {kIdcEngineLoad, K::Display, "", {351, 174, 60, 11}, kFramedDisplay, &kEngineLoad},
    {kNoId, K::GroupBox, "Engine Load %", {345, 163, 71, 25}, kCentered, {}},
    {kIdcPortName, K::Edit, "", {437, 19, 29, 12}, kTabStop | kTextBox, {}},
    {kNoId, K::GroupBox, "Serial Port", {424, 10, 56, 74}, kCentered, {}},
    {kIdcChangePort, K::PushButton, "&Change", {433, 34, 39, 13}, kTabStop | kDefaultButton, {}},
    {kIdcClock, K::Edit, "", {429, 136, 46, 12}, kTextBox, {}},
    {kNoId, K::GroupBox, "Clock", {424, 125, 56, 29}, kCentered, {}},
    {kIdcEngineRedLamp, K::Lamp, "", {12, 279, 48, 15}, kInstrument, &kRedStop},
    {kNoId, K::GroupBox, "Engine Warning Lamps", {7, 269, 109, 29}, kCentered, {}},
    {kIdcTransRedLamp, K::Lamp, "", {130, 279, 48, 15}, kInstrument, &kRedStop},
    {kNoId, K::GroupBox, "Transmission Warning Lamps", {124, 269, 106, 29}, kCentered, {}},
    {kIdcBrakeRedLamp, K::Lamp, "", {241, 279, 48, 15}, kInstrument, &kRedStop},
    {kNoId, K::GroupBox, "ABS Warning Lamps", {235, 268, 104, 30}, kCentered, {}},
    {kIdcVehicleTrip, K::Display, "", {351, 199, 60, 11}, kFramedDisplay, &kVehicleTrip},
    {kNoId, K::GroupBox, "Engine Trip (miles)", {345, 188, 71, 25}, kCentered, {}},
    {kIdcVehicleTotal, K::Display, "", {351, 224, 60, 11}, kFramedDisplay, &kVehicleTotal},
    {kNoId, K::GroupBox, "Total vehicle distance", {345, 214, 71, 25}, kCentered, {}},
    {kIdcConnect, K::PushButton, "C&onnect", {433, 50, 39, 13}, kTabStop | kDefaultButton, {}},
    {kIdcDisconnect,
     K::PushButton,
     "D&isconnect",
     {433, 66, 39, 13},
     kTabStop | kDefaultButton | kDisabled,
     {}},
    {kNoId, K::GroupBox, "Voltmeter", {424, 86, 56, 36}, kCentered, {}},
};
// Guards the table's length: adding or removing an item fails the build until the count is updated
// with it.
static_assert(std::size(kDashItems) == 59);

// Our own two lines of maker's information.
const TemplateItem kAboutItems[] = {
    {kNoId, K::Icon, "", {11, 17, 20, 20}, 0, {}},
    {kNoId, K::StaticText, "Dashvell", {40, 10, 74, 8}, kNoPrefix, {}},
    {kNoId,
     K::StaticText,
     "J1939 instrument panel for heavy vehicles, by Brevikon",
     {40, 23, 193, 8},
     kNoPrefix,
     {}},
    {kNoId, K::StaticText, "Version 1.00A, build 02012012-01", {40, 36, 146, 8}, 0, {}},
    {kIdOk, K::PushButton, "OK", {212, 7, 50, 14}, kTabStop | kDefaultButton | kGroupStart, {}},
};

// The port list's strings come from kPortNames, attached through the template below.
const TemplateItem kPortItems[] = {
    {kIdOk, K::PushButton, "OK", {77, 7, 50, 14}, kTabStop | kDefaultButton, {}},
    {kIdCancel, K::PushButton, "Cancel", {77, 22, 50, 14}, kTabStop, {}},
    {kIdcPortList, K::ComboBox, "", {7, 7, 60, 51}, kTabStop | kVScroll, {}},
};

// "COM" followed by 1 to 30, in this order: the list is not sorted.
const char* const kPortNames[] = {
    "COM1",  "COM2",  "COM3",  "COM4",  "COM5",  "COM6",  "COM7",  "COM8",  "COM9",  "COM10",
    "COM11", "COM12", "COM13", "COM14", "COM15", "COM16", "COM17", "COM18", "COM19", "COM20",
    "COM21", "COM22", "COM23", "COM24", "COM25", "COM26", "COM27", "COM28", "COM29", "COM30",
};

// The panel and about templates carry no string list, so both pass nullptr and a count of 0.
const DialogTemplate kDash{kIddDash, kDashCaption, 493, 311, kDashItems, nullptr, 0};
const DialogTemplate kAbout{kIddAbout, "About Dashvell V1.00A", 269, 54, kAboutItems, nullptr, 0};
// The count is taken from the array, so it stays at 30 while kPortNames does.
const DialogTemplate kPort{kIddPort,   "Change Serial Port",      136, 43, kPortItems,
                           kPortNames, int(std::size(kPortNames))};

}  // namespace

// Horizontal values (x, width) go through the X conversion and vertical ones (y, height) through
// the Y conversion, since dialog units differ in each direction.
PixelRect ToPixels(const DuRect& r) {
  return {DialogXToPixels(r.x), DialogYToPixels(r.y), DialogXToPixels(r.w), DialogYToPixels(r.h)};
}

// Each accessor returns a reference to a constant with static storage, valid for the whole run.
const DialogTemplate& DashTemplate() {
  return kDash;
}
const DialogTemplate& AboutTemplate() {
  return kAbout;
}
const DialogTemplate& PortTemplate() {
  return kPort;
}

// A linear search in template order that returns the first match; an id used by several items,
// such as kNoId on the panel's group boxes, yields the earliest one.
const TemplateItem* FindItem(const DialogTemplate& t, int id) {
  for (const TemplateItem& item : t.items)
    if (item.id == id) return &item;
  // An id the template does not hold gives nullptr, which the caller must check.
  return nullptr;
}

}  // namespace dashvell
