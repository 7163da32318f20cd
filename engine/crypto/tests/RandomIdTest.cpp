#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/crypto/RandomId.h"

namespace vex {
namespace {

bool IsLowerHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

TEST(RandomId, ThirtyTwoLowerCaseHexDigits) {
    for (int i = 0; i < 100; ++i) {
        const std::string id = RandomId();
        ASSERT_EQ(id.size(), 32u) << id;
        EXPECT_TRUE(IsLowerHex(id)) << id;
    }
}

TEST(RandomId, IdsDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) EXPECT_TRUE(seen.insert(RandomId()).second);
}

// Every digit value must turn up in every position over many ids; a generator stuck on a
// value (or a hex encoder dropping a nibble) fails this.
TEST(RandomId, EveryDigitAppearsInEveryPosition) {
    std::vector<std::set<char>> digits(32);
    for (int i = 0; i < 2000; ++i) {
        const std::string id = RandomId();
        for (size_t p = 0; p < id.size(); ++p) digits[p].insert(id[p]);
    }
    for (size_t p = 0; p < digits.size(); ++p) EXPECT_EQ(digits[p].size(), 16u) << "position " << p;
}

TEST(RandomHex, LengthFollowsByteCount) {
    EXPECT_EQ(RandomHex(0), "");
    EXPECT_EQ(RandomHex(1).size(), 2u);
    EXPECT_EQ(RandomHex(32).size(), 64u);
    unsigned char buffer[64] = {};
    ASSERT_TRUE(RandomBytes(buffer, sizeof buffer));
    int zeros = 0;
    for (unsigned char b : buffer) zeros += b == 0;
    EXPECT_LT(zeros, 16);
}

}  // namespace
}  // namespace vex
