// Fuzz target: the two block decoders of the backup archive.
#include "maintenance/archive/blockcodec.h"

#include <cstdlib>

using namespace orvo::archive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TChunkInflater inflater;
    std::vector<std::uint8_t> out;
    if (Lzrw1khDecompress(data, size, out, kLegacyChunkMax) && out.size() > kLegacyChunkMax)
        std::abort();
    out.clear();
    if (inflater.Inflate(data, size, out, kChunkSize) && out.size() > kChunkSize)
        std::abort();
    // What the compressor makes, the decompressor gives back.
    if (size <= kLegacyChunkMax) {
        const auto packed = Lzrw1khCompress(data, size);
        out.clear();
        if (!Lzrw1khDecompress(packed.data(), packed.size(), out, kLegacyChunkMax) ||
            out != std::vector<std::uint8_t>(data, data + size))
            std::abort();
    }
    return 0;
}
