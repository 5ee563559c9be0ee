// The one raw terminal set-up of every serial line here (the slcan adapter,
// the simulated gateway's pty and serial port, the benches' far ends): 8N1,
// no flow control, no echo or line editing, reads that never block
// (VMIN = VTIME = 0, so an empty read returns 0, which is no hang-up), at
// 115200 baud (a pty or a USB adapter ignores the speed).
#pragma once

#include <string>

namespace dashvell {

// Sets fd's terminal raw; false (errno set) when fd is no terminal.
bool MakeRawTerminal(int fd);

// Opens path for reading and writing, not as the controlling terminal, not
// blocking, and raw. exclusive: no other process may open it after us
// (TIOCEXCL; root still can), so nobody steals an adapter's bytes. Returns
// the descriptor, or -1 with error set to one sentence, and never set when
// the path can never be a terminal (a folder, a plain file).
int OpenRawTerminal(const std::string& path, bool exclusive, std::string& error,
                    bool* never = nullptr);

}  // namespace dashvell
