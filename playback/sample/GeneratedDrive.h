// A recorded drive made up for the tests and the benches, of any length and
// rate, frame by frame in time order, and written as a candump -L log. Its
// rules are simple on purpose, so that a test can say what any moment of it
// shows without playing it:
//   EEC1 from the engine every 20 ms: engine speed 800 + 10 x (whole seconds
//     mod 120) rpm;
//   CCVS from the engine every 100 ms: vehicle speed (whole seconds mod 90)
//     km/h;
//   DM1 from the engine in one frame every second at .500 (just after that
//     millisecond's EEC1): the amber lamp and SPN 110 FMI 16 in odd
//     half-minutes (30 s to 59 s, 90 s to 119 s, ...), else no code and no
//     lamp;
//   DM1 from the transmission by BAM every second: announced at .950, its two
//     packets at .000 and .050 of the next second (so a transfer is under way
//     at every whole second, checkpoints' included), red stop lamp, three
//     codes, the first one's occurrence count 1 + (whole seconds mod 126) at
//     the announcement;
//   DM1 from the exhaust emission controller (SA 61) by BAM, five codes, the
//     first and last ones' occurrence counts as the transmission's: announced
//     at .970 and four packets 20 ms apart, in the first 40 s of every 80 s;
//     then it is silent and its codes go to history 3 s later;
//   filler (proprietary B, PGN 65280, from SA 128 to 143) evenly spread to
//     make up the rate.
// Frame times are the millisecond's start plus 10 us per frame before it in
// that millisecond.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/j1939/Frame.h"

namespace dashvell {

struct DriveShape {
  double seconds = 60;
  int framesPerSecond = 2000;                     // every stream together, at least the named ones
  uint64_t firstStampUs = 1'700'000'000'000'000;  // candump -L's time of the first frame
};

// What the rules above give at recording time t (microseconds).
double DriveRpmAt(uint64_t timeUs);
double DriveKmhAt(uint64_t timeUs);
// The engine's amber lamp as its last DM1 up to t left it.
bool DriveEngineAmberAt(uint64_t timeUs);
// The exhaust controller sends in this second of the drive.
bool DriveExhaustSendsIn(uint64_t second);

// Every frame, in order, with its recording time and, in timestampUs, the
// log's stamp (firstStampUs plus the recording time).
void GenerateDrive(const DriveShape& shape,
                   const std::function<void(uint64_t timeUs, const CanFrame& frame)>& out);

// The drive as a candump -L log on can0; false when the file cannot be
// written whole.
bool WriteDriveLog(const DriveShape& shape, const std::string& path);

}  // namespace dashvell
