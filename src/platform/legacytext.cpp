#include "platform/legacytext.h"

#include <QHash>
#include <QList>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace orvo {

namespace {

// Converts one buffer; on an invalid sequence the converter is told to skip
// one input unit and what `replacement` gives for that unit is appended instead.
QByteArray convert(const QByteArray &in, const char *to, const char *from, int inUnit,
                   const std::function<QByteArray(const char *unit)> &replacement)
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
            out.append(skip == static_cast<size_t>(inUnit) ? replacement(inPtr) : QByteArray("?"));
            inPtr += skip;
            inLeft -= skip;
        }
    }
    char *outPtr = buf.data();
    size_t outLeft = buf.size();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    iconv_close(cd);
    return out;
}

// What stands for a character the code page lacks: a letter with an accent
// the page does not hold becomes its plain letter ("Ş" "S", "ğ" "g"), as do a
// few letters without a decomposition ("ı", "ł", "đ"); anything else '?'.
QByteArray Ersatz(uint zeichen, const char *codepage)
{
    static const QHash<uint, char> eigene = {{0x0131, 'i'}, {0x0130, 'I'}, {0x0142, 'l'}, {0x0141, 'L'},
                                             {0x0111, 'd'}, {0x0110, 'D'}, {0x0127, 'h'}, {0x0126, 'H'},
                                             {0x0167, 't'}, {0x0166, 'T'}};
    if (const auto e = eigene.constFind(zeichen); e != eigene.constEnd())
        return QByteArray(1, e.value());
    const char32_t c = zeichen;
    const QString zerlegt = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    QString basis;
    for (const QChar ch : zerlegt)
        if (ch.category() != QChar::Mark_NonSpacing)
            basis += ch;
    if (basis.isEmpty() || basis.size() == zerlegt.size())
        return QByteArray("?");
    const QList<uint> ucs4 = basis.toUcs4();
    const QByteArray in(reinterpret_cast<const char *>(ucs4.constData()),
                        static_cast<qsizetype>(ucs4.size() * sizeof(uint)));
    return convert(in, codepage, "UCS-4LE", 4, [](const char *) { return QByteArray("?"); });
}

} // namespace

QString FromCodepage(const QByteArray &bytes, const char *codepage)
{
    const QByteArray utf8 = convert(bytes, "UTF-8", codepage, 1, [](const char *) { return QByteArray("\xEF\xBF\xBD"); });
    return QString::fromUtf8(utf8);
}

QByteArray ToCodepage(const QString &text, const char *codepage)
{
    // UCS-4 input lets an unmappable character be skipped as one unit.
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray in(reinterpret_cast<const char *>(ucs4.constData()),
                  static_cast<qsizetype>(ucs4.size() * sizeof(uint)));
    return convert(in, codepage, "UCS-4LE", 4, [codepage](const char *unit) {
        uint zeichen = 0;
        std::memcpy(&zeichen, unit, sizeof zeichen);
        return Ersatz(zeichen, codepage);
    });
}

} // namespace orvo
