#pragma once
// One table of the member database as an item model: the rows of a type
// table, or the rows that belong to a master row (the fees of the current
// member, the weapons of the current permit). Cells are written at once;
// a new row waits at the end until it is saved (when the user leaves it) and
// is dropped when nothing was typed into it. Everything that the database or
// a rule refuses is reported through `Abgelehnt` with the reason, and
// nothing is lost that is already stored.
#include "members/felder.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvo {

struct TSpalte {
    QString Feld;   // column of the table; for a look-up the column with the id
    QString Titel;
    TFeldArt Art = TFeldArt::Text;
    bool NurLesen = false;
    // Look-up: the shown name comes from another table by the id.
    QString NachschlagTabelle;
    QString NachschlagId;
    QString NachschlagAnzeige;
    // A row without a value here is not saved (the message says so).
    bool Pflicht = false;

    bool IstNachschlag() const { return !NachschlagTabelle.isEmpty(); }
};

using TZeilenWerte = std::map<QString, QVariant>;

// Rows of another table that name a row of this one by a value of it (the
// members' fee level by its letter): a changed value is carried to them.
struct TFolge {
    QString Feld;     // the value's column in this table
    QString Tabelle;  // the table that names it
    QString Spalte;   // its column there
};

struct TTabellenDefinition {
    QString Tabelle;
    QString Schluessel = QStringLiteral("rowid");   // key column
    QString Master;                                 // master column; empty: all rows
    QString Ordnung;                                // ORDER BY (a fixed text)
    std::vector<TSpalte> Spalten;                   // shown columns, in order
    std::vector<std::pair<QString, TFeldArt>> Weitere;  // read and written, not shown
    // Picture columns that `BlobLesen` and `BlobSchreiben` may name.
    QStringList Blobs;
    // Values of a new row (beside the master column).
    std::function<void(TZeilenWerte &)> Vorbelegung;
    // Where other rows refer to a value of a row by value.
    std::vector<TFolge> Folgen;
};

class TDatenTabelle : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDatenTabelle(TTabellenDefinition definition, QObject *parent = nullptr);

    const TTabellenDefinition &Definition() const { return m_def; }

    // Opens on a connection. A table with master stays empty until a master
    // value is set.
    bool Oeffnen(const QSqlDatabase &db);
    void Schliessen();
    bool Offen() const { return m_offen; }
    // Reads the rows (and the look-up names) again.
    bool Neuladen();

    // The master row's value (member number, permit id); an invalid value
    // empties the table. A pending new row is saved first; when it is
    // refused, false and nothing changes.
    bool SetzeMaster(const QVariant &wert);
    QVariant MasterWert() const { return m_master; }
    // Saves a master row that is still being typed and makes it this table's
    // master (a weapon typed for a permit not saved yet); set by the data
    // module where the master is another table.
    std::function<void()> MasterSichern;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int Spalte(const QString &feld) const;  // shown column of a field, -1
    QVariant Schluessel(int zeile) const;   // key of a stored row; invalid for the new row
    QVariant Wert(int zeile, const QString &feld) const;  // stored form
    // Sets a cell from typed text or a value; false (and `Abgelehnt`) when refused.
    bool Setzen(int zeile, const QString &feld, const QVariant &wert);
    // Row of the key, -1.
    int ZeileVon(const QVariant &schluessel) const;

    // The choices of a look-up column: (id, name), ordered by name.
    std::vector<std::pair<QVariant, QString>> Auswahl(int spalte) const;

    // The current row (the grid's), -1 when none.
    int AktuelleZeile() const { return m_aktuell; }
    void SetzeAktuelleZeile(int zeile);

    // A new row at the end (the values of `Vorbelegung`); its index.
    int ZeileAnfuegen();
    bool HatNeueZeile() const { return m_neu.has_value(); }
    bool IstNeueZeile(int zeile) const { return m_neu && zeile == static_cast<int>(m_zeilen.size()); }
    // Something was typed into the new row.
    bool NeueZeileGeaendert() const { return m_neu && m_neu->geaendert; }
    // Saves the new row when something was typed into it, else drops it.
    // False (and `Abgelehnt`) when refused; the row then stays for the user.
    bool Speichern();
    void NeueZeileVerwerfen();
    bool ZeileLoeschen(int zeile);

    // A picture column of a stored row (read on demand, never with the rows):
    // the file, empty when none. `BlobSchreiben` stores a file (empty: none).
    QByteArray BlobLesen(int zeile, const QString &spalte) const;
    bool BlobSchreiben(int zeile, const QString &spalte, const QByteArray &daten);

    QString LetzterFehler() const { return m_fehler; }

signals:
    void Abgelehnt(const QString &grund);
    void AktuelleZeileGewechselt(int zeile);
    // The new row `zeile` was stored: it has its key now (the rows that hang
    // on it can be typed).
    void NeueZeileGespeichert(int zeile);

private:
    struct TZeile {
        QVariant schluessel;
        std::vector<QVariant> werte;  // by m_felder
    };
    struct TNeu {
        std::vector<QVariant> werte;
        bool geaendert = false;
    };

    int FeldIndex(const QString &feld) const;
    TFeldArt ArtVon(int feldIndex) const;
    QString TitelVon(int feldIndex) const;
    bool Ablehnen(const QString &grund);
    bool ZeilenLesen();
    void NachschlagLesen();
    std::optional<QVariant> Umwandeln(int feldIndex, const QVariant &wert);
    QString NachschlagText(int spalte, const QVariant &id) const;

    TTabellenDefinition m_def;
    QSqlDatabase m_db;
    bool m_offen = false;
    QVariant m_master;
    QStringList m_felder;               // shown fields, then the further ones
    std::vector<int> m_breite;          // text widths by m_felder (0 = none)
    std::vector<TZeile> m_zeilen;
    std::optional<TNeu> m_neu;
    std::vector<std::vector<std::pair<QVariant, QString>>> m_nachschlag;  // by shown column
    int m_aktuell = -1;
    QString m_fehler;
};

} // namespace orvo
