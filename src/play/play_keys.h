#pragma once
// The key texts play answers to.
#include <string>

namespace tmz::keys {

inline const std::string kUp{'\0', 72};
inline const std::string kRight{'\0', 77};
inline const std::string kDown{'\0', 80};
inline const std::string kLeft{'\0', 75};
inline const std::string kEnter{13};
inline const std::string kEsc{27};
inline const std::string kPlus{'+'};
inline const std::string kMinus{'-'};

}  // namespace tmz::keys
