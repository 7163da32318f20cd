/*
 * Checks SHA-256 on known messages, hashed in one call and in pieces, then on files, and finally
 * the hex conversion. The file tests write into a temporary directory and compare the streamed
 * digest with the in-memory one, which the known vectors have pinned down separately.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Sha256.h"
#include "engine/files/tests/TempDir.h"

namespace vex {
namespace {

struct DigestCase {
    std::string input;
    const char* hex;
};

// FIPS 180-2 examples plus one message longer than a block, so padding across blocks is covered.
const DigestCase kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, KnownVectorsOneShot) {
    for (const DigestCase& c : kVectors) {
        EXPECT_EQ(Sha256Hex(c.input), c.hex) << "input length " << c.input.size();
        const Sha256Digest raw = Sha256Of(c.input);
        EXPECT_EQ(HexEncode(raw.data(), raw.size()), c.hex);
    }
}

// Feeding the message in uneven pieces must give the same digest as one piece: a download is
// hashed as its chunks arrive.
TEST(Sha256, KnownVectorsInPieces) {
    for (const DigestCase& c : kVectors) {
        Sha256 hasher;
        // The step grows 1, 4, 13, 40, 121 and so on, so pieces end at varying offsets within the
        // hash's 64-byte blocks. "abc" is fed as 1 byte and then 2; the empty message is finished
        // without an Update.
        size_t at = 0, step = 1;
        while (at < c.input.size()) {
            const size_t n = std::min(step, c.input.size() - at);
            ASSERT_TRUE(hasher.Update(c.input.data() + at, n));
            at += n;
            step = step * 3 + 1;
        }
        EXPECT_EQ(hasher.FinishHex(), c.hex);
    }
}

TEST(Sha256, FinishOnlyOnce) {
    Sha256 hasher;
    ASSERT_TRUE(hasher.Update("abc"));
    // Index 1 is the "abc" entry, so reordering kVectors breaks this check.
    EXPECT_EQ(hasher.FinishHex(), kVectors[1].hex);
    EXPECT_FALSE(hasher.Update("more"));
    EXPECT_FALSE(hasher.Finish().has_value());
    // FinishHex reports the refusal as an empty string, where Finish returns nothing.
    EXPECT_EQ(hasher.FinishHex(), "");
}

class Sha256FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.Ok()) << tmp_.Error(); }
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    test::TempDir tmp_{"vex-sha"};
    // Refers into tmp_, so tmp_ must stay declared before it.
    const std::filesystem::path& dir_ = tmp_.Path();
};

TEST_F(Sha256FileTest, FileDigestEqualsMemoryDigest) {
    // Sizes around the 64 KiB read block, where a streamed read could drop or repeat bytes.
    for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300001)}) {
        std::string content(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 65536. The second read block
        // therefore starts 25 bytes into the pattern, and hashing the first block twice would
        // change the digest.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + 7) % 251);
        const std::string path = Write(std::to_string(size) + ".bin", content);
        std::string error;
        const auto hex = Sha256FileHex(path, &error);
        ASSERT_TRUE(hex.has_value()) << error;
        EXPECT_EQ(*hex, Sha256Hex(content)) << "size " << size;
    }
}

TEST_F(Sha256FileTest, MissingFileAndDirectoryAreErrors) {
    std::string error;
    EXPECT_FALSE(Sha256FileHex((dir_ / "absent").string(), &error).has_value());
    EXPECT_NE(error.find("absent"), std::string::npos) << error;
    // Cleared so that the last check cannot pass on the message from the absent file.
    error.clear();
    // A directory may fail at opening or at the first read, depending on the platform, so only the
    // presence of a message is checked.
    EXPECT_FALSE(Sha256FileHex(dir_.string(), &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(Hex, EncodeAndDecode) {
    const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(HexEncode(bytes, sizeof bytes), "000fa5ff");
    const auto back = HexDecode("000FA5ff");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<uint8_t>(bytes, bytes + 4));
    EXPECT_FALSE(HexDecode("abc").has_value());
    EXPECT_FALSE(HexDecode("zz").has_value());
    // Empty text decodes to an empty vector, which is distinct from a refusal.
    EXPECT_TRUE(HexDecode("").has_value());
}

}  // namespace
}  // namespace vex
