/*
 * Reads a four-part version stamp from an ELF file of either word width and byte order. The stamp
 * lives in a note whose owner is "Orvo" and whose type is kNotizTyp. Every note section found
 * through the section headers is searched first. Then every note segment found through the program
 * headers is searched, which covers files without section headers. TElfLeser bounds every read by
 * the file size, so a short or damaged file yields no version instead of a bad read. The text form
 * joins the four numbers with dots.
 */
#include "shared/dateiversion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

namespace orvo {

namespace {

constexpr uint32_t kNotizTyp = 0x4f56;
// These are the standard ELF type values for a note section and a note segment.
constexpr uint32_t kSHT_NOTE = 7;
constexpr uint32_t kPT_NOTE = 4;

// Reads whole numbers of an ELF file of either width and byte order, with
// every offset checked against the file.
class TElfLeser {
public:
    explicit TElfLeser(QFile &datei) : m_datei(datei) {}

    bool Lesen(qint64 pos, void *ziel, qint64 laenge)
    {
        // A read reaching past the end of the file fails instead of returning fewer bytes.
        if (pos < 0 || laenge < 0 || pos + laenge > m_datei.size() || !m_datei.seek(pos))
            return false;
        return m_datei.read(static_cast<char *>(ziel), laenge) == laenge;
    }

    std::optional<uint64_t> Zahl(qint64 pos, int bytes)
    {
        // Up to 8 bytes are read. With bytes 34 12 and bytes=2, little-endian gives 0x1234, while
        // big-endian (stelle = 1, then 0) gives 0x3412.
        unsigned char b[8] = {};
        if (!Lesen(pos, b, bytes))
            return std::nullopt;
        uint64_t wert = 0;
        for (int i = 0; i < bytes; ++i) {
            const int stelle = m_kleinEndig ? i : bytes - 1 - i;
            wert |= static_cast<uint64_t>(b[stelle]) << (8 * i);
        }
        return wert;
    }

    // Little-endian until DateiVersion has read the file's data-encoding byte.
    bool m_kleinEndig = true;

private:
    QFile &m_datei;
};

// Walks the notes of one note area for the stamp.
std::optional<std::array<uint16_t, 4>> NotizenDurchsuchen(TElfLeser &leser, uint64_t start, uint64_t groesse)
{
    uint64_t pos = start;
    const uint64_t ende = start + groesse;
    // Name and data are each padded to 4 bytes. With a name of 5 and data of 8, the next note
    // starts at pos+12+8+8 = pos+28.
    auto rund = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    while (pos + 12 <= ende) {
        const auto namensLaenge = leser.Zahl(static_cast<qint64>(pos), 4);
        const auto datenLaenge = leser.Zahl(static_cast<qint64>(pos + 4), 4);
        const auto typ = leser.Zahl(static_cast<qint64>(pos + 8), 4);
        if (!namensLaenge || !datenLaenge || !typ)
            return std::nullopt;
        const uint64_t name = pos + 12;
        const uint64_t daten = name + rund(*namensLaenge);
        const uint64_t naechste = daten + rund(*datenLaenge);
        // The second test catches sizes so large that the sum wraps around. Such a note, or one
        // past the end of the area, ends the search.
        if (naechste > ende || naechste <= pos)
            return std::nullopt;
        if (*typ == kNotizTyp && *namensLaenge == 5 && *datenLaenge == 8) {
            char eigner[5] = {};
            // The 5 bytes are "Orvo" with its terminating NUL.
            if (leser.Lesen(static_cast<qint64>(name), eigner, 5) && std::memcmp(eigner, "Orvo", 5) == 0) {
                std::array<uint16_t, 4> v{};
                for (int i = 0; i < 4; ++i) {
                    // The four numbers are 16-bit values in the file's byte order, stored one
                    // after another.
                    const auto teil = leser.Zahl(static_cast<qint64>(daten + 2 * i), 2);
                    if (!teil)
                        return std::nullopt;
                    v[static_cast<size_t>(i)] = static_cast<uint16_t>(*teil);
                }
                return v;
            }
        }
        pos = naechste;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::array<uint16_t, 4>> DateiVersion(const QString &dateiname)
{
    QFile datei(dateiname);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    unsigned char kopf[16] = {};
    TElfLeser leser(datei);
    // The first 16 identification bytes must start with the ELF magic number.
    if (!leser.Lesen(0, kopf, 16) || std::memcmp(kopf, "\x7f" "ELF", 4) != 0)
        return std::nullopt;
    const bool breit = kopf[4] == 2;  // ELFCLASS64
    if (kopf[4] != 1 && kopf[4] != 2)
        return std::nullopt;
    // Any encoding byte other than 2 is read as little-endian.
    leser.m_kleinEndig = kopf[5] != 2;  // ELFDATA2MSB
    const int adresse = breit ? 8 : 4;

    // Section headers: every note section.
    const auto shoff = leser.Zahl(breit ? 0x28 : 0x20, adresse);
    const auto shentsize = leser.Zahl(breit ? 0x3A : 0x2E, 2);
    const auto shnum = leser.Zahl(breit ? 0x3C : 0x30, 2);
    // A zero offset means the file has no section header table.
    if (shoff && shentsize && shnum && *shoff != 0) {
        for (uint64_t i = 0; i < *shnum; ++i) {
            const qint64 sh = static_cast<qint64>(*shoff + i * *shentsize);
            const auto typ = leser.Zahl(sh + 4, 4);
            const auto offset = leser.Zahl(sh + (breit ? 0x18 : 0x10), adresse);
            const auto groesse = leser.Zahl(sh + (breit ? 0x20 : 0x14), adresse);
            // An unreadable entry ends the section walk, and the search goes on with the program
            // headers.
            if (!typ || !offset || !groesse)
                break;
            if (*typ == kSHT_NOTE)
                if (auto v = NotizenDurchsuchen(leser, *offset, *groesse))
                    return v;
        }
    }
    // Program headers: the note segments (a file without section headers).
    const auto phoff = leser.Zahl(breit ? 0x20 : 0x1C, adresse);
    const auto phentsize = leser.Zahl(breit ? 0x36 : 0x2A, 2);
    const auto phnum = leser.Zahl(breit ? 0x38 : 0x2C, 2);
    if (phoff && phentsize && phnum && *phoff != 0) {
        for (uint64_t i = 0; i < *phnum; ++i) {
            // Each entry's type, file offset and file size are read at their ELF positions for the
            // file's width.
            const qint64 ph = static_cast<qint64>(*phoff + i * *phentsize);
            const auto typ = leser.Zahl(ph, 4);
            const auto offset = leser.Zahl(ph + (breit ? 0x08 : 0x04), adresse);
            const auto groesse = leser.Zahl(ph + (breit ? 0x20 : 0x10), adresse);
            if (!typ || !offset || !groesse)
                break;
            if (*typ == kPT_NOTE)
                if (auto v = NotizenDurchsuchen(leser, *offset, *groesse))
                    return v;
        }
    }
    return std::nullopt;
}

std::optional<std::array<uint16_t, 4>> GetFileVersionNumbers(const QString &dateiname)
{
    // A blank name means the running program's own file.
    return DateiVersion(dateiname.trimmed().isEmpty() ? QCoreApplication::applicationFilePath() : dateiname);
}

QString GetFileVersionText(const QString &dateiname)
{
    const auto v = GetFileVersionNumbers(dateiname);
    if (!v)
        return kKeineVersionsangabe;
    return QStringLiteral("%1.%2.%3.%4").arg((*v)[0]).arg((*v)[1]).arg((*v)[2]).arg((*v)[3]);
}

} // namespace orvo
