// Encoding and decoding of replay files.
#include "replay/format.h"

#include <cstdio>
#include <cstring>

#include "core/orders.h"
#include "core/version.h"

namespace {

// Turns a match's starting state and its inputs into bytes, low byte first (0x1234 goes as 34 12),
// and back. CaptureHeader snapshots the game's globals for EncodeHeader; EncodeRecord then makes
// one record per call, and both restart the buffer they are given, so its bytes must be used
// before the next call. LoadReplay reads a whole file for DecodeReplay, which moves one TReader
// through the header and then record by record. Encoders and decoders must agree on the order and
// width of the fields.
void Put(TReplayBytes& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.Data[out.Size++] = uint8_t(v >> (8 * i));
}

// Names are cut to what a player can type; longer ones are refused on reading.
void PutText(TReplayBytes& out, const std::string& text) {
  // The header's version text passes through here too and is cut to the same length, although
  // DecodeHeader takes up to 255 bytes of it.
  const size_t n = text.size() < PlayerNameLength ? text.size() : PlayerNameLength;
  Put(out, n, 1);
  std::memcpy(out.Data + out.Size, text.data(), n);
  out.Size += int(n);
}

// A cursor over the file's bytes; once a read runs past the end, every read fails.
struct TReader {
  const std::vector<uint8_t>& Bytes;
  size_t At = 0;
  bool Short = false;

  // A failed read gives 0 and leaves the cursor at the end, so callers may read a group of fields
  // and test Short once, before they judge the values.
  uint64_t Get(int bytes) {
    if (At + bytes > Bytes.size()) {
      Short = true;
      At = Bytes.size();
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(Bytes[At + i]) << (8 * i);
    At += bytes;
    return v;
  }
  uint8_t Byte() { return uint8_t(Get(1)); }
  int16_t Short16() { return int16_t(Get(2)); }
  std::string Text(size_t longest, bool& tooLong) {
    const size_t n = Byte();
    tooLong = n > longest;
    // A length that is too long leaves the cursor before the characters, no longer at a field's
    // start: the caller must stop reading there.
    if (Short || tooLong) return "";
    if (At + n > Bytes.size()) {
      Short = true;
      At = Bytes.size();
      return "";
    }
    std::string s(Bytes.begin() + long(At), Bytes.begin() + long(At + n));
    At += n;
    return s;
  }
};

// Reasons start with a verb because LoadReplay puts the file's path in front of them.
bool Refuse(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

bool DecodeHeader(TReader& r, TReplayHeader& h, std::string& reason) {
  char magic[4];
  for (char& c : magic) c = char(r.Byte());
  if (r.Short || std::memcmp(magic, ReplayMagic, 4) != 0) return Refuse(reason, "is not a Kestrune replay");
  const uint16_t version = uint16_t(r.Get(2));
  if (r.Short) return Refuse(reason, "is truncated (it ends inside its header)");
  if (version < ReplayOldestFormat || version > ReplayFormatVersion)
    return Refuse(reason, "is of replay format version " + std::to_string(version) + "; this game reads versions " +
                              std::to_string(ReplayOldestFormat) + " to " + std::to_string(ReplayFormatVersion));
  h.Format = version;
  bool tooLong = false;
  // A length byte cannot exceed 255, so tooLong stays false here and needs no test.
  h.Version = r.Text(255, tooLong);
  h.GameType = r.Byte();
  h.Mode = r.Byte();
  h.LocalSeat = r.Byte();
  h.Seed = uint32_t(r.Get(4));
  h.Phase4 = r.Byte();
  h.Phase30 = r.Byte();
  h.FogColumn = r.Byte();
  h.FogOn = r.Byte();
  h.PausedBy = r.Byte();
  h.AlarmCooldown = r.Short16();
  bool badSeat = false;
  for (TReplaySeat& s : h.Seats) {
    s.Controller = r.Byte();
    s.Team = r.Byte();
    s.ComputerLevel = r.Byte();
    s.Level = r.Byte();
    s.Energy = uint32_t(r.Get(4));
    s.BuildCooldown = r.Short16();
    bool nameTooLong = false;
    s.Name = r.Text(PlayerNameLength, nameTooLong);
    badSeat = badSeat || nameTooLong || s.Controller > ControllerComputer || s.Team > MaxSeat ||
              s.ComputerLevel > LevelHard;
    // After a name that is too long the cursor is out of step; reading on could run past the end
    // and report a truncated file instead of a bad seat.
    if (badSeat) break;
  }
  // Tested before the ranges, since the zeros of failed reads would look like bad values, a local
  // seat of 0 for one.
  if (r.Short) return Refuse(reason, "is truncated (it ends inside its header)");
  if (badSeat) return Refuse(reason, "has a bad header (a seat's controller, team, level or name is out of range)");
  if (h.GameType > GameServer || h.Mode > ModeCoop || h.LocalSeat < 1 || h.LocalSeat > MaxSeat || h.Phase4 > 3 ||
      h.Phase30 > 29 || h.FogColumn > 62 || h.FogOn > 1 || h.PausedBy > MaxSeat)
    return Refuse(reason, "has a bad header (game type, mode, local seat or a counter out of range)");
  return true;
}

// One record; false with the reason when it is cut short or out of range.
bool DecodeRecord(TReader& r, TReplayRecord& rec, std::string& reason) {
  const size_t start = r.At;
  TInput& in = rec.Input;
  in = TInput{};
  in.Tick = uint32_t(r.Get(4));
  in.Seat = r.Byte();
  in.Kind = r.Byte();
  // Kept rather than returned at once, so that a record cut short is reported as truncated and not
  // as out of range.
  bool bad = in.Seat > MaxSeat || in.Tick < FirstTickOf(in.Kind);
  switch (in.Kind) {
    case InputOrder:
      in.Value = r.Byte();
      in.X1 = r.Short16();
      in.Y1 = r.Short16();
      in.X2 = r.Short16();
      in.Y2 = r.Short16();
      bad = bad || in.Value == CmdNone;
      break;
    // These five kinds carry a single byte, which EncodeRecord writes in its default case.
    case InputController:
    case InputTeam:
    case InputLevel:
    case InputPause:
    case InputFog:
      in.Value = r.Byte();
      bad = bad || (in.Kind == InputController && in.Value > ControllerComputer) ||
            (in.Kind == InputTeam && in.Value > MaxSeat) || (in.Kind == InputPause && in.Value > MaxSeat) ||
            (in.Kind == InputFog && in.Value > 1);
      break;
    case InputName: {
      bool tooLong = false;
      rec.Name = r.Text(PlayerNameLength, tooLong);
      bad = bad || tooLong;
      break;
    }
    case InputClock: break;
    case InputEnd: rec.Digest = r.Get(8); break;
    default:
      // The length of an unknown kind is unknown too, so it cannot be skipped. When the reader ran
      // short, the kind may be just the 0 of a failed read, and the truncation test below answers
      // instead.
      if (!r.Short) return Refuse(reason, "has a record of unknown kind " + std::to_string(in.Kind) + At(start));
  }
  if (r.Short) return Refuse(reason, "is truncated (it ends inside a record" + At(start) + ")");
  if (bad) return Refuse(reason, "has a bad record" + At(start) + " (its tick, seat or value is out of range)");
  return true;
}

}  // namespace

void CaptureHeader(TReplayHeader& h) {
  // A match without queues (the playback of a format 1 file) records itself as format 1,
  // so that it plays back the same way again.
  h.Format = ProductionQueues ? ReplayFormatVersion : ReplayOldestFormat;
  h.Version = GameVersion;
  h.GameType = GameType;
  h.Mode = GameMode;
  h.LocalSeat = LocalPlayer;
  h.Seed = MatchSeed;
  h.Phase4 = Phase4;
  h.Phase30 = Phase30;
  h.FogColumn = FogColumn;
  h.FogOn = FogEnabled;
  h.PausedBy = PausedBy;
  h.AlarmCooldown = AlarmCooldown;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    h.Seats[p] = TReplaySeat{P.Controller, P.Team, ComputerLevel[p], P.Level, P.Energy, P.BuildCooldown, P.Name};
  }
}

void EncodeHeader(const TReplayHeader& h, TReplayBytes& out) {
  out.Size = 0;
  for (char c : ReplayMagic) Put(out, uint8_t(c), 1);
  Put(out, h.Format, 2);
  PutText(out, h.Version);
  for (uint8_t v : {h.GameType, h.Mode, h.LocalSeat}) Put(out, v, 1);
  Put(out, h.Seed, 4);
  for (uint8_t v : {h.Phase4, h.Phase30, h.FogColumn, h.FogOn, h.PausedBy}) Put(out, v, 1);
  // Negative values survive the round trip: -2 goes as FE FF, and Short16 makes -2 of it again.
  Put(out, uint16_t(h.AlarmCooldown), 2);
  for (const TReplaySeat& s : h.Seats) {
    for (uint8_t v : {s.Controller, s.Team, s.ComputerLevel, s.Level}) Put(out, v, 1);
    Put(out, s.Energy, 4);
    Put(out, uint16_t(s.BuildCooldown), 2);
    PutText(out, s.Name);
  }
}

// `name` matters for InputName and `digest` for InputEnd; other kinds ignore them. Tick, seat and
// kind take 6 bytes, so a clock record is 6 long, an order 15 and an end record 14. A new kind
// with its own layout needs a case here and in DecodeRecord.
void EncodeRecord(const TInput& in, const std::string& name, uint64_t digest, TReplayBytes& out) {
  out.Size = 0;
  Put(out, in.Tick, 4);
  Put(out, in.Seat, 1);
  Put(out, in.Kind, 1);
  switch (in.Kind) {
    case InputOrder:
      Put(out, in.Value, 1);
      for (int16_t v : {in.X1, in.Y1, in.X2, in.Y2}) Put(out, uint16_t(v), 2);
      break;
    case InputName: PutText(out, name); break;
    case InputEnd: Put(out, digest, 8); break;
    case InputClock: break;
    default: Put(out, in.Value, 1); break;
  }
}

// The results of an earlier load are reset first, so `replay` can be reused. After a false return
// it may be partly filled and must not be played.
bool DecodeReplay(const std::vector<uint8_t>& bytes, TReplay& replay, std::string& reason) {
  TReader r{bytes};
  replay.Records.clear();
  replay.Ended = false;
  replay.EndTick = 0;
  replay.EndDigest = 0;
  if (!DecodeHeader(r, replay.Header, reason)) return false;
  // Starting from 0 holds the first record to the gap rule as well: its tick may be at most
  // ReplayMarkEvery.
  uint32_t lastTick = 0;
  size_t lastTickAt = r.At;  // where the records of lastTick begin
  while (r.At < bytes.size()) {
    if (replay.Ended) return Refuse(reason, "has data after its end record" + At(r.At));
    const size_t start = r.At;
    TReplayRecord rec{};
    if (!DecodeRecord(r, rec, reason)) return false;
    // An end record may lie one tick behind the last input: after inputs of tick 101, an end at
    // 100 passes and one at 99 is refused. The sums are made in 64 bits so that the highest tick
    // does not wrap to 0.
    const TInput& in = rec.Input;
    // The inputs that came after a match's last tick belong to the tick after it.
    if (in.Kind == InputEnd ? uint64_t(in.Tick) + 1 < lastTick : in.Tick < lastTick)
      return Refuse(reason, "has a record out of tick order" + At(start));
    // The recorder marks every second of play, from the start on.
    if (uint64_t(in.Tick) > uint64_t(lastTick) + ReplayMarkEvery)
      return Refuse(reason, "has a gap of " + std::to_string(in.Tick - lastTick) + " ticks before its record" +
                                At(start) + " (the recorder marks every " + std::to_string(ReplayMarkEvery) + ")");
    // With inputs of tick 101 before an end at 100, ContinueAt is the first record of 101; with an
    // end at 101 it is the end record itself. The loop then goes on, so that bytes left over meet
    // the refusal at its top.
    if (in.Kind == InputEnd) {
      replay.Ended = true;
      replay.EndTick = in.Tick;
      replay.EndDigest = rec.Digest;
      // What came after the last tick is handed out again by the tick a continuation plays next.
      replay.ContinueAt = lastTick > in.Tick ? lastTickAt : start;
      continue;
    }
    // Moved when the tick rises and not on a repeat, so it stays at the first of several records
    // of one tick.
    if (in.Tick > lastTick) lastTickAt = start;
    lastTick = in.Tick;
    // Clock marks are dropped only after they have moved lastTick, as they are what keeps quiet
    // stretches within the gap rule.
    if (in.Kind != InputClock) replay.Records.push_back(rec);
  }
  // A recording without an end record is still accepted: it ends at the last tick read, its digest
  // stays 0, and a continuation goes on the end of the file.
  if (!replay.Ended) {
    replay.EndTick = lastTick;
    replay.ContinueAt = bytes.size();
  }
  return true;
}

bool LoadReplay(const std::string& path, TReplay& replay, std::string& reason) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = path + " cannot be opened";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked before the file is closed.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    reason = path + " cannot be read";
    return false;
  }
  if (!DecodeReplay(bytes, replay, reason)) {
    reason = path + " " + reason;
    return false;
  }
  return true;
}
