// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the script language: any text is either a list of actions that
// ends in End, in time order, no more actions than the text has bytes, or
// a ScriptError that names the source and a line of the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<tmz::ScriptAction> actions = tmz::parseScript(text, "fuzz");
    if (actions.empty() || actions.back().kind != tmz::ScriptAction::Kind::End) std::abort();
    if (actions.size() > size + 1) std::abort();
    for (std::size_t i = 0; i + 1 < actions.size(); ++i) {
      const tmz::ScriptAction& a = actions[i];
      if (a.kind == tmz::ScriptAction::Kind::End || a.time > actions[i + 1].time) std::abort();
      const bool picture = a.kind == tmz::ScriptAction::Kind::Shot || a.kind == tmz::ScriptAction::Kind::Screen;
      if (picture == a.file.empty()) std::abort();
    }
  } catch (const tmz::ScriptError& e) {
    const std::string message = e.what();
    if (!message.starts_with("fuzz:")) std::abort();
    const auto line = std::strtoul(message.c_str() + 5, nullptr, 10);
    const auto lines = static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (line < 1 || line > lines) std::abort();
  }
  return 0;
}
