/*
 * Turns a recorded run into a compact stream of bytes and back. Encode writes a header and then
 * walks the frames, joining neighbours of equal length into one record and breaking the run
 * wherever something else has to stand between two frames. No event stores its frame number: its
 * place in the stream gives it, so Decode counts the frames read so far. What reached the game
 * before a frame precedes that frame's record, while pauses and checkpoints follow it. Both
 * directions therefore have to agree on the order and width of every field.
 */
#include "game/replay/Replay.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char kMagic[4] = {'S', 'R', 'R', 'P'};

// The record tags of the stream (docs/replay.md).
enum Tag : uint8_t {
  kFrames32 = 0x01,  // a run of frames of one length, written as a 32-bit float
  kFrames64 = 0x02,  // the same, a 64-bit float
  kPointerDown = 0x10,
  kPointerMove = 0x11,
  kPointerUp = 0x12,
  kWheel = 0x13,
  kKeyDown = 0x14,
  kKeyUp = 0x15,
  kFocusLost = 0x16,
  kScreen = 0x20,
  kSetting = 0x21,
  kSync = 0x22,
  kCheckpoint = 0x30,
  kPaused = 0x31,
  kResumed = 0x32,
  kEnd = 0xFF,
};

constexpr size_t kMaxSettingName = 64;
constexpr int kMaxScreenSide = 16384;
constexpr double kMaxDelta = 1e6;  // seconds: a frame of a stalled machine, not of a game

// Collects the stream in a string. Take moves that string out, so it is called once, when
// everything has been written.
class Writer {
 public:
  void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) { Bytes(v); }
  void U32(uint32_t v) { Bytes(v); }
  void U64(uint64_t v) { Bytes(v); }
  void F32(float v) {
    uint32_t bits = 0;
    // Copies the bits instead of converting the value, so a number comes back exactly as it was,
    // the sign of a zero included.
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02, and values below 128 take a single byte.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  void Raw(std::string_view text) { _out.append(text); }
  std::string Take() { return std::move(_out); }

 private:
  // Little-endian whatever the machine.
  template <class T>
  void Bytes(T v) {
    for (size_t i = 0; i < sizeof(T); ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::string _out;
};

// Reads the bytes in order; the first thing it cannot read leaves it failed with the reason.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}

  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }
  size_t At() const { return _at; }
  bool AtEnd() const { return _at >= _bytes.size(); }
  void Fail(const std::string& why) {
    // Only the first reason is kept: later reads fail as a consequence of it and would hide the
    // real place.
    if (_error.empty()) _error = why + " at byte " + std::to_string(_at);
  }

  uint8_t U8(const char* what) { return Unsigned<uint8_t>(what); }
  uint16_t U16(const char* what) { return Unsigned<uint16_t>(what); }
  uint32_t U32(const char* what) { return Unsigned<uint32_t>(what); }
  uint64_t U64(const char* what) { return Unsigned<uint64_t>(what); }
  float F32(const char* what) {
    const uint32_t bits = U32(what);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  double F64(const char* what) {
    const uint64_t bits = U64(what);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  uint64_t Varint(const char* what) {
    uint64_t v = 0;
    // Ten groups of seven bits are enough for 64; a tenth byte that still announces another ends
    // the loop and fails the reader.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8(what);
      if (Failed()) return 0;
      v |= uint64_t{b & 0x7Fu} << shift;
      if (!(b & 0x80u)) return v;
    }
    Fail(std::string("corrupt: ") + what + " runs past 10 bytes");
    return 0;
  }
  std::string_view Raw(size_t n, const char* what) {
    if (Failed()) return {};
    // _at never passes the end, so the subtraction cannot wrap, whereas _at + n could for a huge
    // n. The returned view points into the caller's bytes and lives only as long as they do.
    if (_bytes.size() - _at < n) {
      Fail(std::string("truncated: the file ends inside ") + what);
      return {};
    }
    const std::string_view v = _bytes.substr(_at, n);
    _at += n;
    return v;
  }

 private:
  // Little-endian; 0 once the reader has failed.
  template <class T>
  T Unsigned(const char* what) {
    const std::string_view raw = Raw(sizeof(T), what);
    // Raw gives an empty view on failure, so the value is 0 and callers may read several fields
    // before they ask Failed.
    if (raw.size() != sizeof(T)) return 0;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(static_cast<uint8_t>(raw[i])) << (8 * i));
    return v;
  }

  std::string_view _bytes;
  size_t _at = 0;
  std::string _error;
};

// Tells whether a frame length survives the trip through 32 bits: 0.25 does and takes the short
// record, 1.0 / 60 does not and needs the 64-bit one.
bool ExactAsFloat(double v) { return static_cast<double>(static_cast<float>(v)) == v; }

uint8_t InputTag(engine::InputEvent::Kind kind) {
  using Kind = engine::InputEvent::Kind;
  switch (kind) {
    case Kind::PointerDown: return kPointerDown;
    case Kind::PointerMove: return kPointerMove;
    case Kind::PointerUp: return kPointerUp;
    case Kind::Wheel: return kWheel;
    case Kind::KeyDown: return kKeyDown;
    case Kind::KeyUp: return kKeyUp;
    case Kind::FocusLost: return kFocusLost;
  }
  return kFocusLost;
}

}  // namespace

// Expects every event list in ascending order of frame, each entry naming a frame that exists: the
// walk below only moves forward and writes an entry when its own frame comes up. The header's
// fields have to stay in the order Decode reads them.
std::string Replay::Encode() const {
  Writer w;
  w.Raw(std::string_view(kMagic, sizeof kMagic));
  w.U16(formatVersion);
  w.U32(simulationVersion);
  w.U64(contentHash);
  w.U32(static_cast<uint32_t>(level));
  w.U32(runSeed);
  w.U8(static_cast<uint8_t>(end));
  w.U32(FrameCount());
  w.U64(finalHash);

  // One cursor for each list, standing at its first entry not yet written.
  size_t input = 0, screen = 0, setting = 0, sync = 0, checkpoint = 0, pause = 0;
  // Frames of one length run together until something happens before or after one.
  double runDelta = 0.0;
  uint64_t runLength = 0;
  // Writes the pending run of frames, if there is one, and empties it. It has to come before any
  // other record, or that record would be read back as belonging to an earlier frame.
  const auto flush = [&] {
    if (runLength == 0) return;
    if (ExactAsFloat(runDelta)) {
      w.U8(kFrames32);
      w.F32(static_cast<float>(runDelta));
    } else {
      w.U8(kFrames64);
      w.F64(runDelta);
    }
    w.Varint(runLength);
    runLength = 0;
  };
  for (uint32_t f = 0; f < FrameCount(); ++f) {
    const bool before = (screen < screens.size() && screens[screen].frame == f) ||
                        (setting < settings.size() && settings[setting].frame == f) ||
                        (sync < syncs.size() && syncs[sync].frame == f) ||
                        (input < inputs.size() && inputs[input].frame == f);
    // Compares bits, not values, so 0.0 and -0.0 stay apart and nothing is lost by joining. Three
    // frames of 0.25 s with an input before frame 2 become a run of 2, the input and a run of 1.
    if (before || (runLength > 0 && std::memcmp(&runDelta, &deltas[f], sizeof runDelta) != 0)) flush();
    // Within one frame the order is fixed: screen, settings, syncs, then inputs. The inputs keep
    // their own order among themselves.
    for (; screen < screens.size() && screens[screen].frame == f; ++screen) {
      w.U8(kScreen);
      w.Varint(static_cast<uint64_t>(screens[screen].width));
      w.Varint(static_cast<uint64_t>(screens[screen].height));
    }
    for (; setting < settings.size() && settings[setting].frame == f; ++setting) {
      w.U8(kSetting);
      w.U8(static_cast<uint8_t>(settings[setting].name.size()));
      w.Raw(settings[setting].name);
      w.F64(settings[setting].value);
    }
    for (; sync < syncs.size() && syncs[sync].frame == f; ++sync) {
      w.U8(kSync);
      w.Varint(syncs[sync].count);
    }
    for (; input < inputs.size() && inputs[input].frame == f; ++input) {
      const engine::InputEvent& e = inputs[input].event;
      w.U8(InputTag(e.kind));
      switch (e.kind) {
        case engine::InputEvent::Kind::PointerDown:
        case engine::InputEvent::Kind::PointerMove:
        case engine::InputEvent::Kind::PointerUp:
          w.F32(e.position.x);
          w.F32(e.position.y);
          break;
        case engine::InputEvent::Kind::Wheel:
          w.F32(e.wheel);
          break;
        case engine::InputEvent::Kind::KeyDown:
        case engine::InputEvent::Kind::KeyUp:
          w.U8(static_cast<uint8_t>(e.key));
          break;
        case engine::InputEvent::Kind::FocusLost:
          break;
      }
    }
    runDelta = deltas[f];
    ++runLength;
    const bool after = (pause < pauses.size() && pauses[pause].frame == f) ||
                       (checkpoint < checkpoints.size() && checkpoints[checkpoint].frame == f);
    if (!after) continue;
    // The run has to end with this very frame, because the reader ties a pause or a checkpoint to
    // the last frame it has read.
    flush();
    for (; pause < pauses.size() && pauses[pause].frame == f; ++pause) w.U8(pauses[pause].paused ? kPaused : kResumed);
    for (; checkpoint < checkpoints.size() && checkpoints[checkpoint].frame == f; ++checkpoint) {
      w.U8(kCheckpoint);
      w.U64(checkpoints[checkpoint].hash);
    }
  }
  flush();
  w.U8(kEnd);
  return w.Take();
}

// Reads the header, then one record at a time until the end record, and checks every count and
// range before using it. A failure inside a record is left in the reader, which ends the loop; the
// half-filled replay is then dropped and the reader's reason returned.
std::optional<Replay> Replay::Decode(std::string_view bytes, std::string* error) {
  const auto refuse = [&](const std::string& why) -> std::optional<Replay> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() > kMaxFileSize) {
    return refuse("too large for a replay (" + std::to_string(bytes.size()) + " bytes; at most " +
                  std::to_string(kMaxFileSize) + ")");
  }
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return refuse("not a replay file (it does not start with \"SRRP\")");
  }
  Reader r(bytes.substr(sizeof kMagic));
  Replay replay;
  replay.formatVersion = r.U16("the format version");
  // Settled before anything else is read, since a newer format may lay out the rest differently.
  if (!r.Failed() && (replay.formatVersion == 0 || replay.formatVersion > kFormatVersion)) {
    if (replay.formatVersion > kFormatVersion) {
      return refuse("written in replay format " + std::to_string(replay.formatVersion) +
                    ", newer than this build reads (up to " + std::to_string(kFormatVersion) + ")");
    }
    return refuse("corrupt: replay format 0");
  }
  replay.simulationVersion = r.U32("the simulation version");
  replay.contentHash = r.U64("the content hash");
  replay.level = static_cast<int32_t>(r.U32("the level"));
  replay.runSeed = r.U32("the run seed");
  const uint8_t end = r.U8("the end");
  if (!r.Failed() && end > static_cast<uint8_t>(End::Error)) r.Fail("corrupt: unknown end " + std::to_string(end));
  replay.end = static_cast<End>(end);
  const uint32_t frames = r.U32("the frame count");
  replay.finalHash = r.U64("the final hash");
  // Bounds what the frame records below can allocate: 2^22 doubles are 32 MiB, however large the
  // count in a corrupt header.
  if (!r.Failed() && frames > kMaxFrames) {
    r.Fail("corrupt: " + std::to_string(frames) + " frames, more than a replay holds (" + std::to_string(kMaxFrames) + ")");
  }

  // Gives the value back even when it refuses it; the failed reader makes sure that the replay
  // holding it is never returned.
  const auto finite = [&](float v, const char* what) {
    if (!std::isfinite(v)) r.Fail(std::string("corrupt: ") + what + " is not a finite number");
    return v;
  };
  // The frame a pause or checkpoint belongs to is the one just read: after 30 frames that is frame
  // 29. With none read yet there is no such frame, and the 0 is only a filler beside the failure.
  const auto lastFrame = [&](const char* what) -> uint32_t {
    if (replay.deltas.empty()) r.Fail(std::string("corrupt: ") + what + " before the first frame");
    return replay.deltas.empty() ? 0 : replay.FrameCount() - 1;
  };
  bool ended = false;
  while (!r.Failed() && !ended) {
    // The index of the frame still to come, which the events read now precede: after two frames
    // they get frame 2.
    const uint32_t next = replay.FrameCount();
    const uint8_t tag = r.U8("a record");
    if (r.Failed()) {
      r.Fail("truncated: the file ends before its end record");
      break;
    }
    switch (tag) {
      case kFrames32:
      case kFrames64: {
        const double delta = tag == kFrames32 ? static_cast<double>(r.F32("a frame length")) : r.F64("a frame length");
        const uint64_t count = r.Varint("a frame count");
        if (r.Failed()) break;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(delta >= 0.0 && delta <= kMaxDelta)) {
          r.Fail("corrupt: a frame length of " + std::to_string(delta) + " s");
        } else if (count == 0 || count > frames - replay.FrameCount()) {
          r.Fail("corrupt: more frames than the " + std::to_string(frames) + " the header gives");
        } else {
          // The count was checked against the frames still missing before anything is inserted.
          // The total thus never exceeds the header's number, and that subtraction cannot wrap.
          replay.deltas.insert(replay.deltas.end(), count, delta);
        }
        break;
      }
      case kPointerDown:
      case kPointerMove:
      case kPointerUp: {
        Input in;
        in.frame = next;
        in.event.kind = tag == kPointerDown ? engine::InputEvent::Kind::PointerDown
                        : tag == kPointerUp ? engine::InputEvent::Kind::PointerUp
                                            : engine::InputEvent::Kind::PointerMove;
        in.event.position.x = finite(r.F32("a pointer event"), "a pointer's x");
        in.event.position.y = finite(r.F32("a pointer event"), "a pointer's y");
        replay.inputs.push_back(in);
        break;
      }
      case kWheel: {
        Input in;
        in.frame = next;
        in.event.kind = engine::InputEvent::Kind::Wheel;
        in.event.wheel = finite(r.F32("a wheel event"), "a wheel's turn");
        replay.inputs.push_back(in);
        break;
      }
      case kKeyDown:
      case kKeyUp: {
        Input in;
        in.frame = next;
        in.event.kind = tag == kKeyDown ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
        const uint8_t key = r.U8("a key event");
        // The range is checked on the raw byte, before it is turned into a Key.
        if (!r.Failed() && key >= engine::kKeyCount) r.Fail("corrupt: unknown key " + std::to_string(key));
        in.event.key = static_cast<engine::Key>(key);
        replay.inputs.push_back(in);
        break;
      }
      case kFocusLost: {
        Input in;
        in.frame = next;
        in.event.kind = engine::InputEvent::Kind::FocusLost;
        replay.inputs.push_back(in);
        break;
      }
      case kScreen: {
        const uint64_t width = r.Varint("a screen size");
        const uint64_t height = r.Varint("a screen size");
        if (r.Failed()) break;
        // Compared while still 64 bits wide, so a huge value cannot shrink into a plausible one in
        // the cast to int.
        if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
          r.Fail("corrupt: a screen of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
          break;
        }
        replay.screens.push_back({next, static_cast<int>(width), static_cast<int>(height)});
        break;
      }
      case kSetting: {
        const uint8_t length = r.U8("a setting");
        const std::string_view name = r.Raw(length, "a setting's name");
        const double value = r.F64("a setting's value");
        if (r.Failed()) break;
        // A name has 1 to 64 characters, each visible ASCII: spaces, control characters and bytes
        // above 126 are refused.
        bool printable = length > 0 && length <= kMaxSettingName;
        for (char c : name) printable = printable && c > ' ' && c < 127;
        if (!printable) {
          r.Fail("corrupt: a setting's name is not a name");
        } else if (!std::isfinite(value)) {
          r.Fail("corrupt: the setting \"" + std::string(name) + "\" is not a finite number");
        } else {
          replay.settings.push_back({next, std::string(name), value});
        }
        break;
      }
      case kSync: {
        // Format 1 has no syncs, so in such a file this tag is as unknown as one without a case
        // here.
        if (replay.formatVersion < 2) {
          r.Fail("corrupt: unknown record 0x22");
          break;
        }
        const uint64_t count = r.Varint("a sync");
        // The count is stored in 32 bits; a larger one would be cut off by the cast, and a record
        // of zero syncs says nothing.
        if (!r.Failed() && (count == 0 || count > UINT32_MAX)) r.Fail("corrupt: " + std::to_string(count) + " syncs");
        if (!r.Failed()) replay.syncs.push_back({next, static_cast<uint32_t>(count)});
        break;
      }
      case kCheckpoint: {
        const uint32_t frame = lastFrame("a checkpoint");
        const uint64_t hash = r.U64("a checkpoint");
        if (!r.Failed()) replay.checkpoints.push_back({frame, hash});
        break;
      }
      case kPaused:
      case kResumed: {
        const uint32_t frame = lastFrame("a pause");
        if (!r.Failed()) replay.pauses.push_back({frame, tag == kPaused});
        break;
      }
      case kEnd:
        ended = true;
        break;
      default:
        r.Fail("corrupt: unknown record 0x" + std::string(1, "0123456789abcdef"[tag >> 4]) +
               std::string(1, "0123456789abcdef"[tag & 15]));
        break;
    }
  }
  // Can only mean too few frames, as the frame records already refuse to go beyond the header's
  // count.
  if (!r.Failed() && replay.FrameCount() != frames) {
    r.Fail("truncated: " + std::to_string(replay.FrameCount()) + " of the " + std::to_string(frames) +
           " frames the header gives");
  }
  // Frame numbers never fall while reading, so the last entry of each list has the highest. An
  // event after the final run of frames gets the number `frames`, which no frame has. Pauses and
  // checkpoints need no such test, as they name a frame already read.
  const bool lateInput = !replay.inputs.empty() && replay.inputs.back().frame >= frames;
  const bool lateScreen = !replay.screens.empty() && replay.screens.back().frame >= frames;
  const bool lateSetting = !replay.settings.empty() && replay.settings.back().frame >= frames;
  const bool lateSync = !replay.syncs.empty() && replay.syncs.back().frame >= frames;
  if (!r.Failed() && (lateInput || lateScreen || lateSetting || lateSync)) r.Fail("corrupt: an event after the last frame");
  // The end record has to be the last byte, so anything appended to the file makes it unreadable
  // as a replay.
  if (!r.Failed() && !r.AtEnd()) r.Fail("corrupt: bytes after the end record");
  if (r.Failed()) return refuse(r.Error());
  return replay;
}
