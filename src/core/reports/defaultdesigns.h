#pragma once
// The default designs delivered with the program (":/reports/*.QR2", the
// files of resources/reports) and how a new competition database receives
// them: every design goes into qrdesigns; the start ticket serves every
// weapon and class of table bouletten; the championship cards are linked
// to the event options VKARTE and GKARTE, the address exports of the
// starter list to PANERGHFT and PANEINLAD. A database of an earlier version
// gets the designs mended since (also the templates and the designs of the
// member database) when it is opened.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvo {

// The resource paths of the default designs, sorted.
QStringList StandardDesignDateien();

// Stores the default designs in the database and links them, in one
// transaction. Throws db::TDatenbankFehler on failure.
void StandardDesignsEinspielen(const QSqlDatabase &db);

// Delivered designs that a later version of the program mended. A stored
// design that still holds a former delivered version byte for byte (known by
// its length and SHA-256) is out of date and gets the current file; a design
// the user changed (any other bytes) is never one.
enum class TDesignAblage {
    // Competition database: qrdesigns (the files of resources/reports),
    // Reportvorlagen and the print definitions of the disciplines (the
    // templates of resources/reports/vorlagen).
    Wettkampf,
    // Member database: qrdesigns (resources/reports/members).
    Mitglieder,
};
// Throws db::TDatenbankFehler when a table cannot be read.
bool LieferDesignsVeraltet(const QSqlDatabase &db, TDesignAblage ablage);
// Stores the current version over every out-of-date design, in one
// transaction (the row keeps its id, so links to it stay; a row of qrdesigns
// takes its title, group, type and description from the design, the other
// tables keep theirs, but a template's title in the library that is still the
// former version's title becomes the current one's). Returns the files (below resources/reports) stored,
// one per row. Throws db::TDatenbankFehler on failure.
QStringList LieferDesignsErneuern(const QSqlDatabase &db, TDesignAblage ablage);

// The same for the competition database.
bool StandardDesignsVeraltet(const QSqlDatabase &db);
QStringList StandardDesignsErneuern(const QSqlDatabase &db);

// The former versions known: file below resources/reports, length, SHA-256
// (lower-case hex).
struct TFruehereDesignFassung {
    QString datei;
    int laenge = 0;
    QByteArray sha256;
};
std::vector<TFruehereDesignFassung> FruehereDesignFassungen();

} // namespace orvo
