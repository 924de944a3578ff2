// SPDX-License-Identifier: GPL-3.0-or-later
// Music texts, the player's queue and its foreground wait, seen through the
// speaker changes a host is told about, on virtual machine time.
#include "presentation/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

// One sound as heard: its divisor (kSilentDivisor for silences) and ticks.
struct Heard {
  // The divisor told to the host, and how long it held in player ticks.
  std::uint32_t divisor;
  std::uint64_t ticks;
  bool operator==(const Heard&) const = default;
};
// Lets a failed comparison print the sounds as divisor and ticks instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) { return out << h.divisor << "x" << h.ticks; }

// The sounds from the host's changes, checking each lies on a player tick
// counted from `origin`, up to the final speaker-off.
std::vector<Heard> heard(const FakeHost& host, MachineTime origin) {
  // A sound lasts until the next change, so the final change, the speaker-off, ends the last sound
  // and gives no entry of its own. A silence inside the music has kSilentDivisor; divisor 0 means
  // the speaker is off, which may come only at the end. Music that ran dry and restarted therefore
  // cannot be read with this.
  const std::vector<SpeakerChange>& changes = host.speaker();
  std::vector<Heard> out;
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
    const auto& c = changes[i];
    EXPECT_EQ((c.at - origin) % kPlayerTickCycles, 0u) << "change " << i << " off the player's ticks";
    EXPECT_NE(c.divisor, 0u) << "speaker off before the end";
    out.push_back({c.divisor, (changes[i + 1].at - c.at) / kPlayerTickCycles});
  }
  if (!changes.empty()) {
    EXPECT_EQ(changes.back().divisor, 0u) << "the speaker stays on";
  }
  return out;
}

// Whole-number division, the fraction dropped. `hz` must not be 0, so rests take kSilentDivisor
// instead.
constexpr std::uint32_t divisorOf(int hz) { return kPitchClock / static_cast<std::uint32_t>(hz); }

// A note (Hz, tone ticks, pause ticks) or, with Hz 0, a rest of `tone` ticks.
struct Note {
  int hz;
  std::uint64_t tone, pause;
};

// The sounds the host should be told of, one for each record. A pause followed by a rest stays two
// silences, since the host gets a change at the start of both; a pause of 0 ticks gives none.
std::vector<Heard> expand(const std::vector<Note>& notes) {
  std::vector<Heard> out;
  for (const Note& n : notes) {
    if (n.hz == 0) {
      out.push_back({kSilentDivisor, n.tone});
      continue;
    }
    out.push_back({divisorOf(n.hz), n.tone});
    if (n.pause > 0) out.push_back({kSilentDivisor, n.pause});
  }
  return out;
}

// Every game text from the music state at start: each record, and for the
// foreground ones the player ticks from the call until playMusic returns
// (the first record starts a tick after the call).
TEST(Music, TheGamesTextsGiveTheirRecordsAndReturnPoints) {
  const std::vector<Note> blip16 = {{1568, 64, 9}, {0, 75, 0}, {1568, 64, 9}, {1760, 64, 9}, {1568, 130, 18}};
  struct Case {
    const char* text;
    bool foreground;
    // 0 for background texts, which are just queued. A foreground call returns at the last tick of
    // the sound before the last note: in mfl16gp16gal8g the A starts at tick 1 + 73 + 75 + 73 =
    // 222 and its 64th tick is 285. With a single note nothing comes before it, so the call
    // returns at once.
    std::uint64_t returnTicks;
    std::vector<Note> notes;
  };
  const Case cases[] = {
      {"mbl64>c<", false, 0, {{2093, 15, 1}}},
      {"mbl16gp16gal8g", false, 0, blip16},
      {"mf<<l8gggl16gal8c>>",
       true,
       581,
       {{392, 130, 18}, {392, 130, 18}, {392, 130, 18}, {392, 64, 9}, {440, 64, 9}, {262, 130, 18}}},
      {"mfl4<MNcl16dl8eg#l4aa>",
       true,
       930,
       {{523, 262, 37}, {587, 64, 9}, {659, 130, 18}, {831, 130, 18}, {880, 262, 37}, {880, 262, 37}}},
      {"mfl64<c>", true, 0, {{523, 15, 1}}},
      {"mfl16gp16gal8g", true, 285, blip16},
      {"mfl48cdefedc",
       true,
       141,
       {{1047, 21, 3}, {1175, 21, 3}, {1319, 21, 3}, {1397, 21, 3}, {1319, 21, 3}, {1175, 21, 3}, {1047, 21, 3}}},
      {"mfl16gggl8b>c<", true, 349, {{1568, 64, 9}, {1568, 64, 9}, {1568, 64, 9}, {1976, 130, 18}, {2093, 130, 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestPc f;
    f.host.advance(12345);  // the player's ticks count from its start, not from 0
    const MachineTime start = f.host.now();
    playMusic(*f.pc, c.text);
    EXPECT_EQ(f.host.now() - start, c.returnTicks * kPlayerTickCycles);
    EXPECT_EQ(f.pc->music.foreground, c.foreground);
    // Each text has as many < as >, so the octave is back at 4 for the next one.
    EXPECT_EQ(f.pc->music.octave, 4);
    ASSERT_FALSE(f.host.speaker().empty());
    EXPECT_EQ(f.host.speaker().front().at, start + kPlayerTickCycles);
    EXPECT_EQ(heard(f.host, start), expand(c.notes));
  }
}

TEST(Music, ForegroundTextBehindBackgroundMusicWaitsForItToo) {
  TestPc f;
  playMusic(*f.pc, "mbl16gp16gal8g");
  // The tune is part-way through when the second text arrives, so its remaining notes are what the
  // call waits for.
  f.host.advance(100 * kPlayerTickCycles);
  playMusic(*f.pc, "mfl64<c>");
  // The background tune's last G (tick 295) is the next-to-last counted
  // record; its remaining ticks drop below 2 at its last tick, 129 later.
  EXPECT_EQ(f.host.now(), (295 + 129) * kPlayerTickCycles);
  EXPECT_EQ(heard(f.host, 0).back(), (Heard{kSilentDivisor, 1}));
  // Nine records of the tune, its rest among them, then the C and its pause.
  EXPECT_EQ(heard(f.host, 0).size(), 11u);
}

TEST(Music, CountsFollowMachineTime) {
  TestPc f;
  playMusic(*f.pc, "mbl8cd");  // C 130 + 18, D 130 + 18, from tick 1
  // `counted` is the number of notes still waiting, pauses left out; `remaining` is what the
  // current record has left, its present tick included.
  struct Probe {
    std::uint64_t tick;
    int counted;
    std::uint32_t remaining;
  };
  // At tick 0 nothing is taken yet, so both notes wait. C sounds from tick 1 to 130 and its pause
  // from 131 to 148, while D still counts as waiting. D is taken at 149, and its pause ends with
  // tick 296.
  const Probe probes[] = {{0, 2, 0}, {1, 1, 130}, {130, 1, 1}, {131, 1, 18}, {149, 0, 130}, {296, 0, 1}, {297, 0, 0}};
  for (const Probe& p : probes) {
    const PlayerCounts counts = playerCounts(f.pc->music, p.tick * kPlayerTickCycles);
    EXPECT_EQ(counts.counted, p.counted) << "tick " << p.tick;
    EXPECT_EQ(counts.remaining, p.remaining) << "tick " << p.tick;
  }
  // The end is exclusive: 1 + 148 + 148 = 297 is the first tick without music.
  EXPECT_TRUE(playerRunning(f.pc->music, 296 * kPlayerTickCycles));
  EXPECT_FALSE(playerRunning(f.pc->music, 297 * kPlayerTickCycles));
}

// playMusic itself has to wait here, although the text is a background one, because 50 records do
// not fit into the queue.
TEST(Music, AFullQueueWaitsUntilThePlayerTakesARecord) {
  TestPc f;
  std::string text = "mbl64";
  for (int i = 0; i < 25; ++i) text += "c";  // 50 records of 15 and 1 ticks
  playMusic(*f.pc, text);
  // Record 39 goes in when the first is taken, record 50 when the 12th is.
  EXPECT_EQ(f.host.now(), (1 + 5 * 16 + 15) * kPlayerTickCycles);
  std::size_t waiting = 0;
  // A record that starts right now has just been taken, so it does not count as waiting; 50 - 12
  // records are left.
  for (const ScheduledRecord& r : f.pc->music.schedule) waiting += r.start > f.host.now() ? 1 : 0;
  EXPECT_EQ(waiting, kMusicQueueSize);
  const std::vector<Heard> sounds = heard(f.host, 0);
  ASSERT_EQ(sounds.size(), 50u);
  // Even places are tones and odd ones pauses. Their exact lengths show that the wait for room
  // left no gap in the music.
  for (std::size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(sounds[i].ticks, i % 2 == 0 ? 15u : 1u) << i;
}

TEST(Music, PlayerRestartsOnItsOwnTicksAfterRunningDry) {
  TestPc f;
  playMusic(*f.pc, "mbl64c");  // ends at tick 17
  // The odd 77 cycles put the restart off the first run's ticks, so the check below can tell a new
  // count from a continued one.
  f.host.advance(100 * kPlayerTickCycles + 77);
  const MachineTime restart = f.host.now();
  playMusic(*f.pc, "mbl64d");
  // Tone, pause and speaker-off, twice. The off in the middle and the second origin are why
  // heard() is not used here.
  ASSERT_EQ(f.host.speaker().size(), 6u);
  EXPECT_EQ(f.host.speaker()[2].at, 17 * kPlayerTickCycles);
  EXPECT_EQ(f.host.speaker()[2].divisor, 0u);
  EXPECT_EQ(f.host.speaker()[3].at, restart + kPlayerTickCycles);
}

// The blocks have a machine of their own each, so no music state carries over from one to the
// next.
TEST(Music, PlayToneWaitsInForegroundQueuesAndStops) {
  {
    SCOPED_TRACE("foreground, nothing queued: returns at once while the tone sounds");
    TestPc f;
    playTone(*f.pc, 37, 5);
    EXPECT_EQ(f.host.now(), 0u);
    // A duration of 1 is 33 ticks, so 5 gives 165.
    EXPECT_EQ(heard(f.host, 0), (std::vector<Heard>{{divisorOf(37), 165}}));
  }
  {
    SCOPED_TRACE("background: no wait, the tone follows the queued music");
    TestPc f;
    playMusic(*f.pc, "mbl8cc");
    playTone(*f.pc, 440, 1);
    EXPECT_EQ(f.host.now(), 0u);
    EXPECT_EQ(heard(f.host, 0).back(), (Heard{divisorOf(440), 33}));
  }
  {
    SCOPED_TRACE("foreground behind background music: waits first");
    TestPc f;
    playMusic(*f.pc, "mbl8cccc");
    // The text left the player in background mode, so the flag is set by hand to make playTone
    // wait.
    f.pc->music.foreground = true;
    playTone(*f.pc, 37, 5);
    // The wait comes before the tone is queued: the third C starts at 1 + 2 * 148 = 297 and its
    // last tick is 129 later, with one C still waiting. The tone then becomes the ninth change,
    // after the eight records of the Cs.
    EXPECT_EQ(f.host.now(), (297 + 129) * kPlayerTickCycles);
    EXPECT_EQ(f.host.speaker()[8].at, (1 + 4 * 148) * kPlayerTickCycles);
    EXPECT_EQ(f.host.speaker()[8].divisor, divisorOf(37));
  }
  {
    SCOPED_TRACE("duration 0 stops at once and empties the queue");
    TestPc f;
    playMusic(*f.pc, "mbl4cdef");
    // C and its pause take 262 + 37 ticks from tick 1, so D has just begun at tick 300. The 5
    // cycles show that the stop comes at the moment of the call and not at a player tick.
    f.host.advance(300 * kPlayerTickCycles + 5);
    playTone(*f.pc, 100, 0);
    EXPECT_TRUE(f.pc->music.schedule.empty());
    EXPECT_EQ(f.host.speaker().back().at, f.host.now());
    EXPECT_EQ(f.host.speaker().back().divisor, 0u);
    EXPECT_EQ(f.host.speaker().size(), 4u);  // C, its pause, D, off
  }
  {
    SCOPED_TRACE("frequency 0 is an inaudible tone; long durations count 65535 units");
    TestPc f;
    // Background mode, so that the second tone is queued without a wait.
    f.pc->music.foreground = false;
    playTone(*f.pc, 0, 2);
    playTone(*f.pc, 1000, 65535);
    // The long tone does not scale by 33 ticks: its length stops at 65535 units of one and a half
    // ticks, which is 98302 with the half dropped.
    EXPECT_EQ(heard(f.host, 0), (std::vector<Heard>{{kSilentDivisor, 66}, {divisorOf(1000), 98302}}));
  }
}

TEST(Music, BeepSoundsAfterTheQueuedMusic) {
  TestPc f;
  playMusic(*f.pc, "mbl8c");
  printText(*f.pc, "\a", false);
  EXPECT_EQ(f.host.now(), 0u);
  const std::vector<Heard> sounds = heard(f.host, 0);
  ASSERT_EQ(sounds.size(), 3u);
  // Third, behind the C and its pause, and with no pause record of its own.
  EXPECT_EQ(sounds[2], (Heard{divisorOf(800), 146}));
}

// A unit is one and a half ticks. By default a tone takes seven eighths of its note's units and
// the pause one eighth, both cut to whole units first and to whole ticks after: 200 units give 175
// and 25, hence 262 and 37 ticks. A part that comes to 0 gives no record, as with the pause at
// t255l64.
TEST(Music, ReaderCommandsGiveTheirLengthsAndPitches) {
  struct Case {
    const char* text;
    std::vector<SoundRecord> records;
  };
  // A pause and a rest both carry the silent divisor and differ in kind, which matters because
  // waiting rests are counted and pauses are not.
  const auto tone = [](int hz, std::uint32_t ticks) { return SoundRecord{SoundKind::Tone, ticks, divisorOf(hz)}; };
  const auto pause = [](std::uint32_t ticks) { return SoundRecord{SoundKind::Pause, ticks, kSilentDivisor}; };
  const auto rest = [](std::uint32_t ticks) { return SoundRecord{SoundKind::Rest, ticks, kSilentDivisor}; };
  const Case cases[] = {
      {"a", {tone(1760, 262), pause(37)}},         // quarter note: 200 units
      {"a.", {tone(1760, 393), pause(55)}},        // 300 units
      {"a..", {tone(1760, 459), pause(64)}},       // 350 units
      {"msa", {tone(1760, 225), pause(75)}},       // staccato 150 + 50
      {"mla8", {tone(1760, 150)}},                 // legato: no pause
      {"t255l64c", {tone(1047, 6)}},               // 5 units: 4 + 0
      {"t60l1c", {tone(1047, 2100), pause(300)}},  // 1600 units
      {"d-c#", {tone(1109, 262), pause(37), tone(1109, 262), pause(37)}},
      {"o0c o6b", {tone(65, 262), pause(37), tone(7902, 262), pause(37)}},
      {"o0<c o6>c", {tone(65, 262), pause(37), tone(4186, 262), pause(37)}},
      {"p4 p0 p8.", {rest(300), rest(225)}},
      {"n0 n1 n84", {rest(300), tone(65, 262), pause(37), tone(7902, 262), pause(37)}},
      {" L 1 6; C\tG", {tone(1047, 64), pause(9), tone(1568, 64), pause(9)}},
      {"c00064", {tone(1047, 15), pause(1)}},  // a fifth digit at the very end
  };
  for (const Case& c : cases) {
    // A new state for each text, so that an octave, length or tempo set by one does not reach the
    // next.
    MusicState state;
    const MusicText read = readMusicText(state, c.text);
    EXPECT_FALSE(read.illegal) << c.text;
    EXPECT_EQ(read.records, c.records) << c.text;
  }
}

TEST(Music, MalformedTextsAreIllegalFunctionCalls) {
  // Many of these lie just past a limit: o7 and n85 follow the o6 and n84 that the reader accepts,
  // and l65 and c65 exceed the longest length number, 64. A length of 0 is legal for p but not for
  // l or a note. The sharps and flats listed name no black key.
  const char* const texts[] = {"x",   "mx",  "m",   "l",       "l0",      "l65",    "o",     "o7", "p",
                               "p65", "t",   "t31", "t256",    "c-",      "b#",     "e+",    "f-", "c0",
                               "c65", "n85", "n",   "l12345c", "l123456", "c12345", "mbl8c&"};
  for (const char* text : texts) {
    TestPc f;
    try {
      playMusic(*f.pc, text);
      // Reached only if playMusic returns without throwing.
      ADD_FAILURE() << text << " was accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::IllegalFunctionCall) << text;
      EXPECT_STREQ(errorMessage(e.code), "Illegal function call");
    }
  }
  // 36 is refused where 37 and 0 are accepted, and 65535.6 where 65535 is. A float can tell those
  // two durations apart.
  const struct {
    int frequency;
    float duration;
  } tones[] = {{1, 1}, {36, 1}, {-5, 1}, {100, -1}, {100, 65535.6f}};
  for (const auto& t : tones) {
    TestPc f;
    EXPECT_THROW(playTone(*f.pc, t.frequency, t.duration), RuntimeError) << t.frequency << " " << t.duration;
  }
}

// With the player idle, the notes read before the error are dropped; with music running they are
// queued behind it. Mode changes made before the error hold in the idle case too.
TEST(Music, AnErrorAfterNotesKeepsThemOnlyBehindRunningMusic) {
  TestPc idle;
  EXPECT_THROW(playMusic(*idle.pc, "mbl8cx"), RuntimeError);
  EXPECT_TRUE(idle.host.speaker().empty());
  EXPECT_FALSE(idle.pc->music.foreground);  // what came before the error holds

  TestPc busy;
  playMusic(*busy.pc, "mbl8c");
  // No mb or l8 needed: the mode and the length set by the first text still apply.
  EXPECT_THROW(playMusic(*busy.pc, "dx"), RuntimeError);
  // C, its pause, D, its pause.
  EXPECT_EQ(heard(busy.host, 0).size(), 4u);
}

TEST(Music, TheClockAndTimerEventKeepTheirPaceWhileMusicPlays) {
  TestPc f;
  int handled = 0;
  timerArm(*f.pc, 1, [&handled] { ++handled; });
  timerOn(*f.pc);
  // Taken at time 0, before a timer period has passed, so this poll point runs no handler.
  const float before = timerSeconds(*f.pc);
  playMusic(*f.pc, "mfl1cccc");  // returns during the third note, after about 5.9 s
  const MachineTime now = f.host.now();
  EXPECT_GT(now, 5 * kInputClockHz);
  // Both checks on the handler must come before the next timerSeconds call, which is a poll point
  // and would run it.
  EXPECT_EQ(handled, 0);  // no handler inside the wait
  EXPECT_EQ(f.pc->clock.ticks, now / kClockTickCycles);
  // More than five one-second periods passed during the wait, yet they leave one queued event, so
  // the handler runs once and not five times.
  EXPECT_TRUE(f.pc->timer.queued);
  // The allowance covers the steps in which the clock advances, about 0.055 s apiece.
  EXPECT_NEAR(timerSeconds(*f.pc) - before, cyclesToSeconds(now), 0.06);
  EXPECT_EQ(handled, 1);  // at the poll point of timerSeconds
}

}  // namespace
}  // namespace tmz::test
