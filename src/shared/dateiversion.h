#pragma once
// The version a program file of the suite carries: each program is stamped
// at build time with major, minor, release and build number (an ELF note
// "Orvo"), which is read from the file without running it.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvo {

inline const QString kKeineVersionsangabe = QStringLiteral("Keine Versionsangabe");

// The four numbers of a file's stamp; nullopt when the file has none (or is
// no program file, or cannot be read).
std::optional<std::array<uint16_t, 4>> DateiVersion(const QString &dateiname);

// The four numbers of a file's stamp; a blank or empty name means the
// running program. nullopt for a file without a stamp.
std::optional<std::array<uint16_t, 4>> GetFileVersionNumbers(const QString &dateiname);

// "major.minor.release.build" of the file (for example "1.2.31.0"); a blank
// or empty name means the running program. "Keine Versionsangabe" for a
// file without a stamp.
QString GetFileVersionText(const QString &dateiname);

} // namespace orvo

// Stamps the program file that contains it (one translation unit of the
// program, not a library) with its version.
#define ORVO_DATEIVERSION_STEMPEL(major, minor, release, build)                                         \
    __asm__(".pushsection .note.orvo.version,\"a\",@note\n"                                            \
            ".balign 4\n"                                                                              \
            ".long 5\n"                                                                                \
            ".long 8\n"                                                                                \
            ".long 0x4f56\n"                                                                           \
            ".asciz \"Orvo\"\n"                                                                        \
            ".balign 4\n"                                                                              \
            ".short " #major ", " #minor ", " #release ", " #build "\n"                                \
            ".balign 4\n"                                                                              \
            ".popsection\n")
