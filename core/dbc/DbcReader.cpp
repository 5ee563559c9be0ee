#include "core/dbc/DbcReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/dbc/DbcCursor.h"
#include "core/dbc/SignalDecoding.h"
#include "core/dbc/TextEncoding.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Frame.h"
#include "core/j1939/Transport.h"

namespace dashvell::dbc {
namespace {

constexpr uint32_t kExtendedFlag = 0x80000000u;
constexpr uint32_t kLargestStandardId = 0x7FF;
// The largest J1939 message: a transport transfer's 255 packets of 7 bytes.
constexpr uint64_t kLargestMessage = j1939::kBamMaxSize;
// The pseudo-message CANdb++ files keep signals that belong to no message in.
constexpr std::string_view kIndependentSignals = "VECTOR__INDEPENDENT_SIG_MSG";
constexpr std::string_view kNoNode = "Vector__XXX";
// The attributes J1939 DBC files give the SPN of a signal and the period of
// a message in.
constexpr std::string_view kSpnAttribute = "SPN";
constexpr std::string_view kCycleTimeAttribute = "GenMsgCycleTime";

// Every statement keyword of the DBC format, read or passed over: a line
// that begins with one begins a statement.
// clang-format off
constexpr std::string_view kKeywords[] = {
    "VERSION", "NS_", "NS_DESC_", "BS_", "BU_", "BO_", "SG_", "CM_",
    "BA_DEF_", "BA_DEF_DEF_", "BA_", "VAL_", "VAL_TABLE_", "SIG_VALTYPE_",
    "BO_TX_BU_", "EV_", "EV_DATA_", "ENVVAR_DATA_", "SGTYPE_", "SGTYPE_VAL_",
    "SIG_GROUP_", "SIG_TYPE_REF_", "SIGTYPE_VALTYPE_", "BA_DEF_SGTYPE_", "BA_SGTYPE_",
    "BA_DEF_REL_", "BA_REL_", "BA_DEF_DEF_REL_", "BU_SG_REL_", "BU_EV_REL_", "BU_BO_REL_",
    "SG_MUL_VAL_", "CAT_DEF_", "CAT_", "FILTER",
};
// clang-format on

bool IsKeyword(std::string_view word) {
  return !word.empty() &&
         std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// A DBC identifier as the file writes it, made a database key: the extended
// flag taken off into its own field. Identifiers above 0x7FF without the
// flag are taken as 29-bit, as tools that forget the flag mean them.
struct Identifier {
  uint32_t id;
  bool extended;
};

std::optional<Identifier> IdentifierOf(uint64_t raw) {
  if (raw > UINT32_MAX) return std::nullopt;
  const uint32_t id = uint32_t(raw) & ~kExtendedFlag;
  const bool flagged = (raw & kExtendedFlag) != 0;
  if (id > kCanIdMask) return std::nullopt;
  return Identifier{id, flagged || id > kLargestStandardId};
}

// Whether the signal's bits can be read as its kind: IEEE floats are 32
// bits, doubles 64.
bool WidthSuitsKind(const Signal& s) {
  return s.kind == ValueKind::kInteger || (s.kind == ValueKind::kFloat && s.length == 32) ||
         (s.kind == ValueKind::kDouble && s.length == 64);
}

class Reader {
 public:
  Reader(Database& db, std::string_view text, std::string_view file, LoadResult& result)
      : db_(db), cursor_(text), file_(file), result_(result) {}

  void Run();

 private:
  using Read = std::string (Reader::*)();
  struct Statement {
    std::string_view keyword;
    Read read;
    bool spansLines;  // ended by ';', not by the line
  };
  static const Statement kStatements[];

  std::string ReadVersion();
  std::string ReadNewSymbols();
  std::string ReadNothing() { return {}; }
  std::string ReadNodes();
  std::string ReadMessage();
  std::string ReadSignal();
  std::string ReadComment();
  std::string ReadAttributeDefault();
  std::string ReadAttribute();
  std::string ReadValues();
  std::string ReadValueTable();
  std::string ReadSignalType();
  std::string SkipStatement();

  std::string End();
  bool AtStatementEnd();
  // Why a quoted text could not be read: it never ends, or it is missing.
  std::string Unquoted(std::string missing);
  std::string ReadValueTexts(std::vector<ValueText>& values);
  std::string ReadAttributeValue(std::optional<double>& number);
  // The message or signal a statement refers to; nullptr with an error, or
  // with none for a message whose BO_ was already warned about.
  Message* MessageFor(uint64_t raw, std::string& error);
  Signal* SignalFor(uint64_t raw, std::string_view name, std::string& error);
  void Warn(uint32_t line, std::string text);
  // For a statement read to its end whose content cannot be used: a warning,
  // and reading goes on with the next statement.
  std::string Note(std::string problem);
  void Recover(size_t statementStart);
  void Finish();

  Database& db_;
  DbcCursor cursor_;
  std::string_view file_;
  LoadResult& result_;
  uint32_t line_ = 0;  // where the statement being read begins
  // The message the SG_ lines that follow belong to; -1 when none, and
  // skipCurrent when its BO_ line was warned about, so that its signals are
  // passed over quietly.
  int64_t current_ = -1;
  bool skipCurrent_ = false;
  // Messages this file defined (index: BO_ line), identifiers whose BO_ was
  // warned about, the file's value tables, its default cycle time and the
  // messages given one of their own.
  std::unordered_map<size_t, uint32_t> defined_;
  std::unordered_set<uint64_t> rejected_;
  std::unordered_map<std::string, std::vector<ValueText>> tables_;
  std::optional<uint32_t> cycleTimeDefault_;
  std::unordered_set<size_t> cycleTimeGiven_;
  std::vector<Warning> warnings_;
};

const Reader::Statement Reader::kStatements[] = {
    {"VERSION", &Reader::ReadVersion, false},
    {"NS_", &Reader::ReadNewSymbols, false},
    {"BS_", &Reader::ReadNothing, false},
    {"BU_", &Reader::ReadNodes, false},
    {"BO_", &Reader::ReadMessage, false},
    {"SG_", &Reader::ReadSignal, false},
    {"CM_", &Reader::ReadComment, true},
    {"BA_DEF_DEF_", &Reader::ReadAttributeDefault, true},
    {"BA_", &Reader::ReadAttribute, true},
    {"VAL_", &Reader::ReadValues, true},
    {"VAL_TABLE_", &Reader::ReadValueTable, true},
    {"SIG_VALTYPE_", &Reader::ReadSignalType, true},
};

void Reader::Run() {
  while (true) {
    cursor_.SkipBlankLines();
    if (cursor_.AtEnd()) break;
    const size_t start = cursor_.Pos();
    line_ = cursor_.Line();
    cursor_.SpanLines(false);
    if (cursor_.Accept(';')) continue;  // a stray end of statement
    const std::string_view word = cursor_.Word();
    if (word != "SG_") {
      current_ = -1;
      skipCurrent_ = false;
    }
    const auto* const statement =
        std::find_if(std::begin(kStatements), std::end(kStatements),
                     [&](const Statement& s) { return s.keyword == word; });
    const bool lineStatement = statement != std::end(kStatements) && !statement->spansLines;
    std::string error;
    if (statement != std::end(kStatements)) {
      cursor_.SpanLines(statement->spansLines);
      error = (this->*statement->read)();
    } else if (IsKeyword(word)) {
      cursor_.SpanLines(true);
      error = SkipStatement();
    } else {
      error = word.empty() ? "cannot read this line" : "unknown statement " + Quoted(word);
    }
    if (!error.empty()) {
      Warn(line_, std::move(error));
      Recover(start);
    } else if (lineStatement && !cursor_.AtLineStart()) {
      cursor_.SkipLine();  // whatever a line statement has after what it needs
    }
  }
  Finish();
  // The file's warnings in the order of its lines.
  std::stable_sort(warnings_.begin(), warnings_.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  for (Warning& w : warnings_) db_.AddWarning(std::move(w));
  result_.warnings = warnings_.size();
}

// After a statement that could not be read: on from the line where reading
// stopped when that line begins a statement of its own (a ';' was missing),
// else from the next line that begins with a keyword.
void Reader::Recover(size_t statementStart) {
  cursor_.ToLineStart();
  if (cursor_.Pos() > statementStart) {
    cursor_.SpanLines(false);
    if (cursor_.Peek() != 0 && IsKeyword(cursor_.WordAtLineStart())) return;
  }
  do {
    cursor_.SkipLine();
    cursor_.SpanLines(false);
    cursor_.Peek();
  } while (!cursor_.AtEnd() && !IsKeyword(cursor_.WordAtLineStart()));
}

std::string Reader::Note(std::string problem) {
  if (!problem.empty()) Warn(line_, std::move(problem));
  return {};
}

void Reader::Warn(uint32_t line, std::string text) {
  warnings_.push_back({std::string(file_), line, std::move(text)});
}

// The end of a ';' statement. A missing ';' is forgiven where the next line
// begins another statement.
std::string Reader::End() {
  if (cursor_.Accept(';') || AtStatementEnd()) return {};
  return "expected ';' after the statement";
}

std::string Reader::Unquoted(std::string missing) {
  return cursor_.Peek() == '"' ? "a quoted text does not end" : missing;
}

bool Reader::AtStatementEnd() {
  const char c = cursor_.Peek();
  return c == ';' || c == 0 || IsKeyword(cursor_.WordAtLineStart());
}

std::string Reader::SkipStatement() {
  std::string text;
  while (!AtStatementEnd()) {
    if (cursor_.Peek() == '"') {
      if (!cursor_.String(text)) return "a quoted text does not end";
    } else if (cursor_.Word().empty()) {
      cursor_.Advance();
    }
  }
  cursor_.Accept(';');
  return {};
}

std::string Reader::ReadVersion() {
  if (!cursor_.String(result_.version)) return Unquoted("VERSION without its quoted text");
  return {};
}

// NS_ : and the new symbols it lists, one word a line; the list ends at the
// first line that holds anything else.
std::string Reader::ReadNewSymbols() {
  cursor_.SkipLine();
  while (!cursor_.AtEnd()) {
    if (!cursor_.AtLineEnd()) {
      cursor_.Word();
      if (!cursor_.AtLineEnd()) {
        cursor_.ToLineStart();
        break;
      }
    }
    cursor_.SkipLine();
  }
  return {};
}

std::string Reader::ReadNodes() {
  cursor_.Accept(':');
  while (!cursor_.AtLineEnd()) {
    const std::string_view node = cursor_.Word();
    if (node.empty()) return "cannot read the node names";
    if (node != kNoNode) db_.AddNode(node);
  }
  return {};
}

std::string Reader::ReadMessage() {
  // Until the line is read in full, its SG_ lines are passed over quietly:
  // one warning for the message is enough.
  skipCurrent_ = true;
  uint64_t raw = 0;
  uint64_t size = 0;
  if (!cursor_.Unsigned(raw)) return "BO_ without a message identifier";
  const std::string_view name = cursor_.Word();
  if (name.empty()) return "BO_ without a message name";
  if (!cursor_.Accept(':')) return "expected ':' after the message name";
  if (!cursor_.Unsigned(size)) return "BO_ without the message's size";
  const std::string_view transmitter = cursor_.Word();
  rejected_.insert(raw);
  if (name == kIndependentSignals) return {};
  const std::optional<Identifier> id = IdentifierOf(raw);
  if (!id) return "message identifier " + std::to_string(raw) + " is no CAN identifier";
  if (size > kLargestMessage) {
    return "message " + std::string(name) + " of " + std::to_string(size) +
           " bytes is larger than any J1939 message (" + std::to_string(kLargestMessage) + ")";
  }
  rejected_.erase(raw);
  skipCurrent_ = false;

  Message m;
  m.id = id->id;
  m.extended = id->extended;
  m.name = name;
  m.size = uint32_t(size);
  if (transmitter != kNoNode) m.transmitter = transmitter;
  const int64_t earlier = db_.IndexOf(m.id, m.extended);
  if (earlier >= 0) {
    const auto here = defined_.find(size_t(earlier));
    if (here != defined_.end()) {
      Warn(line_, "message identifier " + std::to_string(raw) + " was already defined on line " +
                      std::to_string(here->second) + "; this definition replaces it");
    }
    cycleTimeGiven_.erase(size_t(earlier));
  }
  current_ = int64_t(db_.Put(std::move(m)));
  defined_[size_t(current_)] = line_;
  ++result_.messages;
  return {};
}

std::string Reader::ReadSignal() {
  if (current_ < 0) return skipCurrent_ ? std::string() : "SG_ outside a message";
  Message& message = db_.Edit(size_t(current_));
  Signal s;
  s.name = cursor_.Word();
  if (s.name.empty()) return "SG_ without a signal name";
  if (cursor_.Peek() != ':') {
    // M, mN, or mNM (a multiplexed multiplexor of extended multiplexing).
    const std::string_view mux = cursor_.Word();
    if (mux == "M") {
      s.mux = MuxRole::kMultiplexor;
    } else if (mux.size() >= 2 && mux[0] == 'm' && mux[1] >= '0' && mux[1] <= '9') {
      s.mux = MuxRole::kMultiplexed;
      size_t i = 1;
      for (; i < mux.size() && mux[i] >= '0' && mux[i] <= '9'; ++i) {
        if (s.muxValue > (UINT64_MAX - 9) / 10) return "multiplexer value too large";
        s.muxValue = s.muxValue * 10 + uint64_t(mux[i] - '0');
      }
      const std::string_view rest = mux.substr(i);
      if (rest == "M") {
        Warn(line_, "signal " + s.name +
                        ": extended multiplexing is not supported; it is read as selected by " +
                        "the message's multiplexor alone");
      } else if (!rest.empty()) {
        return "cannot read the multiplexer indicator " + Quoted(mux);
      }
    } else {
      return "cannot read the multiplexer indicator " + Quoted(mux);
    }
  }
  uint64_t start = 0;
  uint64_t length = 0;
  if (!cursor_.Accept(':')) return "expected ':' after the signal name";
  if (!cursor_.Unsigned(start) || !cursor_.Accept('|') || !cursor_.Unsigned(length))
    return "cannot read the signal's start bit and length (start|length)";
  if (!cursor_.Accept('@')) return "expected '@' and the byte order";
  if (cursor_.Accept('1')) {
    s.order = ByteOrder::kIntel;
  } else if (cursor_.Accept('0')) {
    s.order = ByteOrder::kMotorola;
  } else {
    return "the byte order is neither @1 (Intel) nor @0 (Motorola)";
  }
  if (cursor_.Accept('-')) {
    s.isSigned = true;
  } else if (!cursor_.Accept('+')) {
    return "expected + (unsigned) or - (signed) after the byte order";
  }
  if (!cursor_.Accept('(') || !cursor_.Number(s.factor) || !cursor_.Accept(',') ||
      !cursor_.Number(s.offset) || !cursor_.Accept(')'))
    return "cannot read the signal's (factor,offset)";
  if (!cursor_.Accept('[') || !cursor_.Number(s.minimum) || !cursor_.Accept('|') ||
      !cursor_.Number(s.maximum) || !cursor_.Accept(']'))
    return "cannot read the signal's [minimum|maximum]";
  if (!cursor_.String(s.unit)) return Unquoted("cannot read the signal's quoted unit");
  while (!cursor_.AtLineEnd()) {
    if (cursor_.Accept(',')) continue;
    const std::string_view receiver = cursor_.Word();
    if (receiver.empty()) break;
    if (receiver != kNoNode) s.receivers.emplace_back(receiver);
  }
  if (start > UINT32_MAX || length > UINT32_MAX) return "start bit or length out of range";
  s.startBit = uint32_t(start);
  s.length = uint32_t(length);

  const auto same = [&](const Signal& o) { return o.name == s.name; };
  if (std::any_of(message.signals.begin(), message.signals.end(), same)) {
    Warn(line_,
         "signal " + s.name + " appears twice in message " + message.name + "; the first is kept");
    return {};
  }
  if (s.mux == MuxRole::kMultiplexor && message.multiplexor >= 0) {
    Warn(line_, "message " + message.name + " has a multiplexor already; " + s.name +
                    " is read as a plain signal");
    s.mux = MuxRole::kNone;
  }
  s.decodable = PlaceSignal(s, message.size);
  if (s.length == 0 || s.length > 64) {
    Warn(line_, "signal " + s.name + " is " + std::to_string(length) +
                    " bits long; only 1 to 64 bits are decoded");
  } else if (!s.decodable) {
    Warn(line_, "signal " + s.name + " reaches byte " + std::to_string(s.bytesNeeded) +
                    ", beyond message " + message.name + "'s " + std::to_string(message.size) +
                    " bytes; it is not decoded");
  }
  if (s.mux == MuxRole::kMultiplexor) message.multiplexor = int32_t(message.signals.size());
  message.signals.push_back(std::move(s));
  return {};
}

Message* Reader::MessageFor(uint64_t raw, std::string& error) {
  if (rejected_.count(raw) != 0) return nullptr;
  const std::optional<Identifier> id = IdentifierOf(raw);
  const int64_t index = id ? db_.IndexOf(id->id, id->extended) : -1;
  if (index < 0) {
    error = "no message has the identifier " + std::to_string(raw);
    return nullptr;
  }
  return &db_.Edit(size_t(index));
}

Signal* Reader::SignalFor(uint64_t raw, std::string_view name, std::string& error) {
  Message* m = MessageFor(raw, error);
  if (m == nullptr) return nullptr;
  for (Signal& s : m->signals) {
    if (s.name == name) return &s;
  }
  error = "message " + m->name + " has no signal " + Quoted(name);
  return nullptr;
}

// CM_ "text"; CM_ BU_ node "text"; CM_ BO_ id "text"; CM_ SG_ id signal
// "text"; CM_ EV_ variable "text". The database keeps messages' and
// signals' comments.
std::string Reader::ReadComment() {
  std::string text;
  std::string error;
  if (cursor_.Peek() == '"') {
    if (!cursor_.String(text)) return "a quoted text does not end";
    return End();
  }
  const std::string_view kind = cursor_.Word();
  uint64_t raw = 0;
  std::string_view name;
  if (kind == "BO_" || kind == "SG_") {
    if (!cursor_.Unsigned(raw)) return "CM_ " + std::string(kind) + " without an identifier";
  }
  if (kind == "SG_" || kind == "BU_" || kind == "EV_") {
    name = cursor_.Word();
    if (name.empty()) return "CM_ " + std::string(kind) + " without a name";
  } else if (kind != "BO_") {
    return "CM_ for " + (kind.empty() ? std::string("nothing") : Quoted(kind));
  }
  if (!cursor_.String(text)) return Unquoted("CM_ without its quoted text");
  if (std::string end = End(); !end.empty()) return end;
  if (kind == "BO_") {
    if (Message* m = MessageFor(raw, error)) m->comment = std::move(text);
  } else if (kind == "SG_") {
    if (Signal* s = SignalFor(raw, name, error)) s->comment = std::move(text);
  }
  return Note(std::move(error));
}

std::string Reader::ReadAttributeValue(std::optional<double>& number) {
  if (cursor_.Peek() == '"') {
    std::string text;
    if (!cursor_.String(text)) return "a quoted text does not end";
    return {};
  }
  double value = 0;
  if (!cursor_.Number(value)) return "cannot read the attribute's value";
  number = value;
  return {};
}

// BA_DEF_DEF_ "name" value; the default cycle time is the one kept.
std::string Reader::ReadAttributeDefault() {
  std::string name;
  std::optional<double> number;
  if (!cursor_.String(name)) return Unquoted("BA_DEF_DEF_ without the attribute's quoted name");
  if (std::string error = ReadAttributeValue(number); !error.empty()) return error;
  if (std::string end = End(); !end.empty()) return end;
  if (name == kCycleTimeAttribute && number && *number >= 0 && *number <= UINT32_MAX)
    cycleTimeDefault_ = uint32_t(*number);
  return {};
}

// BA_ "name" [BU_ node | BO_ id | SG_ id signal | EV_ variable] value; the
// SPN of a signal and the cycle time of a message are kept.
std::string Reader::ReadAttribute() {
  std::string name;
  if (!cursor_.String(name)) return Unquoted("BA_ without the attribute's quoted name");
  std::string_view kind;
  uint64_t raw = 0;
  std::string_view object;
  const char c = cursor_.Peek();
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    kind = cursor_.Word();
    if (kind == "BO_" || kind == "SG_") {
      if (!cursor_.Unsigned(raw)) return "BA_ " + std::string(kind) + " without an identifier";
    }
    if (kind == "SG_" || kind == "BU_" || kind == "EV_") {
      object = cursor_.Word();
      if (object.empty()) return "BA_ " + std::string(kind) + " without a name";
    } else if (kind != "BO_") {
      return "BA_ for " + Quoted(kind);
    }
  }
  std::optional<double> number;
  if (std::string error = ReadAttributeValue(number); !error.empty()) return error;
  if (std::string end = End(); !end.empty()) return end;

  std::string error;
  if (kind == "BO_") {
    Message* m = MessageFor(raw, error);
    if (m != nullptr && name == kCycleTimeAttribute && number) {
      if (!(*number >= 0 && *number <= UINT32_MAX)) return Note("cycle time out of range");
      m->cycleTimeMs = uint32_t(*number);
      cycleTimeGiven_.insert(size_t(m - db_.Messages().data()));
    }
  } else if (kind == "SG_") {
    Signal* s = SignalFor(raw, object, error);
    if (s != nullptr && name == kSpnAttribute && number) {
      if (!(*number >= 0 && *number <= j1939::kMaxSpn && *number == std::floor(*number)))
        return Note("SPN " + std::to_string(*number) + " is not a suspect parameter number");
      s->spn = uint32_t(*number);
    }
  }
  return Note(std::move(error));
}

// Pairs of a raw value and its quoted text, up to the end of the statement.
std::string Reader::ReadValueTexts(std::vector<ValueText>& values) {
  values.clear();
  while (!AtStatementEnd()) {
    ValueText v;
    if (!cursor_.Integer(v.raw)) return "cannot read a value of the value texts";
    if (!cursor_.String(v.text)) return Unquoted("a value without its quoted text");
    values.push_back(std::move(v));
  }
  // Sorted for lookup; of values given twice the last one stands.
  std::stable_sort(values.begin(), values.end(),
                   [](const ValueText& a, const ValueText& b) { return a.raw < b.raw; });
  std::vector<ValueText> unique;
  unique.reserve(values.size());
  for (ValueText& v : values) {
    if (!unique.empty() && unique.back().raw == v.raw) unique.pop_back();
    unique.push_back(std::move(v));
  }
  values = std::move(unique);
  return End();
}

// VAL_ id signal value "text" ... ; or VAL_ id signal table; (environment
// variables' VAL_ lines, without an identifier, are passed over).
std::string Reader::ReadValues() {
  const char c = cursor_.Peek();
  if (c < '0' || c > '9') return SkipStatement();
  uint64_t raw = 0;
  if (!cursor_.Unsigned(raw)) return "VAL_ without a message identifier";
  const std::string_view name = cursor_.Word();
  if (name.empty()) return "VAL_ without a signal name";
  std::vector<ValueText> values;
  const char next = cursor_.Peek();
  if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '_') {
    const std::string table(cursor_.Word());
    const auto it = tables_.find(table);
    if (it == tables_.end()) return "no value table " + Quoted(table);
    if (std::string end = End(); !end.empty()) return end;
    values = it->second;
  } else if (std::string error = ReadValueTexts(values); !error.empty()) {
    return error;
  }
  std::string error;
  if (Signal* s = SignalFor(raw, name, error)) s->values = std::move(values);
  return Note(std::move(error));
}

std::string Reader::ReadValueTable() {
  const std::string_view name = cursor_.Word();
  if (name.empty()) return "VAL_TABLE_ without a name";
  std::vector<ValueText> values;
  if (std::string error = ReadValueTexts(values); !error.empty()) return error;
  tables_[std::string(name)] = std::move(values);
  return {};
}

// SIG_VALTYPE_ id signal : 0 (integer), 1 (IEEE float) or 2 (IEEE double);
std::string Reader::ReadSignalType() {
  uint64_t raw = 0;
  uint64_t type = 0;
  if (!cursor_.Unsigned(raw)) return "SIG_VALTYPE_ without a message identifier";
  const std::string_view name = cursor_.Word();
  if (name.empty()) return "SIG_VALTYPE_ without a signal name";
  cursor_.Accept(':');
  if (!cursor_.Unsigned(type) || type > 2) return "the value type is not 0, 1 or 2";
  if (std::string end = End(); !end.empty()) return end;
  std::string error;
  Signal* s = SignalFor(raw, name, error);
  if (s == nullptr) return Note(std::move(error));
  s->kind = type == 1 ? ValueKind::kFloat : type == 2 ? ValueKind::kDouble : ValueKind::kInteger;
  const Message& m = *MessageFor(raw, error);
  s->decodable = PlaceSignal(*s, m.size) && WidthSuitsKind(*s);
  if (!WidthSuitsKind(*s)) {
    return Note("signal " + s->name + " is " + std::to_string(s->length) + " bits long, not the " +
                (s->kind == ValueKind::kFloat ? "32 of a float" : "64 of a double") +
                "; it is not decoded");
  }
  return {};
}

// What only the whole file can tell: multiplexed signals without a
// multiplexor, and the default cycle time.
void Reader::Finish() {
  for (const auto& [index, line] : defined_) {
    Message& m = db_.Edit(index);
    bool orphans = false;
    for (Signal& s : m.signals) {
      if (s.mux != MuxRole::kMultiplexed) continue;
      if (m.multiplexor < 0 || !m.signals[size_t(m.multiplexor)].decodable) {
        orphans = orphans || s.decodable;
        s.decodable = false;
      }
    }
    if (orphans) {
      Warn(line, "message " + m.name +
                     " has multiplexed signals but no multiplexor that can be read to select " +
                     "them; they are not decoded");
    }
    if (cycleTimeDefault_ && cycleTimeGiven_.count(index) == 0) m.cycleTimeMs = *cycleTimeDefault_;
  }
}

LoadResult LoadBytes(Database& db, std::string text, std::string_view fileName) {
  LoadResult result;
  result.latin1 = MakeUtf8(text);
  result.read = true;
  Reader(db, text, fileName, result).Run();
  db.Reindex();
  return result;
}

}  // namespace

LoadResult LoadDbcText(Database& db, std::string_view bytes, std::string_view fileName) {
  return LoadBytes(db, std::string(bytes), fileName);
}

LoadResult LoadDbcFile(Database& db, const std::filesystem::path& path) {
  LoadResult result;
  const std::string name = path.string();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    result.error = "cannot read " + name + ": it is a folder";
    return result;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int e = errno;
    result.error = "cannot open " + name + ": " +
                   (e != 0 ? std::generic_category().message(e) : std::string("unknown error"));
    return result;
  }
  std::string bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, size_t(in.gcount()));
    if (bytes.size() > kMaxDbcFileBytes) {
      result.error = "cannot read " + name + ": larger than " +
                     std::to_string(kMaxDbcFileBytes >> 20) + " MB, it is no DBC file";
      return result;
    }
  }
  if (in.bad()) {
    result.error = "cannot read " + name + ": read error";
    return result;
  }
  return LoadBytes(db, std::move(bytes), name);
}

std::vector<LoadResult> LoadDbcFiles(Database& db,
                                     const std::vector<std::filesystem::path>& paths) {
  db.Clear();
  std::vector<LoadResult> results;
  results.reserve(paths.size());
  for (const std::filesystem::path& path : paths) results.push_back(LoadDbcFile(db, path));
  return results;
}

}  // namespace dashvell::dbc
