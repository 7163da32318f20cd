/*
 * Checks the HMAC code against fixed key, message and digest triples, and the text comparison
 * against equal, differing and prefix inputs. The vectors go through HmacSha256Hex, so the hex
 * encoding is covered along with the digest.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/HmacSha256.h"

namespace vex {
namespace {


// Builds a string of consecutive byte values, both ends included: Counting(1, 25) gives 25 bytes,
// 0x01 to 0x19.
std::string Counting(int first, int last) {
    std::string out;
    for (int b = first; b <= last; ++b) out.push_back(static_cast<char>(b));
    return out;
}

struct HmacCase {
    std::string key;
    std::string message;
    const char* hex;
};

TEST(HmacSha256, Rfc4231Vectors) {
    // The last case has an empty key and message, which takes the substitute key pointer in
    // HmacSha256.
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Counting(1, 25), std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        // Keys longer than the block are hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const HmacCase& c : cases) EXPECT_EQ(HmacSha256Hex(c.key, c.message), c.hex) << c.message;
}

TEST(ConstantTimeEquals, ComparesWholeTexts) {
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_TRUE(ConstantTimeEquals("token-1", "token-1"));
    EXPECT_FALSE(ConstantTimeEquals("token-1", "token-2"));
    // A matching prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(ConstantTimeEquals("token", "token-1"));
    EXPECT_FALSE(ConstantTimeEquals("Token-1", "token-1"));
    // The explicit length 3 keeps the bytes after the embedded zero. Built from the bare literals,
    // both strings would end at "a", and the differing last byte in the next check would go
    // unseen.
    EXPECT_TRUE(ConstantTimeEquals(std::string("a\0b", 3), std::string("a\0b", 3)));
    EXPECT_FALSE(ConstantTimeEquals(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
}  // namespace vex
