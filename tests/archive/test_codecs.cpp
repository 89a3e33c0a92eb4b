// The block codecs: LZRW1/KH of old archives and the zlib blocks.
#include "maintenance/archive/blockcodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace orvo::archive;

namespace {

// Narrows each int to a byte by keeping its low eight bits, so test vectors can be written as hex
// literals; an empty list gives an empty vector.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<std::uint8_t> out;
    for (int b : v)
        out.push_back(std::uint8_t(b));
    return out;
}

// Builds exactly size bytes of text-like data from a fixed word list, with a random byte after
// roughly one word in seven so it compresses well but not perfectly; a given seed always yields
// the same bytes, since std::mt19937 is deterministic.
std::vector<std::uint8_t> TextLike(std::size_t size, unsigned seed)
{
    static const char *words[] = {"Schütze ", "Verein ", "Ringe ", "10,9 ", "Luftgewehr ", "Teiler ",
                                  "Startnr ", "Klasse ", "2026-12-13 ", "Meyer ", "\r\n", "0000 "};
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out;
    while (out.size() < size) {
        // The modulus 12 matches the number of entries in words, so every index is in range.
        const std::string w = words[rng() % 12];
        out.insert(out.end(), w.begin(), w.end());
        if (rng() % 7 == 0)
            out.push_back(std::uint8_t(rng()));
    }
    // The last word usually overshoots, so the vector is cut back to the requested size.
    out.resize(size);
    return out;
}

} // namespace

// Each known block must decode within kLegacyChunkMax to its exact expansion: twelve input bytes
// give 24 letters, seven give 1024 copies of 0x90, and the four-byte block returns its last three
// bytes unchanged.
TEST(Lzrw1kh, DecodesTheKnownVectors)
{
    std::vector<std::uint8_t> out;
    const auto abc = Bytes({0x40, 0x54, 0x00, 0x41, 0x00, 0x14, 0x42, 0x00, 0x14, 0x43, 0x00, 0x14});
    ASSERT_TRUE(Lzrw1khDecompress(abc.data(), abc.size(), out, kLegacyChunkMax));
    EXPECT_EQ(std::string(out.begin(), out.end()), "AAAAAAAABBBBBBBBCCCCCCCC");

    out.clear();
    const auto run = Bytes({0x40, 0x80, 0x00, 0x00, 0x03, 0xF0, 0x90});
    ASSERT_TRUE(Lzrw1khDecompress(run.data(), run.size(), out, kLegacyChunkMax));
    EXPECT_EQ(out, std::vector<std::uint8_t>(1024, 0x90));

    out.clear();
    const auto stored = Bytes({0x80, 'a', 'b', 'c'});
    ASSERT_TRUE(Lzrw1khDecompress(stored.data(), stored.size(), out, kLegacyChunkMax));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
}

TEST(Lzrw1kh, RefusesMalformedBlocks)
{
    struct Case {
        const char *what;
        std::vector<std::uint8_t> block;
        // The output limit for the case; the oversize cases set it below what their block expands
        // to, so only the limit check can reject them.
        std::size_t maxOut;
    };
    const std::vector<Case> cases = {
        {"empty block", {}, kLegacyChunkMax},
        {"unknown flag", Bytes({0x41, 0x00, 0x00, 'x'}), kLegacyChunkMax},
        {"offset beyond the output", Bytes({0x40, 0x80, 0x00, 0x00, 0x14}), kLegacyChunkMax},
        {"offset one past the output", Bytes({0x40, 0x40, 0x00, 'A', 0x00, 0x24}), kLegacyChunkMax},
        {"truncated copy item", Bytes({0x40, 0x40, 0x00, 'A', 0x00}), kLegacyChunkMax},
        {"truncated run item", Bytes({0x40, 0x80, 0x00, 0x00, 0x03, 0xF0}), kLegacyChunkMax},
        {"truncated control word", Bytes({0x40, 0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                                          'M', 'N', 'O', 'P', 0x00}),
         kLegacyChunkMax},
        {"run larger than the chunk", Bytes({0x40, 0x80, 0x00, 0x00, 0x0F, 0xFF, 0x90}), 1000},
        {"copy larger than the chunk", Bytes({0x40, 0x54, 0x00, 0x41, 0x00, 0x14, 0x42, 0x00, 0x14}), 10},
        {"stored larger than the chunk", Bytes({0x80, 1, 2, 3, 4}), 3},
    };
    for (const Case &c : cases) {
        // Prefilled with a sentinel byte: a decoder that appended part of its output before
        // failing would change this vector.
        std::vector<std::uint8_t> out = {0x11};
        std::string error;
        EXPECT_FALSE(Lzrw1khDecompress(c.block.data(), c.block.size(), out, c.maxOut, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out, std::vector<std::uint8_t>{0x11}) << c.what << ": output left unchanged";
    }
}

TEST(Lzrw1kh, CompressorRoundTrips)
{
    std::mt19937 rng(7);
    std::vector<std::uint8_t> random(20000);
    for (auto &b : random)
        b = std::uint8_t(rng());
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {}, Bytes({1}), std::vector<std::uint8_t>(32768, 0), TextLike(32768, 1), random};
    for (const auto &in : inputs) {
        const auto packed = Lzrw1khCompress(in.data(), in.size());
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(Lzrw1khDecompress(packed.data(), packed.size(), out, kLegacyChunkMax)) << in.size();
        EXPECT_EQ(out, in);
        // Bounds the cost of incompressible input to one byte: the 20000 random bytes may pack
        // into at most 20001.
        EXPECT_LE(packed.size(), in.size() + 1);
    }
}

TEST(ZlibBlocks, DeflateStoresWhatDoesNotShrink)
{
    TChunkDeflater deflater(1);
    ASSERT_TRUE(deflater.Ok());
    std::vector<std::uint8_t> packed;
    const auto text = TextLike(kChunkSize, 3);
    // A return of 1 means the chunk shrank and packed holds a deflated block, which must be
    // smaller than the input and inflate back to it.
    ASSERT_EQ(deflater.Deflate(text.data(), text.size(), packed), 1);
    EXPECT_LT(packed.size(), text.size());

    TChunkInflater inflater;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(inflater.Inflate(packed.data(), packed.size(), out, kChunkSize));
    EXPECT_EQ(out, text);

    std::mt19937 rng(9);
    std::vector<std::uint8_t> random(kChunkSize);
    for (auto &b : random)
        b = std::uint8_t(rng());
    // Random bytes do not shrink, so Deflate returns 0, the case the test's name calls stored;
    // packed is reused from above.
    EXPECT_EQ(deflater.Deflate(random.data(), random.size(), packed), 0);
}

TEST(ZlibBlocks, InflateRefusesBrokenStreams)
{
    TChunkDeflater deflater(6);
    std::vector<std::uint8_t> packed;
    const auto big = std::vector<std::uint8_t>(kChunkSize * 2, 'x');
    // A stream of 32 KB, more than a chunk: built by hand, the deflater only
    // takes chunks.
    ASSERT_EQ(deflater.Deflate(big.data(), big.size(), packed), 1);
    std::vector<std::uint8_t> good;
    const auto text = TextLike(5000, 4);
    ASSERT_EQ(deflater.Deflate(text.data(), text.size(), good), 1);

    auto truncated = good;
    truncated.resize(good.size() / 2);
    auto corrupt = good;
    // Flipping a byte in the middle damages the deflate data itself.
    corrupt[good.size() / 2] ^= 0x55;
    corrupt[good.size() - 1] ^= 0x01;   // also breaks the checksum
    auto stray = good;
    // One extra byte after the end of a valid stream must be refused, not ignored.
    stray.push_back(0);
    struct Case {
        const char *what;
        std::vector<std::uint8_t> block;
    };
    // packed inflates to twice kChunkSize, so only the output limit passed to Inflate can refuse
    // it.
    const std::vector<Case> cases = {{"larger than a chunk", packed},
                                     {"truncated", truncated},
                                     {"corrupt", corrupt},
                                     {"stray bytes", stray},
                                     {"not zlib", Bytes({1, 2, 3, 4, 5})},
                                     {"empty", {}}};
    TChunkInflater inflater;
    for (const Case &c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(inflater.Inflate(c.block.data(), c.block.size(), out, kChunkSize, &error)) << c.what;
        // A refused stream must leave no partial output behind.
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The inflater still works after refusals.
    std::vector<std::uint8_t> out;
    // Reusing the same inflater after six refusals shows that a failed stream leaves nothing that
    // breaks the next one.
    ASSERT_TRUE(inflater.Inflate(good.data(), good.size(), out, kChunkSize));
    EXPECT_EQ(out, text);
}
