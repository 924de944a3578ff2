// SPDX-License-Identifier: GPL-3.0-or-later
// The music text reader: commands to records of tone, rest and pause.
#include <array>
#include <optional>

#include "presentation/music.h"

namespace tmz {
namespace {

// Octave 6, C to B.
constexpr std::array<int, 12> kTopOctave = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
constexpr int kTopOctaveNumber = 6;
constexpr int kMaxLength = 64;
constexpr int kMinTempo = 32;
constexpr int kMaxTempo = 255;
constexpr int kMaxNoteNumber = 84;

// Raised inside the reader and turned into MusicText::illegal.
struct Illegal {};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text: read hands each command letter to command, which pulls its own arguments
// through peek and number. Settings are written straight into the caller's state, so they last
// into the next text, and those made before an error stay.
class Reader {
 public:
  Reader(MusicState& state, std::string_view text) : s_(state), text_(text) {}

  // Blanks are skipped before the end is tested, so trailing blanks don't reach command as a
  // letter.
  std::vector<SoundRecord> read() {
    while (skipBlanks(), !atEnd()) command(upper(text_[pos_++]));
    return std::move(records_);
  }
  std::vector<SoundRecord>& records() { return records_; }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  void skipBlanks() {
    while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // The next character after blanks, upper case, or 0 at the end.
  char peek() {
    skipBlanks();
    return atEnd() ? '\0' : upper(text_[pos_]);
  }

  // Up to four digits, blanks allowed between them; a fifth only as the
  // last character of the text. A ; right after it is swallowed.
  std::optional<int> number() {
    int digits = 0, value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
      // The end is tested before blanks are skipped, so even a blank after a fifth digit is an
      // error. Five digits at most also keep value within an int.
      if (digits == 5 && !atEnd()) throw Illegal{};
    }
    if (digits == 0) return std::nullopt;
    // The last peek has already passed any blanks, so the ; in "L4 ;" is used up as well.
    if (!atEnd() && text_[pos_] == ';') ++pos_;
    return value;
  }
  int required(int low, int high) {
    const std::optional<int> n = number();
    if (!n || *n < low || *n > high) throw Illegal{};
    return *n;
  }
  // Dots after a length: each adds half of what the one before added.
  int dotted(int units) {
    // 200 units with two dots become 200 + 100 + 50 = 350. Halving drops fractions, and once added
    // reaches 0 further dots change nothing.
    int added = units;
    while (peek() == '.') {
      ++pos_;
      added /= 2;
      units += added;
    }
    return units;
  }

  void command(char c) {
    switch (c) {
      // peek leaves the letter in place; mode steps past it after accepting it. At the end of the
      // text it gets NUL, which is illegal.
      case 'M': mode(peek()); break;
      case 'L': s_.length = required(1, kMaxLength); break;
      case 'O': s_.octave = required(0, kTopOctaveNumber); break;
      // At the lowest or highest octave the step does nothing and is no error.
      case '<':
        if (s_.octave > 0) --s_.octave;
        break;
      case '>':
        if (s_.octave < kTopOctaveNumber) ++s_.octave;
        break;
      case 'T': s_.tempo = required(kMinTempo, kMaxTempo); break;
      case 'P': {
        const int n = required(0, kMaxLength);
        if (n == 0) break;
        rest(dotted(lengthUnits(s_.tempo, n)));
        break;
      }
      case 'N': {
        const int n = required(0, kMaxNoteNumber);
        const int units = dotted(lengthUnits(s_.tempo, s_.length));
        if (n == 0) {
          rest(units);
        } else {
          // Note 1 is C of octave 0 and 84 is B of octave 6; 37 gives index 1, octave 3.
          note(noteFrequency((n - 1) % 12 + 1, (n - 1) / 12), units);
        }
        break;
      }
      default:
        if (c >= 'A' && c <= 'G') {
          letterNote(c);
          break;
        }
        throw Illegal{};
    }
  }

  void mode(char c) {
    switch (c) {
      case 'F': s_.foreground = true; break;
      case 'B': s_.foreground = false; break;
      case 'N': s_.articulation = Articulation::Normal; break;
      case 'L': s_.articulation = Articulation::Legato; break;
      case 'S': s_.articulation = Articulation::Staccato; break;
      default: throw Illegal{};
    }
    ++pos_;
  }

  void letterNote(char letter) {
    // C D E F G A B in the octave's index order.
    constexpr std::array<int, 7> kIndex = {10, 12, 1, 3, 5, 6, 8};  // A..G
    int index = kIndex[static_cast<std::size_t>(letter - 'A')];
    const char sign = peek();
    if (sign == '#' || sign == '+') {
      // Refusing these signs also keeps index within 1..12, as noteFrequency needs: B sharp would
      // be 13 and C flat 0.
      if (letter == 'B' || letter == 'E') throw Illegal{};
      ++pos_;
      ++index;
    } else if (sign == '-') {
      if (letter == 'C' || letter == 'F') throw Illegal{};
      ++pos_;
      --index;
    }
    int length = s_.length;
    // A length given here holds for this note alone; the state's default stays.
    if (const std::optional<int> n = number()) {
      if (*n < 1 || *n > kMaxLength) throw Illegal{};
      length = *n;
    }
    note(noteFrequency(index, s_.octave), dotted(lengthUnits(s_.tempo, length)));
  }

  void note(int frequency, int units) {
    const auto d = static_cast<std::uint32_t>(units);
    std::uint32_t tone = d, pause = 0;
    switch (s_.articulation) {
      case Articulation::Normal:
        // 200 units split into 175 of tone and 25 of pause. Both divisions round down, so 5 units
        // give a tone of 4 and no pause.
        tone = 7 * d / 8;
        pause = d / 8;
        break;
      case Articulation::Staccato:
        tone = 3 * d / 4;
        pause = d / 4;
        break;
      case Articulation::Legato: break;
    }
    if (tone == 0) tone = 1;
    const auto divisor = kPitchClock / static_cast<std::uint32_t>(frequency);
    records_.push_back({SoundKind::Tone, unitsToTicks(tone), divisor});
    if (pause > 0) records_.push_back({SoundKind::Pause, unitsToTicks(pause), kSilentDivisor});
  }
  void rest(int units) {
    records_.push_back({SoundKind::Rest, unitsToTicks(static_cast<std::uint32_t>(units)), kSilentDivisor});
  }

  MusicState& s_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<SoundRecord> records_;
};

}  // namespace

int noteFrequency(int index, int octave) {
  const int top = kTopOctave[static_cast<std::size_t>(index - 1)];
  const int shift = kTopOctaveNumber - octave;
  // Returning early avoids a shift by -1 below. A in octave 4 is (7040 + 2) >> 2 = 1760.
  if (shift == 0) return top;
  return (top + (1 << (shift - 1))) >> shift;  // nearest, halves up
}

// T120 L4 gives 200. The shortest, T255 L64, still gives 5.
int lengthUnits(int tempo, int length) { return 96000 / (tempo * length); }

MusicText readMusicText(MusicState& state, std::string_view text) {
  // Declared outside the try so that its records outlive a throw.
  Reader reader(state, text);
  MusicText result;
  try {
    result.records = reader.read();
  } catch (const Illegal&) {
    result.records = std::move(reader.records());
    result.illegal = true;
  }
  return result;
}

}  // namespace tmz
