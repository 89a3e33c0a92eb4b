#include "platform/legacytext.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace orvo {

namespace {

// Converts one buffer; on an invalid sequence the converter is told to skip
// one input unit and `replacement` is appended instead.
QByteArray convert(const QByteArray &in, const char *to, const char *from,
                   int inUnit, const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    std::vector<char> buf(4096);
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    while (inLeft > 0) {
        char *outPtr = buf.data();
        size_t outLeft = buf.size();
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one unit and go on.
            const size_t skip = std::min<size_t>(static_cast<size_t>(inUnit), inLeft);
            inPtr += skip;
            inLeft -= skip;
            out.append(replacement);
        }
    }
    char *outPtr = buf.data();
    size_t outLeft = buf.size();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    iconv_close(cd);
    return out;
}

} // namespace

QString FromCodepage(const QByteArray &bytes, const char *codepage)
{
    const QByteArray utf8 = convert(bytes, "UTF-8", codepage, 1, QByteArray("\xEF\xBF\xBD"));
    return QString::fromUtf8(utf8);
}

QByteArray ToCodepage(const QString &text, const char *codepage)
{
    // UCS-4 input lets an unmappable character be skipped as one unit.
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray in(reinterpret_cast<const char *>(ucs4.constData()),
                  static_cast<qsizetype>(ucs4.size() * sizeof(uint)));
    return convert(in, codepage, "UCS-4LE", 4, QByteArray("?"));
}

} // namespace orvo
