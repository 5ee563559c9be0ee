/*
 * Builds the rig and reads back what went out on its recording serial control: each
 * SetTransmitData put becomes one byte, the bytes become text, and SentLines cuts the text at CR
 * LF.
 */
#include "tests/support/CommandsRig.h"

namespace dashvell::testing {

CommandsRig::CommandsRig(CommandsRigSetUp setUp)
    : counter(setUp.counterStart, setUp.ticksPerPause) {
  comm.Attach(&serial);
  state.portOpen = setUp.portOpen ? 1 : 0;
}

std::vector<std::string> CommandsRig::SentLines() const {
  std::vector<std::string> lines;
  const std::string text = TransmittedText(serial);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // Text after the last CR LF is kept and marked, so "L\r\nO" gives "L" and then
      // "O<unterminated>"; a lone CR stays inside its line.
      lines.push_back(text.substr(at) + "<unterminated>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

void FollowOpenState(RecordingControl& control, bool initiallyOpen) {
  control.SetGetResult(CMSComm::kOpenState, Variant::Bool(initiallyOpen));
  // The callback keeps a reference to control, which must outlive it; only open-state puts are
  // echoed into what a get returns.
  control.OnPut([&control](DispId id, const Variant& v) {
    if (id == CMSComm::kOpenState) control.SetGetResult(CMSComm::kOpenState, v);
  });
}

std::vector<int> TransmittedBytes(const RecordingControl& control) {
  std::vector<int> out;
  for (const auto& e : control.Puts(CMSComm::kTransmitData)) {
    // A put that is not one byte gives 0xFFFF, which no byte can be, so TransmittedText can show
    // it as '?'.
    if (e.value.type() != VarType::UI1Array || e.value.bytes().size() != 1)
      out.push_back(0xFFFF);
    else
      out.push_back(e.value.bytes()[0]);
  }
  return out;
}

std::string TransmittedText(const RecordingControl& control) {
  std::string out;
  for (int b : TransmittedBytes(control)) out.push_back(b == 0xFFFF ? '?' : char(b));
  return out;
}

}  // namespace dashvell::testing
