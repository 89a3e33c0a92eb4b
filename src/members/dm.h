#pragma once
// The member program's data module: the one connection to the member
// database, its upgrade at opening, and the ten datasets every window of the
// program works on, with their orders and master links (the details always
// belong to the current member or permit). It is either connected with all
// datasets open, or unconnected with none.
#include "members/datentabelle.h"
#include "members/mgregeln.h"
#include "members/mitglieder.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace orvo {

// The filtered list: the members holding one activity or honour type.
class TGefilterteListe : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    bool Laden(const QSqlDatabase &db, TFilterArt art, const QVariant &typId, const QString &name);
    void Leeren();
    QString Titel() const { return m_titel; }
    int MGNr(int zeile) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct TZeile {
        QString name, vorname;
        int nr = 0;
    };
    std::vector<TZeile> m_zeilen;
    QString m_titel;
};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Opens the member database at `pfad`: the file must be a member database
    // (an Access file or a file without the member tables is refused, naming
    // it), then the upgrade runs and the datasets open. False with a German
    // text in `Fehler()` (the module stays unconnected).
    bool Oeffnen(const QString &pfad);
    void Schliessen();
    bool Verbunden() const { return m_verbunden; }
    // How long a statement waits for a lock held by another program.
    void SetzeSperrWartezeit(int ms) { m_sperrWartezeitMs = ms; }
    QSqlDatabase Verbindung() const;
    QString Pfad() const { return m_pfad; }
    QString Fehler() const { return m_fehler; }
    // The open database cannot be written (read-only file or folder): the
    // program says so once (db::SchreibschutzHinweis).
    bool Schreibgeschuetzt() const { return m_schreibgeschuetzt; }
    // The upgrade steps the last opening did.
    QStringList Schritte() const { return m_schritte; }

    // The datasets.
    TMitglieder &ADMg() { return m_mitglieder; }
    TDatenTabelle &ADBetraege() { return m_betraege; }
    TDatenTabelle &ADAdktivitaet() { return m_aktivitaeten; }
    TDatenTabelle &ADEhrungen() { return m_ehrungen; }
    TDatenTabelle &ADAK_ausw() { return m_aktivitaetenAuswahl; }
    TDatenTabelle &ADEH_AW() { return m_ehrungenAuswahl; }
    TDatenTabelle &ADBeitragsst() { return m_beitragsstufen; }
    TDatenTabelle &ADKlassen() { return m_klassen; }
    TDatenTabelle &AD_WB() { return m_waffenbesitzkarten; }
    TDatenTabelle &AD_WAF() { return m_waffen; }
    // The filtered list of the main window.
    TGefilterteListe &ADsuche() { return m_suche; }

    // The filtered list of the members holding the activity (or honour) of
    // the current detail row. False with `kFilterNichtMoeglich` in `Fehler()`
    // when the member has no such row.
    bool FilterAnwenden(TFilterArt art);

    // Saves pending new detail rows (when the member changes, a tab is left
    // or the window closes). False when one is refused (it stays).
    bool DetailsSpeichern();

    // Called before the member cursor moves (after the member's own edits and
    // pending detail rows were saved); false stops the move. The main window
    // stores an unsaved picture here.
    std::function<bool()> VorMitgliedWechsel;

signals:
    // A dataset refused an edit; the text says why.
    void Abgelehnt(const QString &grund);
    // Saved, with something the user should correct (TMitglieder::Warnung).
    void Warnung(const QString &text);

private:
    void MasterSetzen();
    // The weapons table follows the current permit.
    void WaffenFolgen();

    QString m_verbindungsName;
    QString m_pfad;
    bool m_verbunden = false;
    bool m_schreibgeschuetzt = false;
    int m_sperrWartezeitMs = 5000;
    QString m_fehler;
    QStringList m_schritte;

    TMitglieder m_mitglieder;
    TDatenTabelle m_betraege;
    TDatenTabelle m_aktivitaeten;
    TDatenTabelle m_ehrungen;
    TDatenTabelle m_aktivitaetenAuswahl;
    TDatenTabelle m_ehrungenAuswahl;
    TDatenTabelle m_beitragsstufen;
    TDatenTabelle m_klassen;
    TDatenTabelle m_waffenbesitzkarten;
    TDatenTabelle m_waffen;
    TGefilterteListe m_suche;
};

} // namespace orvo
