/*
 * Implements the archive's two block codecs: LZRW1/KH decoding and encoding for legacy blocks, and
 * per-chunk zlib deflate and inflate for current ones. An LZRW1/KH block is a flag byte followed
 * by groups of up to 16 items. Each group starts with a big-endian 16-bit control word whose bits,
 * from the top down, mark each item as a copy (set) or a literal byte (clear). A copy item packs a
 * 12-bit offset and a 4-bit length, and an offset of 0 marks a run item instead. TChunkDeflater
 * and TChunkInflater each keep one zlib state and reset it on every call, so every block is an
 * independent, complete zlib stream.
 */
#include "maintenance/archive/blockcodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvo::archive {

namespace {

constexpr std::uint8_t kFlagStored = 0x80;
constexpr std::uint8_t kFlagCompressed = 0x40;

// Stores the reason only when the caller passed an error pointer, and always returns false so
// callers can return it directly.
bool Fail(std::string *error, const char *text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool Lzrw1khDecompress(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out,
                       std::size_t maxOut, std::string *error)
{
    if (size == 0)
        return Fail(error, "Leerer Block.");
    const std::size_t start = out.size();
    // Stored block: the rest is copied as it is. size - 1 cannot underflow because size is at
    // least 1 here.
    if (in[0] == kFlagStored) {
        if (size - 1 > maxOut)
            return Fail(error, "Ungepackter Block größer als erlaubt.");
        out.insert(out.end(), in + 1, in + size);
        return true;
    }
    if (in[0] != kFlagCompressed)
        return Fail(error, "Unbekannte Blockkennung.");

    // Removes everything appended since start, so out is left unchanged on any refusal once
    // decoding has begun.
    auto refuse = [&](const char *text) {
        out.resize(start);
        return Fail(error, text);
    };
    std::size_t pos = 1;
    unsigned control = 0;
    int bits = 0;
    while (pos < size) {
        if (bits == 0) {
            if (size - pos < 2)
                return refuse("Steuerwort abgeschnitten.");
            control = (unsigned(in[pos]) << 8) | in[pos + 1];
            pos += 2;
            bits = 16;
            // A control word at the very end of the block with no items after it ends the block
            // normally.
            if (pos == size)
                break;
        }
        const std::size_t produced = out.size() - start;
        // The top bit belongs to the current item. The shift at the end of the pass brings up the
        // next item's bit, and after 16 items bits reaches 0 and a new word is read.
        if (control & 0x8000u) {
            if (size - pos < 2)
                return refuse("Kopiereintrag abgeschnitten.");
            const unsigned b1 = in[pos];
            const unsigned b2 = in[pos + 1];
            pos += 2;
            // Example: b1 = 0x01 and b2 = 0x25 give offset 16 + 2 = 18 and count 5 + 3 = 8.
            const std::size_t offset = b1 * 16u + (b2 >> 4);
            if (offset == 0) {
                if (size - pos < 2)
                    return refuse("Wiederholungseintrag abgeschnitten.");
                // The count is a 12-bit field plus 16, so 16..4111. A low nibble of 0 and a next
                // byte of 4 give 20 copies of the following byte.
                const std::size_t count = (std::size_t(b2 & 15u) << 8) + in[pos] + 16u;
                const std::uint8_t value = in[pos + 1];
                pos += 2;
                // maxOut - produced cannot underflow, because every append is checked against the
                // remaining room, so produced never exceeds maxOut.
                if (count > maxOut - produced)
                    return refuse("Entpackter Block größer als erlaubt.");
                out.insert(out.end(), count, value);
            } else {
                const std::size_t count = (b2 & 15u) + 3u;
                // The offset is measured only against this block's output, so a copy never reaches
                // bytes that were in out before start.
                if (offset > produced)
                    return refuse("Verweis hinter das Ende der Daten.");
                if (count > maxOut - produced)
                    return refuse("Entpackter Block größer als erlaubt.");
                // Byte by byte: a copy may overlap the bytes it produces.
                std::size_t from = out.size() - offset;
                // With offset 1 and count 5, each step reads the byte just pushed, which yields
                // five copies of the last byte.
                for (std::size_t i = 0; i < count; ++i)
                    out.push_back(out[from + i]);
            }
        } else {
            if (produced >= maxOut)
                return refuse("Entpackter Block größer als erlaubt.");
            out.push_back(in[pos++]);
        }
        control = (control << 1) & 0xFFFFu;
        --bits;
    }
    return true;
}

std::vector<std::uint8_t> Lzrw1khCompress(const std::uint8_t *in, std::size_t size)
{
    std::vector<std::uint8_t> out;
    out.reserve(size + size / 8 + 4);
    out.push_back(kFlagCompressed);
    // Maps a 12-bit hash of three bytes to the last position seen with that hash; -1 means empty.
    std::array<std::int64_t, 4096> table;
    table.fill(-1);
    std::size_t pos = 0;
    std::size_t controlAt = 0;
    unsigned control = 0;
    int bits = 16;
    // Reserves a two-byte control word every 16 items and writes the finished previous word into
    // its slot before starting a new one.
    auto item = [&](bool copy) {
        if (bits == 16) {
            if (controlAt)
                out[controlAt] = std::uint8_t(control >> 8), out[controlAt + 1] = std::uint8_t(control);
            controlAt = out.size();
            out.push_back(0);
            out.push_back(0);
            control = 0;
            bits = 0;
        }
        if (copy)
            control |= 0x8000u >> bits;
        ++bits;
    };
    while (pos < size) {
        // A run of one byte of at least 16 becomes a run item.
        std::size_t run = 1;
        // 4111 is the largest count the run item's 12-bit field plus 16 can hold.
        while (pos + run < size && in[pos + run] == in[pos] && run < 4111)
            ++run;
        if (run >= 16) {
            item(true);
            // Written so the decoder reads offset 0. For a run of 20, c = 4 gives the bytes 00 00
            // 04 followed by the value.
            const std::size_t c = run - 16;
            out.push_back(0);
            out.push_back(std::uint8_t((c >> 8) & 15u));
            out.push_back(std::uint8_t(c & 0xFF));
            out.push_back(in[pos]);
            pos += run;
            continue;
        }
        if (pos + 3 <= size) {
            const unsigned h = ((unsigned(in[pos]) << 8) ^ (unsigned(in[pos + 1]) << 4) ^ in[pos + 2]) & 4095u;
            const std::int64_t cand = table[h];
            // The slot is overwritten with the current position whether or not the candidate
            // matches.
            table[h] = std::int64_t(pos);
            if (cand >= 0) {
                const std::size_t offset = pos - std::size_t(cand);
                // The offset must fit 12 bits, and len stops at 18, the largest 4-bit length plus
                // 3.
                if (offset > 0 && offset < 4096) {
                    std::size_t len = 0;
                    while (len < 18 && pos + len < size && in[std::size_t(cand) + len] == in[pos + len])
                        ++len;
                    if (len >= 3) {
                        item(true);
                        out.push_back(std::uint8_t(offset >> 4));
                        out.push_back(std::uint8_t(((offset & 15u) << 4) | (len - 3)));
                        pos += len;
                        continue;
                    }
                }
            }
        }
        item(false);
        out.push_back(in[pos++]);
    }
    // Flushes the last, possibly partial, control word; unused low bits stay 0.
    if (controlAt)
        out[controlAt] = std::uint8_t(control >> 8), out[controlAt + 1] = std::uint8_t(control);
    // Output that grew is replaced by a stored block, so the result is at most size + 1 bytes.
    if (out.size() > size) {
        out.assign(1, kFlagStored);
        out.insert(out.end(), in, in + size);
    }
    return out;
}

TChunkDeflater::TChunkDeflater(int level)
{
    // The destructor calls deflateEnd only when this init succeeded.
    m_ok = deflateInit(&m_stream, level) == Z_OK;
}

TChunkDeflater::~TChunkDeflater()
{
    if (m_ok)
        deflateEnd(&m_stream);
}

int TChunkDeflater::Deflate(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out)
{
    if (!m_ok)
        return -1;
    // Resetting per chunk makes each block a stream that decodes on its own.
    if (deflateReset(&m_stream) != Z_OK)
        return -1;
    // The output is capped at kChunkSize. A stream that would need more fails to finish, and the
    // method reports it as a chunk that does not shrink.
    out.resize(kChunkSize);
    m_stream.next_in = const_cast<Bytef *>(in);
    m_stream.avail_in = uInt(size);
    m_stream.next_out = out.data();
    m_stream.avail_out = uInt(out.size());
    const int rc = deflate(&m_stream, Z_FINISH);
    if (rc == Z_STREAM_END) {
        // Trims the buffer to the bytes zlib actually produced.
        out.resize(out.size() - m_stream.avail_out);
        return 1;
    }
    out.clear();
    // Z_OK or Z_BUF_ERROR with a full buffer: the chunk does not shrink.
    if (rc == Z_OK || rc == Z_BUF_ERROR)
        return 0;
    return -1;
}

TChunkInflater::TChunkInflater()
{
    m_ok = inflateInit(&m_stream) == Z_OK;
}

TChunkInflater::~TChunkInflater()
{
    if (m_ok)
        inflateEnd(&m_stream);
}

bool TChunkInflater::Inflate(const std::uint8_t *in, std::size_t size, std::vector<std::uint8_t> &out,
                             std::size_t maxOut, std::string *error)
{
    if (!m_ok)
        return Fail(error, "zlib kann nicht eingerichtet werden.");
    if (inflateReset(&m_stream) != Z_OK)
        return Fail(error, "zlib kann nicht zurückgesetzt werden.");
    const std::size_t start = out.size();
    // One byte more than allowed tells an oversized stream from a full one.
    out.resize(start + maxOut + 1);
    m_stream.next_in = const_cast<Bytef *>(in);
    m_stream.avail_in = uInt(size);
    m_stream.next_out = out.data() + start;
    m_stream.avail_out = uInt(maxOut + 1);
    const int rc = inflate(&m_stream, Z_FINISH);
    const std::size_t produced = maxOut + 1 - m_stream.avail_out;
    if (rc != Z_STREAM_END) {
        out.resize(start);
        if (produced > maxOut)
            return Fail(error, "Entpackter Block größer als erlaubt.");
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
            return Fail(error, "Die gepackten Daten sind beschädigt.");
        return Fail(error, "Die gepackten Daten sind unvollständig.");
    }
    if (produced > maxOut) {
        out.resize(start);
        return Fail(error, "Entpackter Block größer als erlaubt.");
    }
    // Input left after the stream's end means the block is not exactly one stream.
    if (m_stream.avail_in != 0) {
        out.resize(start);
        return Fail(error, "Überzählige Bytes hinter den gepackten Daten.");
    }
    out.resize(start + produced);
    return true;
}

} // namespace orvo::archive
