#pragma once
// The rules of the result capture from a ring-reading machine as plain
// functions: which shooting types can be read together in one run (the
// combination) and with which machine settings, the lines of a barcode
// scanner, the class and series-limit checks, and the series cells of the
// selection table.
#include "results/erfassung/schusseingabe.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvo {

// An option row of a shooting type (WK_option).
struct TWkOption {
    QString Option;
    QString WertStr;
    std::optional<int> WertInt;
    double WertFloat = 0.0;
};

// A shooting type (Wettk) with its option rows in table order.
struct TSchiessartDaten {
    int DpId = 0;
    QString Bezeichnung;
    int ZehnerSerien = 0;
    int SchussProZwSumme = 0;
    int SchussProScheibe = 0;
    QString Scheibentyp;
    QString Teilermessung;
    int Teilergrenze = 0;
    QString ScheibenKZ;
    int MaxGSerien = 10000;
    std::vector<TWkOption> Optionen;
};

// The outcome of building the combination: the selection table, the values
// the machine settings are filled from, the warnings shown on the way (rule
// violation level 0) and the refusal that stopped it.
struct TKombination {
    std::vector<TAuswahlTabellenZeile> Tabelle;
    int Serienanzahl = 0;          // outside festival mode: the largest ZehnerSerien
    int SchussProSerie = 0;
    int KleinsteSerienzahl = 0;
    int SchussProScheibe = 0;
    QString Scheibentyp;
    int Scheibe = 0;               // index of the target type
    int Ringauswertung = 2;        // 2 not decided, 0 whole rings, 1 tenths
    int Teilerauswertung = 0;
    int Teilergrenze = 0;
    QString Aufdruck;              // the sheet codes of the table rows joined
    int Kaliber = 0;
    bool TeilerMarkieren = false;
    bool Punktemodus = false;
    double Punktefaktor = 0.0;
    QStringList Warnungen;         // shown in this order ("Achtung!!" + line feed + text)
    QString Fehler;                // the refusal; empty: the combination can be read
    bool Gueltig() const { return Fehler.isEmpty(); }
};

inline const QString kKeineSchiessart = QStringLiteral("Es wurde keine Schießart ausgewält");
inline const QString kStartnummerNichtGefunden = QStringLiteral("Fehler: Startnummer nicht gefunden!");
inline const QString kUnterschiedlicheStartnummer = QStringLiteral("Fehler: Unterschiedliche Startnummer");
inline const QString kAchtung = QStringLiteral("Achtung!!\n");

// Builds the selection table for the chosen types (`auswahl` in selection
// order; a type chosen twice marks one more series) and checks that they
// can be read in one run. `arten` holds every type of `auswahl` that
// exists. Level 0 turns the required and forbidden combinations into
// warnings; every other rule always refuses.
TKombination KombinationAufbauen(const QList<int> &auswahl, const std::map<int, TSchiessartDaten> &arten,
                                 bool festmodus, int restriktionsstufe);

// The highest series column (1..12) marked in any row, 0 for none.
int HoechsteMarkierteSerie(const std::vector<TAuswahlTabellenZeile> &tabelle);

// A click on a series cell: "X" becomes " " and anything else "X".
void SerienzelleUmschalten(TAuswahlTabellenZeile &zeile, int serie);

// The class check: one text for each chosen type whose "Klasse" rows allow
// not the starter's class (a first row "keine" switches the check off).
QStringList KlassenPruefen(const QList<int> &auswahl, const std::map<int, TSchiessartDaten> &arten,
                           const QString &starterKlasse);

// Positions the starter holds already in a shooting type.
struct TSerienStand {
    int DpId = 0;
    QString Bezeichnung;
    int ZehnerSerien = 0;
    int MaxGSerien = 10000;
    int AnzahlPos = 0;
};
// The series limit: one text for each chosen type in which the starter has
// all the total series the type allows (10000 = unlimited).
QStringList SerienlimitPruefen(const QList<int> &auswahl, const std::vector<TSerienStand> &staende);

// The lines a barcode scanner typed into the memo, read when Enter comes:
// each line is a start number, a sheet code or both ("123AB"). `kennung`
// finds the shooting type of a sheet code.
struct TScannerErgebnis {
    QStringList Zeilen;                 // the lines as cleaned (written back)
    std::optional<QString> Startnummer; // the start number for the edit, when the first line has one
    QList<int> Auswahl;                 // the types found, in order (also when a later line failed)
    QString Fehler;                     // shown in the red window; the remaining lines are not read
};
TScannerErgebnis ScannerAuswerten(const QStringList &zeilen, const QString &startnummerText,
                                  const std::function<std::optional<int>(const QString &code)> &kennung);

} // namespace orvo
