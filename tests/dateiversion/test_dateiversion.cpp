// The stamped version of a program file, read without running it.
#include "shared/dateiversion.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

using namespace orvo;

namespace {

QByteArray Lesen(const QString &pfad)
{
    QFile f(pfad);
    // A failed open is recorded as a test failure naming the path, and an empty array is returned.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return f.readAll();
}

QString Schreiben(const QString &name, const QByteArray &daten)
{
    // Each written file goes into the "version" folder under the name given.
    const QString pfad = testing_support::FreshFolder("version") + "/" + name;
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
    return pfad;
}

} // namespace

TEST(DateiVersion, StampedProgramAndTheRunningOne)
{
    const QString selbst = QCoreApplication::applicationFilePath();
    EXPECT_EQ(GetFileVersionText(selbst), "1.2.31.0");
    // An empty or blank name reads the running program.
    EXPECT_EQ(GetFileVersionText(""), "1.2.31.0") << "empty name: the running program";
    EXPECT_EQ(GetFileVersionText("   "), "1.2.31.0") << "blank name: the running program";
    const auto v = DateiVersion(selbst);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (std::array<uint16_t, 4>{1, 2, 31, 0}));
    // The numbers the database tools and the updater read.
    EXPECT_EQ(GetFileVersionNumbers(" "), v);
    EXPECT_EQ(GetFileVersionNumbers(selbst), v);
}

TEST(DateiVersion, FilesWithoutStampSayNoVersionSpecification)
{
    const QString text = Schreiben("liesmich.txt", "Hallo");
    // This checks an unstamped program, a text file, a missing path and an empty file.
    for (const QString &datei : {QString(PROBE_OHNE), text, QStringLiteral("/gibt/es/nicht"), Schreiben("leer", {})})
    {
        EXPECT_EQ(GetFileVersionText(datei), "Keine Versionsangabe") << datei.toStdString();
        EXPECT_FALSE(GetFileVersionNumbers(datei)) << datei.toStdString();
    }
}

TEST(DateiVersion, FoundAlsoWithoutSectionTableAndNotFooledByDamage)
{
    QByteArray elf = Lesen(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(elf.startsWith("\x7f" "ELF"));
    // Byte 4 of an ELF header is the class, where 2 means 64-bit, which the offsets below rely on.
    ASSERT_EQ(elf[4], 2) << "a 64-bit program file";
    // Without section headers (as some strip tools leave it) the note
    // segment is read.
    QByteArray ohneAbschnitte = elf;
    // Bytes 0x28 to 0x2F of a 64-bit ELF header hold the section header offset, and zeroing them
    // leaves the file without a section table.
    for (int i = 0; i < 8; ++i)
        ohneAbschnitte[0x28 + i] = 0;
    EXPECT_EQ(GetFileVersionText(Schreiben("ohne_abschnitte", ohneAbschnitte)), "1.2.31.0");
    // Cut files and nonsense offsets give no version, never a crash.
    for (qsizetype laenge : {3, 16, 64})
        EXPECT_EQ(GetFileVersionText(Schreiben("kurz", elf.left(laenge))), "Keine Versionsangabe") << laenge;
    QByteArray unsinn = elf;
    for (int i = 0; i < 8; ++i) {
        // Bytes 0x20 and 0x28 start the program and section header offsets, and filling both with
        // 0x7f points them far past the end of the file.
        unsinn[0x20 + i] = '\x7f';
        unsinn[0x28 + i] = '\x7f';
    }
    EXPECT_EQ(GetFileVersionText(Schreiben("unsinn", unsinn)), "Keine Versionsangabe");
}
