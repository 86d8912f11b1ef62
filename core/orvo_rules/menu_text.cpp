#include "orvo_rules/menu_text.h"

namespace {

constexpr std::uint32_t kMenuOptionBits = 0x0F;  // CMF_DEFAULTONLY, CMF_VERBSONLY, CMF_EXPLORE, CMF_NOVERBS
constexpr std::uint32_t kVerbsOnly = 0x2;        // CMF_VERBSONLY
constexpr std::uint32_t kExplore = 0x4;          // CMF_EXPLORE

}  // namespace

const char* MenuText(std::uint32_t flags) {
  if ((flags & kMenuOptionBits) == 0) return "かむびすた起動";
  if (flags & kVerbsOnly) return "Shortcut Item ATL";
  if (flags & kExplore) return "かむびすた 起動";
  return nullptr;
}

const char* HelpText(std::uint64_t commandOffset) {
  return commandOffset == 0 ? "Your Help String Here" : "";
}
