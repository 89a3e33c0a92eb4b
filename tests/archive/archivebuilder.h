/*
 * Appends archive fields to a byte array in the layout the tests parse: little-endian 32-bit
 * integers, length-prefixed strings, block lists that begin with a four-byte marker, and a zero
 * integer wherever something ends. The calls chain and must be made in archive order, for example
 * Header, then Name and a list for each file, then End. Save writes the collected bytes to a file.
 */
#pragma once
// Builds archive bytes by hand, for archives the component would never write
// (old LZRW1/KH lists, hostile names, broken blocks).
#include "maintenance/archive/blockcodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

#include <zlib.h>

namespace archive_test {

class ArchiveBuilder {
public:
    ArchiveBuilder &Int(qint32 v)
    {
        // Two's complement, least significant byte first: -16384 becomes 00 C0 FF FF.
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            bytes.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    ArchiveBuilder &Raw(const QByteArray &b)
    {
        bytes.append(b);
        return *this;
    }
    ArchiveBuilder &Header(const QByteArray &title, qint32 total, qint32 files)
    {
        // Title length, title bytes, total size, then file count.
        return Int(qint32(title.size())).Raw(title).Int(total).Int(files);
    }
    ArchiveBuilder &Name(const QByteArray &name, qint32 dos = 0x5A2E6000)
    {
        // Name length, name bytes, then the DOS date and time as one integer.
        return Int(qint32(name.size())).Raw(name).Int(dos);
    }
    // A zlib list with one deflated block per 16384 bytes of data.
    ArchiveBuilder &ZlibList(const QByteArray &data)
    {
        Raw(QByteArray("EC2\0", 4));
        // Empty data writes only the marker and the closing zero; 16385 bytes give two blocks,
        // from chunks of 16384 bytes and 1 byte.
        for (qsizetype at = 0; at < data.size(); at += 16384) {
            const QByteArray chunk = data.mid(at, 16384);
            uLongf len = compressBound(uLong(chunk.size()));
            // compressBound sizes the buffer for the worst case, and len then shrinks to the real
            // deflated size.
            QByteArray out(qsizetype(len), 0);
            compress2(reinterpret_cast<Bytef *>(out.data()), &len,
                      reinterpret_cast<const Bytef *>(chunk.constData()), uLong(chunk.size()), 6);
            out.resize(qsizetype(len));
            Int(qint32(out.size())).Raw(out);
        }
        return Int(0);
    }
    // A legacy list of LZRW1/KH chunks of the given size.
    ArchiveBuilder &LegacyList(const QByteArray &data, qsizetype chunkSize = 32768)
    {
        QByteArray body;
        for (qsizetype at = 0; at < data.size(); at += chunkSize) {
            const QByteArray chunk = data.mid(at, chunkSize);
            const auto packed = orvo::archive::Lzrw1khCompress(
                reinterpret_cast<const std::uint8_t *>(chunk.constData()), std::size_t(chunk.size()));
            // Each chunk is framed in its own builder so that the whole body can be measured
            // before its length is written.
            ArchiveBuilder b;
            b.Int(qint32(packed.size())).Raw(QByteArray(reinterpret_cast<const char *>(packed.data()),
                                                        qsizetype(packed.size())));
            body += b.bytes;
        }
        Raw(QByteArray("ECS\0", 4));
        // Unlike the zlib list, the legacy list is preceded by the byte length of all chunk
        // records and has no zero terminator here.
        Int(qint32(body.size()));
        return Raw(body);
    }
    ArchiveBuilder &End() { return Int(0); }

    bool Save(const QString &path) const
    {
        QFile f(path);
        // Returns true only when the file opened and every byte was written.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QByteArray bytes;
};

} // namespace archive_test
