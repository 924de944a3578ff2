// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/hall_page.h"

#include <cstdio>

#include "hall/html_text.h"
#include "host/machine_time.h"

namespace tmz {
namespace {

// Builds the hall's page, script and style sheet as strings. hallPage frames one section per
// PageTable, made by table, and adds the form whose ids and field names hallScript looks up, so
// the two must change together. Texts from entries pass through htmlEscaped on their way into the
// markup. Times are shown as minutes and seconds padded to two digits: 65.25 seconds become
// "1:05.25".
std::string minutesAndSeconds(std::uint64_t cycles) {
  const double seconds = cyclesToSeconds(cycles);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%05.2f", static_cast<int>(seconds / 60),
                seconds - 60 * static_cast<int>(seconds / 60));
  return text;
}

// Takes the entries in the order given and numbers them from 1, so the caller must pass them
// ranked; equal scores still get different numbers. The heading shows 12 characters of the digest
// and keeps the whole one in its title.
std::string table(const PageTable& t) {
  std::string html = "<section>\n<h2>Level set <code title=\"" + htmlEscaped(t.levels.digest) + "\">" +
                     htmlEscaped(t.levels.digest.substr(0, 12)) + "</code>";
  if (!t.settings.empty()) html += ", " + htmlEscaped(t.settings);
  html += "</h2>\n";
  // This early return has to close the section itself.
  if (t.entries.empty()) return html + "<p>No games yet.</p>\n</section>\n";
  html +=
      "<table>\n<thead><tr><th>#</th><th>Name</th><th>Score</th><th>Lives</th><th>Levels</th><th>Game "
      "time</th><th>Sent</th><th></th></tr></thead>\n<tbody>\n";
  int rank = 0;
  for (const StoredEntry& e : t.entries) {
    html += "<tr><td>" + std::to_string(++rank) + "</td><td class=\"name\">" + htmlEscaped(e.game.name) + "</td><td>" +
            std::to_string(e.game.score) + "</td><td>" + std::to_string(e.game.lives) + "</td><td>" +
            std::to_string(e.game.levelsCompleted) + "</td><td>" + minutesAndSeconds(e.game.gameCycles) + "</td><td>" +
            htmlEscaped(e.submittedAt) + "</td><td><a class=\"watch\" href=\"" + htmlEscaped(watchLink(e.id)) +
            "\">watch</a> <a href=\"/api/games/" + std::to_string(e.id) + "/recording\">recording</a></td></tr>\n";
  }
  return html + "</tbody>\n</table>\n</section>\n";
}

}  // namespace

// The recording's path is a value inside another query string, so it is URL-encoded here; table
// escapes the result once more for the attribute.
std::string watchLink(long long id) {
  return "/tamazkaze.html?replay=" + urlEncoded("/api/games/" + std::to_string(id) + "/recording");
}

std::string hallPage(const std::vector<PageTable>& tables) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>TAMAZKAZE hall of fame</title>\n<link rel=\"stylesheet\" href=\"/hall.css\">\n"
      "<script src=\"/hall.js\" defer></script>\n</head>\n<body>\n<h1>TAMAZKAZE hall of fame</h1>\n"
      "<p>Every result here was replayed by the hall from its recorded keys; the score is the replay's own.</p>\n";
  for (const PageTable& t : tables) html += table(t);
  html +=
      "<section>\n<h2>Send a game</h2>\n"
      "<form id=\"send\" action=\"/api/games\" method=\"post\">\n"
      "<label>Recording <input type=\"file\" name=\"recording\" accept=\".tmzrec,text/plain\" required></label>\n"
      "<label>Name, if the game asked for none <input type=\"text\" name=\"name\" maxlength=\"10\"></label>\n"
      "<button type=\"submit\">Send</button>\n</form>\n<p id=\"sent\" role=\"status\"></p>\n</section>\n"
      "</body>\n</html>\n";
  return html;
}

// Served as a file of its own because the page policy's script-src 'self' blocks inline scripts.
// It cancels the form's normal post, since the service takes the whole request body as the
// recording and the name from the query. Status 201 carries the entry's name and score; other
// answers carry a reason and sometimes a line. The reload waits a second so that the message can
// be read.
std::string hallScript() {
  return R"js(// Sends the chosen recording as the body of POST /api/games and tells
// what the hall made of it.
"use strict";
document.getElementById("send").addEventListener("submit", async (event) => {
  event.preventDefault();
  const form = event.target;
  const status = document.getElementById("sent");
  const file = form.elements.recording.files[0];
  if (!file) return;
  const name = form.elements.name.value;
  const url = "/api/games" + (name ? "?name=" + encodeURIComponent(name) : "");
  status.textContent = "Replaying...";
  try {
    const response = await fetch(url, { method: "POST", body: await file.text(),
                                        headers: { "Content-Type": "text/plain" } });
    const answer = await response.json();
    if (response.status === 201) {
      status.textContent = "Entered: " + answer.name + ", " + answer.score + " points.";
      setTimeout(() => location.reload(), 1000);
    } else {
      status.textContent = "Refused (" + response.status + "): " + answer.reason +
                           (answer.line ? " (line " + answer.line + ")" : "");
    }
  } catch (e) {
    status.textContent = "The hall cannot be reached: " + e;
  }
});
)js";
}

// Also a separate file, as style-src 'self' demands. The name cells use white-space: pre because
// HTML would otherwise fold runs of blanks in a name.
std::string hallStyle() {
  return R"(body { font-family: sans-serif; background: #000; color: #ddd; margin: 2em; }
h1 { color: #5f5; }
table { border-collapse: collapse; margin-bottom: 1em; }
th, td { padding: 0.2em 0.8em; text-align: right; border-bottom: 1px solid #333; }
td.name { text-align: left; font-family: monospace; white-space: pre; }
a { color: #8cf; }
form label { display: block; margin: 0.4em 0; }
)";
}

}  // namespace tmz
