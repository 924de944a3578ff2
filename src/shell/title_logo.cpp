#include "shell/title_logo.h"

#include <array>

namespace tmz {
namespace {

// Placeholder outlines, one stroke each, until the real letters are drawn.
constexpr const char* kT = "r15bl8d19";
constexpr const char* kA = "e6f6h3l6";
constexpr const char* kM = "u17f3e3d17";
constexpr const char* kZ = "r12g12r12";
constexpr const char* kK = "d11u6e6g6f6";
constexpr const char* kE = "r17bl17d13r17";

}  // namespace

std::string titleLogoCommands() {
  const std::array<std::string, 9> glyphs = {
      std::string("bm75,20c2") + kT,
      std::string("bm95,26c3") + kA,
      std::string("bm111,22c4") + kM,
      std::string("ta180bm129,39c5") + kA + "ta0",
      std::string("bm134,27c6") + kZ,
      std::string("bm150,27c9") + kK,
      std::string("ta2bm174,26c137") + kA + "ta0",
      std::string("ta357bm187,27c53") + kZ + "ta0",
      std::string("bm204,26c41") + kE,
  };
  std::string all;
  for (const std::string& g : glyphs) all += g;
  return all;
}

}  // namespace tmz
