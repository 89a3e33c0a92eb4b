#pragma once
// The members (the data module's member dataset): the ordered list of all
// members as an item model, the cursor on the current member with its record,
// editing, new and deleted members, and the pictures of a member. The list
// reads no picture data and fetches its rows in pages, so that it stays quick
// with tens of thousands of members.
#include "members/felder.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace orvo {

enum class TSatzZustand { Anzeigen, Bearbeiten, Einfuegen };

// The width of a member's IBAN: the longest IBAN of any country.
inline constexpr int kIbanBreite = 34;

// An IBAN or BIC as it is stored: without blanks, in capitals.
QString KontoText(const QString &text);
// An IBAN typed that is not valid (check digits, length, country); an empty
// one is not wrong.
bool IbanFalsch(const QString &text);
// What a save of a member with such an IBAN says.
QString IbanFalschMeldung(const QString &iban, const QString &name, const QString &vorname);

// The picture columns of a member.
inline const QString kBildPassbild = QStringLiteral("bild");
inline const QString kBildPassVorne = QStringLiteral("Passvorne");
inline const QString kBildPassHinten = QStringLiteral("Passhinten");

// "Liste aller Mitglieder".
class TMitgliederListe : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMitgliederListe(QObject *parent = nullptr);

    // The fields of the list's columns, in order.
    static const QStringList &Spalten();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int MGNr(int zeile) const;
    int ZeileVon(int mgNr) const;  // -1 when not in the list
    // The column title shown red (the last sort field), empty: none.
    void SetzeMarkierung(const QString &feld);

private:
    friend class TMitglieder;
    void Laden(const QSqlDatabase &db, std::vector<int> ids);
    void Leeren();
    void ZeileVergessen(int mgNr);  // its cached values are read again
    void Anhaengen(int mgNr);
    void Entfernen(int mgNr);
    void SeiteLesen(int zeile) const;

    QSqlDatabase m_db;
    std::vector<int> m_ids;
    QHash<int, int> m_zeileVon;
    mutable QHash<int, std::vector<QVariant>> m_werte;  // by MG_Nr
    QString m_markierung;
};

class TMitglieder : public QObject {
    Q_OBJECT
public:
    explicit TMitglieder(QObject *parent = nullptr);

    // Opens the list in the order of the surname and goes to the first member.
    bool Oeffnen(const QSqlDatabase &db);
    void Schliessen();
    bool Offen() const { return m_offen; }

    TMitgliederListe *Liste() { return &m_liste; }
    int Anzahl() const { return static_cast<int>(m_liste.m_ids.size()); }
    // Row of the current member in the list; -1 when there is none.
    int Zeile() const { return m_zeile; }
    // Member number of the current member (also of a new, unsaved one: the
    // number it is expected to get); 0 when there is none.
    int MGNr() const;

    // Moves. A member being edited is saved first; when that or `VorBewegung`
    // refuses, the cursor stays. After every move `NachBewegung` is emitted
    // (also when the target is the current member).
    bool Erster();
    bool Vorheriger();
    bool Naechster();
    bool Letzter();
    bool GeheZu(int zeile);
    bool Suchen(int mgNr);
    bool AmAnfang() const { return m_zeile <= 0; }
    bool AmEnde() const { return m_zeile >= Anzahl() - 1; }

    // Fields of the current member: stored form, shown text.
    QVariant Feld(const QString &feld) const;
    QString Text(const QString &feld) const;
    bool HatFeld(const QString &feld) const;
    TFeldArt ArtVon(const QString &feld) const;
    int Breite(const QString &feld) const;  // text width, 0 when none
    // Sets a field from typed text or a value; starts editing. False (and
    // `Abgelehnt`) when the value does not fit the field.
    bool SetzeFeld(const QString &feld, const QVariant &wert);

    // Starts editing the current member (a user began typing); false when
    // there is none.
    bool Bearbeiten();

    TSatzZustand Zustand() const { return m_zustand; }
    // Saves the edited or new member ("Übernehmen"). A new member gets the
    // highest number + 1, taken inside the write transaction of its row.
    bool Speichern();
    // Drops the edits ("Abbrechen").
    void Abbrechen();

    // "Neu": the list in member-number order and a new member being entered.
    bool NeuesMitglied();
    // Deletes the current member with all its data; the cursor goes to the
    // next member (or the last one). Members who paid together with it pay
    // alone from then on (a later member given its number must not pay for
    // them); `nunAllein` gets their names.
    bool MitgliedLoeschen(QStringList *nunAllein = nullptr);

    // The list's order: a field of the list, descending or not. The current
    // member stays current.
    bool Ordnen(const QString &feld, bool absteigend);
    QString OrdnungsFeld() const { return m_ordnung; }
    // Reads the list and the current member again after a change made beside
    // the dataset; false while the member is being edited.
    bool Neulesen();

    // Pictures of the current member: the stored file, empty when none.
    QByteArray Bild(const QString &spalte) const;
    // Stores a picture file (empty: none) for the current member; a new or
    // edited member is saved first.
    bool BildSpeichern(const QString &spalte, const QByteArray &daten);

    QString LetzterFehler() const { return m_fehler; }

    // Called first when the member is saved: the window hands over what is
    // still typed in its editors; false stops the save.
    std::function<bool()> VorSpeichern;

    // Called before the cursor leaves the current member (after its edits
    // were saved); false stops the move.
    std::function<bool()> VorBewegung;

signals:
    void NachBewegung();
    void ZustandGeaendert(orvo::TSatzZustand zustand);
    void Abgelehnt(const QString &grund);
    // Saved, but something is wrong that the user should correct (an IBAN
    // that is not valid); the text says what.
    void Warnung(const QString &text);

private:
    bool Ablehnen(const QString &grund);
    bool Bewegen(int zeile);
    bool VerlassenErlaubt();
    void SatzLesen();
    void SetzeZustand(TSatzZustand z);
    bool ListeLesen(const QString &feld, bool absteigend);
    int FeldIndex(const QString &feld) const;
    // The warning for an IBAN among the changes about to be saved; empty
    // when there is none to give.
    QString IbanWarnung() const;

    QSqlDatabase m_db;
    bool m_offen = false;
    TMitgliederListe m_liste;
    int m_zeile = -1;
    QString m_ordnung;
    bool m_absteigend = false;

    // The record: every column but the pictures.
    QStringList m_felder;
    std::vector<TFeldArt> m_arten;
    std::vector<int> m_breiten;
    std::vector<QVariant> m_satz;
    std::map<int, QVariant> m_geaendert;  // by field index
    TSatzZustand m_zustand = TSatzZustand::Anzeigen;
    int m_neueNummer = 0;
    QString m_fehler;
};

} // namespace orvo
