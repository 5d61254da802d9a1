/*
 * Tests the base64 decoder on short texts, good and bad, and then on the embedded window icon. The
 * icon test decodes the text and walks the GIF's blocks by hand, so it checks the resource as well
 * as the decoder.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/icon_gif.h"

namespace qm {
namespace {

std::string as_text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Base64, DecodesWithAndWithoutPaddingAndAcrossLines) {
    struct Case {
        const char* encoded;
        const char* decoded;
    } cases[] = {
        {"", ""}, {"TQ==", "M"}, {"TWE=", "Ma"}, {"TWFu", "Man"}, {"TWFu\nTWFu\r\n", "ManMan"}, {"YWJj ZGVm", "abcdef"},
    };
    for (const auto& c : cases) {
        auto out = decode_base64(c.encoded);
        ASSERT_TRUE(out.has_value()) << c.encoded;
        EXPECT_EQ(as_text(*out), c.decoded) << c.encoded;
    }
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // In turn: data after padding, a character outside the alphabet, a lone character with just
    // six bits, and one padding sign too many.
    for (const char* bad : {"TQ=a", "T*==", "T", "TQ==="}) EXPECT_FALSE(decode_base64(bad).has_value()) << bad;
}

// The window icon the program holds: a 391 x 391 GIF89a with a full 256-entry
// global colour table and one transparent colour.
TEST(ProgramIcon, IsTheDescribedGif) {
    auto gif = decode_base64(icon_gif_base64);
    ASSERT_TRUE(gif.has_value());
    const auto& d = *gif;
    // 13 bytes of signature and screen descriptor, then 256 colours of 3 bytes; this also covers
    // the fixed offsets read below.
    ASSERT_GT(d.size(), 13u + 768u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 6), "GIF89a");
    // Sizes are stored low byte first: 0x87 and 0x01 make 0x187, which is 391.
    EXPECT_EQ(d[6] | (d[7] << 8), 391);
    EXPECT_EQ(d[8] | (d[9] << 8), 391);
    EXPECT_TRUE(d[10] & 0x80) << "global colour table";
    EXPECT_EQ(1 << ((d[10] & 7) + 1), 256);
    // Extensions before the single image: a graphic control extension with
    // the transparency flag.
    size_t i = 13 + 768;
    bool transparent = false;
    int images = 0;
    // 0x3B is the trailer that ends a GIF.
    while (i < d.size() && d[i] != 0x3B) {
        if (d[i] == 0x21) {
            // The flags follow the introducer, the label and the block size; bit 0 marks a
            // transparent colour.
            if (d[i + 1] == 0xF9) transparent = transparent || (d[i + 3] & 1);
            i += 2;
            while (d[i]) i += d[i] + 1u;
            // Data comes as length-prefixed sub-blocks; this steps over the zero length that ends
            // them.
            ++i;
        } else if (d[i] == 0x2C) {
            ++images;
            unsigned char flags = d[i + 9];
            // Skips the separator and the nine descriptor bytes, the last of which holds the
            // flags.
            i += 10;
            if (flags & 0x80) i += 3u * (1u << ((flags & 7) + 1));
            ++i;  // LZW minimum code size
            while (d[i]) i += d[i] + 1u;
            ++i;
        } else {
            FAIL() << "unexpected block " << int(d[i]);
        }
    }
    EXPECT_TRUE(transparent);
    EXPECT_EQ(images, 1);
}

}  // namespace
}  // namespace qm
