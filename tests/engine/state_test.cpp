// The reading-time formula counts characters, not bytes.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/state.h"

namespace quibbix {
namespace {

TEST(ComputeTimeDelay, AddsTheDelayPerCharacterToTheBase) {
  const struct {
    const char *text;
    int characters;
  } cases[] = {
      {"", 0},
      {"Cats purr", 9},
      {"caf\xC3\xA9", 4},           // é is two bytes
      {"\xE2\x82\xAC 5", 3},        // € is three
      {"\xF0\x9F\x98\x80 grin", 6}, // a letter past the first plane is four
      {"line one\nline two", 17},   // a line end is a character too
  };
  SharedState shared;
  shared.BaseDelay = 3333;
  shared.PerCharDelay = 33;
  for (const auto &c : cases) {
    ComputeTimeDelay(shared, c.text);
    EXPECT_EQ(shared.TimeDelay, 3333 + 33 * c.characters) << c.text;
  }
  // The longest entry at the longest delay a character does not overflow the reading time.
  shared.PerCharDelay = INT16_MAX;
  ComputeTimeDelay(shared, std::string(1'000'000, 'x'));
  EXPECT_EQ(shared.TimeDelay, INT32_MAX);
}

} // namespace
} // namespace quibbix
