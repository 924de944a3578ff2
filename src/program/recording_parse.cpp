// SPDX-License-Identifier: GPL-3.0-or-later
// Reading recordings: line by line, every fault told with its line.
#include <array>
#include <cctype>
#include <charconv>
#include <sstream>

#include "host/trim.h"
#include "program/command_line.h"
#include "program/recording_file.h"
#include "shell/entry_points.h"

namespace tmz {
namespace {

// One line being read: its words (a quoted text is one word, quotes and
// all) and where it stands, for messages.
class LineReader {
 public:
  // Splits at white space outside quotes, so high-dat="a b" stays one word although its quote
  // opens in mid-word. The source is kept as a view and must outlive the reader.
  LineReader(std::string_view source, int line, std::string_view text) : source_(source), line_(line) {
    for (std::size_t i = 0; i < text.size();) {
      if (std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) {
        if (text[j] == '"') {
          for (++j; j < text.size() && text[j] != '"'; ++j) {
            // Steps over the character after a backslash, so an escaped quote does not close the
            // text. This can carry j past the end, which is why the test below is >= and not ==.
            if (text[j] == '\\') ++j;
          }
          if (j >= text.size()) fail("a quoted text is not closed");
        }
        ++j;
      }
      words_.emplace_back(text.substr(i, j - i));
      i = j;
    }
  }

  // Every fault found in a line's words ends here, as "source:line: what" in a RecordingError.
  [[noreturn]] void fail(const std::string& what) const {
    std::ostringstream out;
    out << source_ << ":" << line_ << ": " << what;
    throw RecordingError(out.str());
  }

  std::size_t size() const { return words_.size(); }
  // Needs at least one word; parseRecording skips empty lines before it makes a reader.
  const std::string& kind() const { return words_.front(); }
  // Joins the words with single spaces; blanks inside a quoted text stay as they are.
  std::string plain() const {
    std::string text;
    for (const std::string& w : words_) text += (text.empty() ? "" : " ") + w;
    return text;
  }

  // n counts the kind word too, while the message leaves it out: an "entry" line with n = 7 is
  // said to have 6 items.
  void expectWords(std::size_t n) const {
    if (words_.size() != n) {
      fail("a " + kind() + " line has " + std::to_string(n - 1) + " items after \"" + kind() + "\", not " +
           std::to_string(words_.size() - 1));
    }
  }

  std::uint64_t count(std::size_t i, const char* what) const {
    const std::string& w = word(i, what);
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // The number must take up the whole word, so "12x" and "-1" are refused, as is a value too
    // large for 64 bits.
    if (ec != std::errc{} || ptr != w.data() + w.size())
      fail(std::string(what) + " must be a whole number, not \"" + w + "\"");
    return value;
  }

  std::uint8_t byte(std::size_t i, const char* what) const {
    const std::uint64_t value = count(i, what);
    if (value > 255) fail(std::string(what) + " must be 0 to 255, not " + std::to_string(value));
    return static_cast<std::uint8_t>(value);
  }

  // The value of word i, which must be "name=value".
  std::string field(std::size_t i, const std::string& name) const {
    // Searching backwards from position 0 can match only at the start of the word, so this is a
    // prefix test: "level=3" yields "3" for the name "level".
    const std::string& w = word(i, name.c_str());
    if (w.rfind(name + "=", 0) != 0) fail("expected " + name + "=..., found \"" + w + "\"");
    return w.substr(name.size() + 1);
  }

  float decimal(std::size_t i, const std::string& name) const {
    const std::string v = field(i, name);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc{} || ptr != v.data() + v.size()) fail(name + " must be a number, not \"" + v + "\"");
    return value;
  }

  // Capital hex digits are refused, so a digest has a single spelling.
  std::string digest(const std::string& text, const char* what) const {
    const bool hex = text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex) fail(std::string(what) + " must be a SHA-256 digest of 64 hex digits, not \"" + text + "\"");
    return text;
  }

  // Undoes quoted() and optionalFile(): the bare word gives no value, while a pair of quotes with
  // nothing between them gives an empty file.
  std::optional<std::string> file(const std::string& text, const char* what) const {
    if (text == "missing") return std::nullopt;
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
      fail(std::string(what) + " must be a quoted text or \"missing\"");
    }
    std::string bytes;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] != '\\') {
        bytes += text[i];
        continue;
      }
      // Moves i on to the escape's letter, unless only the closing quote is left; the '\0' then
      // falls through to the failure below.
      const char e = i + 2 < text.size() ? text[++i] : '\0';
      if (e == 'r') {
        bytes += '\r';
      } else if (e == 'n') {
        bytes += '\n';
      } else if (e == 'x' && i + 3 < text.size()) {
        // In "\x1a" with its quotes (6 characters) i is now 2, at the x; i + 3 = 5 is the closing
        // quote, so two digits fit. They give 26, and i moves to the last digit for the loop to
        // step past.
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // The end pointer is checked as well, because "1g" would otherwise pass as the single
        // digit 1.
        if (ec != std::errc{} || ptr != text.data() + i + 3) fail(std::string(what) + " has a bad \\x escape");
        bytes += static_cast<char>(value);
        i += 2;
      } else {
        fail(std::string(what) + " has an unknown escape \\" + std::string(1, e));
      }
    }
    return bytes;
  }

  // The checked way to a word: a line that is too short ends in a message naming the lacking item,
  // not in a read past the end.
  const std::string& word(std::size_t i, const char* what) const {
    if (i >= words_.size()) fail("the " + kind() + " line lacks its " + what);
    return words_[i];
  }

  int line() const { return line_; }

 private:
  std::string_view source_;
  int line_;
  std::vector<std::string> words_;
};

// The line has the cycle first, but the struct takes polls, then callsSincePoll, then cycle. The
// middle one stays 0 here; the end line sets it afterwards.
RunPosition readPosition(const LineReader& r) { return {r.count(2, "poll"), 0, r.count(1, "cycle")}; }

// The header lines come in one fixed order, and index, from 0 to 5, says which is due. The name
// table, the cases below and headerText must agree on that order.
void readHeaderLine(const LineReader& r, int index, RecordingHeader& h) {
  static constexpr std::array<const char*, 6> kHeaderLines = {"program",    "host",     "start-time",
                                                              "levels-dat", "high-dat", "settings"};
  if (r.kind() != kHeaderLines[static_cast<std::size_t>(index)]) {
    r.fail(std::string("expected the ") + kHeaderLines[static_cast<std::size_t>(index)] + " line, found \"" + r.kind() +
           "\"");
  }
  switch (index) {
    case 0:
      r.expectWords(2);
      h.program = r.word(1, "version");
      break;
    case 1:
      r.expectWords(2);
      h.host = r.word(1, "host");
      if (h.host != "window" && h.host != "headless" && h.host != "web") {
        r.fail("the host is window, headless or web, not \"" + h.host + "\"");
      }
      break;
    case 2: {
      r.expectWords(2);
      const std::optional<Hundredths> t = parseTimeOfDay(r.word(1, "time"));
      if (!t) r.fail("the start time must be HH:MM:SS.hh, not \"" + r.word(1, "time") + "\"");
      h.startTimeOfDay = *t;
      break;
    }
    case 3:
      r.expectWords(2);
      if (r.word(1, "digest") == "missing") {
        h.levelsDigest.reset();
      } else {
        h.levelsDigest = r.digest(r.word(1, "digest"), "the digest of \"Levels.dat\"");
      }
      break;
    case 4:
      r.expectWords(2);
      h.highScores = r.file(r.word(1, "content"), "the content of \"High.dat\"");
      break;
    // Index 5, the settings line: its kind and three name=value words.
    default:
      r.expectWords(4);
      h.settings.speed = r.decimal(1, "speed");
      h.settings.growth = r.decimal(2, "growth");
      h.settings.colors = r.decimal(3, "colors");
      break;
  }
}

void readKeyLine(const LineReader& r, Recording& rec) {
  if (r.size() != 5 && r.size() != 6) r.fail("a key line is: key CYCLE POLL CHAR SCAN [modifier]");
  RecordedKey k;
  const RunPosition at = readPosition(r);
  k.cycle = at.cycle;
  k.poll = at.polls;
  k.key.charCode = r.byte(3, "the character code");
  k.key.scanCode = r.byte(4, "the scan code");
  if (r.size() == 6) {
    // The word is known to exist here, so the empty name in the second call never reaches a
    // message.
    if (r.word(5, "mark") != "modifier")
      r.fail("a key line ends with \"modifier\" or nothing, not \"" + r.word(5, "") + "\"");
    k.key.modifier = true;
  }
  k.line = r.line();
  // Poll 0 is refused here, since no key can be taken before the first poll is counted.
  if (k.poll == 0) r.fail("polls count from 1");
  if (!rec.keys.empty()) {
    const RecordedKey& last = rec.keys.back();
    // Keys must stand in the order they were taken, and one poll has one cycle. After cycle 500,
    // poll 7, a key at 500 and 7 or at 600 and 8 is accepted; 600 and 7, or 400 and 8, is refused.
    if (k.poll < last.poll || (k.poll == last.poll && k.cycle != last.cycle) || k.cycle < last.cycle) {
      r.fail("the key at cycle " + std::to_string(k.cycle) + ", poll " + std::to_string(k.poll) +
             " comes before the one of line " + std::to_string(last.line));
    }
  }
  rec.keys.push_back(k);
}

// Checks a line by its kind and then keeps its plain text as an event. Key and end lines also fill
// their own parts of the recording; for the other kinds the parsed values are dropped, and the
// calls serve to refuse a malformed line.
void readEventLine(const LineReader& r, Recording& rec) {
  const std::string& kind = r.kind();
  if (kind == "key") {
    readKeyLine(r, rec);
  } else if (kind == "entry") {
    r.expectWords(7);
    readPosition(r);
    bool known = false;
    // Tries the names of the entries numbered 0 up to and including Entry::Exit, so an entry added
    // after Exit would not be recognised.
    for (int e = 0; e <= static_cast<int>(Entry::Exit); ++e) {
      known = known || r.word(3, "entry point") == entryName(static_cast<Entry>(e));
    }
    if (!known) r.fail("no entry point is called \"" + r.word(3, "entry point") + "\"");
    r.decimal(4, "level");
    r.decimal(5, "score");
    r.decimal(6, "lives");
  } else if (kind == "game") {
    r.expectWords(6);
    readPosition(r);
    r.decimal(3, "speed");
    r.decimal(4, "growth");
    r.decimal(5, "colors");
  } else if (kind == "completed") {
    r.expectWords(7);
    readPosition(r);
    r.decimal(3, "level");
    r.decimal(4, "score");
    r.decimal(5, "lives");
    r.digest(r.field(6, "screen"), "the screen");
  } else if (kind == "end") {
    r.expectWords(10);
    rec.end.at = readPosition(r);
    // Replaces the 0 that readPosition put there.
    rec.end.at.callsSincePoll = r.count(3, "call count");
    RecordedResult& res = rec.result;
    res.exit = r.field(4, "exit");
    if (res.exit != "closed" && res.exit.find_first_not_of("0123456789") != std::string::npos) {
      r.fail("the exit is a status or \"closed\", not \"" + res.exit + "\"");
    }
    // "closed" stands for a run the host ended, so this flag follows from the exit word and has no
    // field of its own.
    rec.end.hostExit = res.exit == "closed";
    res.level = r.decimal(5, "level");
    res.score = r.decimal(6, "score");
    res.lives = r.decimal(7, "lives");
    res.screen = r.digest(r.field(8, "screen"), "the screen");
    res.highScores = r.file(r.field(9, "high-dat"), "the content of \"High.dat\"");
    // The last key may share the end's poll and cycle, but may not lie beyond either. Checking the
    // last key is enough, because readKeyLine keeps the keys in order.
    if (!rec.keys.empty() && rec.keys.back().poll > rec.end.at.polls) {
      r.fail("the run ends at poll " + std::to_string(rec.end.at.polls) + ", before the key of line " +
             std::to_string(rec.keys.back().line));
    }
    if (!rec.keys.empty() && rec.keys.back().cycle > rec.end.at.cycle) {
      r.fail("the run ends at cycle " + std::to_string(rec.end.at.cycle) + ", before the key of line " +
             std::to_string(rec.keys.back().line));
    }
    // Bounds the machine time a file can ask for, before the recording is handed on.
    if (!withinLongestRun(rec.end)) {
      r.fail("the run ends at cycle " + std::to_string(rec.end.at.cycle) +
             ", later than a recorded run can last (one day of machine time, cycle " +
             std::to_string(kLongestRecordedRun) + ")");
    }
  } else {
    r.fail("unknown line \"" + kind + "\"");
  }
  // Reached only when the line has passed its checks. Key and end lines are stored too, in the
  // same form plainLine gives, with the line number for messages.
  rec.events.push_back({r.line(), r.plain()});
}

// Only printable text: a recording's bytes are escaped in its quoted texts.
void checkPrintable(std::string_view line, std::string_view source, int lineNumber) {
  for (char c : line) {
    // As unsigned, bytes from 0x80 up count as above 0x7e; with a signed char they would be
    // negative. Tab and CR pass, so files with CR LF line ends can be read.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\r') || b > 0x7e) {
      std::ostringstream out;
      out << source << ":" << lineNumber << ": a byte that is not printable text (" << static_cast<int>(b) << ")";
      throw RecordingError(out.str());
    }
  }
}

// The magic word and the format version this program reads.
void readFirstLine(const LineReader& r) {
  // The magic word is tested before the word count, so some other text file is told as not being a
  // recording. The version is compared as text, so "01" does not pass for 1.
  if (r.kind() != kRecordingMagic) {
    r.fail(std::string("not a TAMAZKAZE recording: it does not begin with \"") + kRecordingMagic + "\"");
  }
  r.expectWords(2);
  if (r.word(1, "version") != std::to_string(kRecordingFormatVersion)) {
    r.fail("a recording of format version " + r.word(1, "version") + ", which this program cannot read (it reads " +
           std::to_string(kRecordingFormatVersion) + ")");
  }
}

}  // namespace

std::string plainLine(std::string_view line) {
  if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  return LineReader("", 0, trim(line)).plain();
}

// Walks the text once as a small state machine: the magic line, six header lines, then events
// until the end line. The first fault throws, so a returned recording is complete and has its end
// line as the last event.
Recording parseRecording(std::string_view text, std::string_view source) {
  Recording rec;
  int lineNumber = 0;
  int headerLines = -1;  // -1 before the first line, then the header lines read
  bool ended = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end is still read: substr(0, npos) takes all that remains, and
    // the text then becomes empty.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment lines count too, so the numbers in messages match the file.
    ++lineNumber;
    // Runs before the comment is cut off, so comments must be printable as well.
    checkPrintable(line, source, lineNumber);
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    const LineReader r(source, lineNumber, line);
    if (headerLines < 0) {
      readFirstLine(r);
      headerLines = 0;
    } else if (headerLines < 6) {
      // Passes the index of the line now due and counts it in the same step; the 6 above must
      // equal the size of the table in readHeaderLine.
      readHeaderLine(r, headerLines++, rec.header);
    } else if (ended) {
      r.fail("nothing may follow the end line");
    } else {
      readEventLine(r, rec);
      ended = r.kind() == "end";
    }
  }
  // Catches an empty file as well as one that stops within the header or the events. The message
  // points to the line after the last one read, where more was expected.
  if (!ended) {
    std::ostringstream out;
    out << source << ":" << lineNumber + 1 << ": "
        << (headerLines < 0 ? std::string("the file is empty, not a TAMAZKAZE recording")
                            : "the recording stops before its end line: it was cut short");
    throw RecordingError(out.str());
  }
  return rec;
}

}  // namespace tmz
