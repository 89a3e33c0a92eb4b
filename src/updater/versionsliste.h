#pragma once
// The files the updater keeps current and the rules of the version list
// "update.php": an ini text with one section per file name and the keys
// `AktVersion` (the published version, "major.minor.release.build") and
// `KBytes` (the download size in kB). The section of the updater itself
// names its own current version.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvo {

inline const QString kVersionsliste = QStringLiteral("update.php");
inline const QString kUpdaterDatei = QStringLiteral("novaport");

// The program files of the suite in the order of the grid rows.
QStringList UpdateFileTable();

// One grid row: file name, installed version, published version, kB.
struct TUpdateZeile {
    QString datei;
    QString installiert;  // empty when the file is missing or carries no version
    QString neueste;
    QString kb;
    bool veraltet = false;
};

// "major.minor.release.build" of a program file's stamp; empty when the file
// is missing or carries none.
QString Programmversion(const QString &pfad);

// The rows of the file table with the installed versions of the files in
// `ordner` (the version stamp of each program file).
std::vector<TUpdateZeile> InstallierteVersionen(const QString &ordner);

struct TUpdatePlan {
    enum class Art {
        Aktuell,       // every listed file is installed in its published version
        Update,        // `zeilen` marks the outdated files
        SelbstUpdate,  // the list names another version of the updater
        Fehler         // `fehler` says why; nothing may be fetched
    };
    Art art = Art::Fehler;
    std::vector<TUpdateZeile> zeilen;  // published version and kB filled in
    qint64 gesamtKb = 0;               // sum of kB of the outdated files
    QString updaterVersion;            // published version of the updater
    QString fehler;
};

// Compares a (verified) version list with the installed rows. A file is
// outdated when the list names a version that differs as text from the
// installed one (a lower one too); a file the list does not name is left
// alone. Sections of names outside the file table are ignored.
TUpdatePlan UpdatePlanen(const QByteArray &liste, std::vector<TUpdateZeile> zeilen, const QString &eigeneVersion);

} // namespace orvo
