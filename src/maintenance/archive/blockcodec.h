#pragma once
// The block codecs of the backup archive. Every chunk of a file is at most
// 16384 bytes; a deflated block holds one complete zlib stream of one chunk,
// a legacy block one LZRW1/KH-compressed chunk. Decoders never read or write
// outside their buffers: malformed input is refused with a reason (a German
// sentence, shown to the user after the archive's error text).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace orvo::archive {

// Size of one data chunk and the largest block the archive may hold.
inline constexpr std::size_t kChunkSize = 16384;

// Largest chunk an old LZRW1/KH archive may hold after decompression.
inline constexpr std::size_t kLegacyChunkMax = 32768;

// Decompresses one LZRW1/KH block (flag byte 0x80 stored, 0x40 compressed).
// Appends at most maxOut bytes to out. Returns false and sets error when the
// block is malformed (unknown flag, offset beyond the output, truncated item,
// output larger than maxOut); out is then left unchanged.
bool Lzrw1khDecompress(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out,
                       std::size_t maxOut, std::string *error = nullptr);

// Compresses with LZRW1/KH (used by tests and to build fuzz seeds; the archive
// never writes legacy blocks).
std::vector<std::uint8_t> Lzrw1khCompress(const std::uint8_t *in, std::size_t size);

// Deflates chunks of at most kChunkSize bytes into complete zlib streams,
// reusing one zlib state for a whole run.
class TChunkDeflater {
public:
    explicit TChunkDeflater(int level);
    ~TChunkDeflater();
    TChunkDeflater(const TChunkDeflater &) = delete;
    TChunkDeflater &operator=(const TChunkDeflater &) = delete;

    bool Ok() const { return m_ok; }
    // Deflates one chunk into out (cleared first). Returns 1 when the stream
    // fit into kChunkSize bytes, 0 when the chunk does not shrink (store it),
    // -1 on a zlib error.
    int Deflate(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out);

private:
    z_stream m_stream{};
    bool m_ok = false;
};

// Inflates one block holding a complete zlib stream whose output is at most
// maxOut bytes. Returns false with a reason when the stream is corrupt,
// incomplete, followed by stray bytes, or would produce more than maxOut.
class TChunkInflater {
public:
    TChunkInflater();
    ~TChunkInflater();
    TChunkInflater(const TChunkInflater &) = delete;
    TChunkInflater &operator=(const TChunkInflater &) = delete;

    bool Ok() const { return m_ok; }
    bool Inflate(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out,
                 std::size_t maxOut, std::string *error = nullptr);

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace orvo::archive
