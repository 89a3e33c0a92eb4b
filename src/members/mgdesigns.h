#pragma once
// The report designs of the member program (table qrdesigns of the member
// database): the designs delivered with the program, the designs of a print
// drop-down (one group), and the design list "Reports" with its grid, copy,
// delete, import and export.
//
// A design carries its list values inside itself as well: its report title
// is Bez and its description holds "Gruppe", "Typ" and "Beschreibung". An
// edit of a value in the list is written into both.
#include "core/reports/designstore.h"
#include "platform/dialogs.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline const QString kDesignSepaMandat = QStringLiteral("Sepa-Lastschriftmandat");
inline const QString kDesignSepaMandatOhneBE = QStringLiteral("Sepa-Lastschriftmandat_ohne_BE");
inline const QString kDesignUmbuchungsliste = QStringLiteral("Umbuchungsliste");
// The files of the mandate designs in the suite folder.
inline const QString kDateiSepaMandat = QStringLiteral("SepaMandat.QR2");
inline const QString kDateiSepaMandatOhneBE = QStringLiteral("SepaMandatOhneBE.QR2");

// The print groups of the program's drop-downs.
namespace mggruppe {
inline const QString Personal = QStringLiteral("K_Personal");
inline const QString Abrechnung = QStringLiteral("K_Abrechnung");
inline const QString Aktivitaeten = QStringLiteral("K_Aktivitäten");
inline const QString Ehrungen = QStringLiteral("K_Ehrungen");
inline const QString Beitragsstufen = QStringLiteral("Beitragsstufen");
inline const QString Klassen = QStringLiteral("KlassenAW");
inline const QString AktivitaetenAW = QStringLiteral("AktivitätenAW");
inline const QString EhrungenAW = QStringLiteral("EhrungenAW");
}  // namespace mggruppe

// The resource paths of the delivered designs, sorted.
QStringList MitgliederDesignDateien();
// Stores every delivered design in the database (one transaction). Throws
// db::TDatenbankFehler.
void MitgliederDesignsEinspielen(const QSqlDatabase &db);

// One entry of a print drop-down: caption Bez, hint Beschreibung.
struct TDesignEintrag {
    int id = 0;
    QString bez;
    QString beschreibung;
};
// The designs of a group ordered by Beschreibung.
std::vector<TDesignEintrag> DesignsDerGruppe(const QSqlDatabase &db, const QString &gruppe);
QString LeereGruppeMeldung(const QString &gruppe);
// The design with that title (the lowest id when several carry it).
std::optional<int> DesignMitTitel(const QSqlDatabase &db, const QString &titel);

// Installs a mandate design from its file in `ordner` when no design carries
// its title (the main window's first display). Returns the message to show
// when the file could not be imported, empty otherwise.
QString MandatsdesignEinrichten(const QSqlDatabase &db, const QString &ordner, const QString &titel,
                                const QString &datei, IUserDialogs &dialoge);

// The grid of "Reports".
class TMgDesignModell : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Spalte { SpalteBez = 0, SpalteTyp, SpalteGruppe, SpalteBeschreibung };
    TMgDesignModell(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QObject *parent = nullptr);

    // Every design ordered by Gruppe (then by id).
    void Laden();
    const TQrDesign &Design(int row) const { return m_zeilen.at(static_cast<size_t>(row)); }
    int ZeileVon(int id) const;

    static QStringList Typen();
    static QStringList Gruppen();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the value into the row and into the design; a refusal is told.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A new row comes only from an import or a copy.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    std::function<QSqlDatabase()> m_db;
    IUserDialogs &m_dialoge;
    std::vector<TQrDesign> m_zeilen;
    std::array<int, 4> m_breiten{};   // text widths by column (0 = none)
};

class TMgDesigns {
public:
    TMgDesigns(std::function<QSqlDatabase()> db, IUserDialogs &dialoge);

    // The design of the row with the row's values written in (title Bez,
    // "Gruppe", "Typ", "Beschreibung"), as the designer edits it and the
    // export writes it; nullopt when the row is gone or holds no design.
    std::optional<QByteArray> MitZeilenwerten(int id) const;
    // Writes one list value into the row and its design.
    void WertSetzen(int id, TMgDesignModell::Spalte spalte, const QString &wert);
    // `CopyDesign`: a new row with the highest id + 1 and every other value of
    // the design; its id.
    int CopyDesign(int id);
    // Asks "Report <id>, <Bez>, <Beschreibung> wirklich löschen?"; true when deleted.
    bool Loeschen(int id);
    // "Report-Import": the files one after the other (`ImportReportFile` with
    // its five answers); the id stored last, 0 when none.
    int Importieren(const QStringList &dateien);
    // `ExportAllDesigns`: every design with its row values into
    // "<ordner>/MV_<name>.qr2" (name: Bez in lower case and the id, only a-z
    // and 0-9). The rows stay as they are. Returns the files written; the
    // files that cannot be written are told with the cause (a former file of
    // that name stays as it was) and the rest go on.
    QStringList ExportAllDesigns(const QString &ordner);
    static QString ExportName(const QString &bez, int id);

private:
    std::function<QSqlDatabase()> m_db;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
