#pragma once
// The rules of the shooting-type selection: which types are listed, what a
// confirmed selection returns, the lock marks, new and deleted types and the
// deletion of all results of one type. The dialog TFSchiessartauswahl binds
// its list and tool bar to this class.
#include "platform/dialogs.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace orvo {

// The four modes of the selection dialog.
enum TAuswahlModus : int {
    AuswahlModusAuswahl = 0,     // result capture, manual entry, discipline editor
    AuswahlModusKombination = 1, // combination partners of the shooting-type editor
    AuswahlModusBearbeiten = 2,  // the type to edit (no check boxes)
    AuswahlModusSperren = 3,     // lock types
};

struct TAuswahlEintrag {
    int dpId = 0;
    QString bezeichnung;
    QString scheibenKZ;
    QString waffe;
    QString teilermessung;
    bool gesperrt = false;   // selekt1 begins with "X"
};

class TSchiessartAuswahl {
public:
    TSchiessartAuswahl(QSqlDatabase db, IUserDialogs &dialoge, int modus, const QString &scheibentypFilter,
                       bool gesperrteZeigen);

    int Modus() const { return m_modus; }
    const QString &Filter() const { return m_filter; }

    // The listed types in title order: only those of the target-type filter,
    // locked ones only when asked for. An empty table shows "Es wurden noch
    // keine Schießarten definiert".
    std::vector<TAuswahlEintrag> Liste() const;

    // What "Auswahl übernehmen" returns: the ticked ids in list order; when
    // none is ticked the selected one; else nothing.
    static QList<int> Auswahl(const QList<int> &angehaktInListenfolge, std::optional<int> markiert);

    // Lock mode: writes selekt1 "X" for each locked type and a blank for the
    // others, in one transaction. `zustand` pairs DP_ID and lock.
    bool SperrenSpeichern(const std::vector<std::pair<int, bool>> &zustand);

    // "Neue Schießart": asks the title, refuses an empty or too long one,
    // appends the row with the defaults. The new DP_ID, nullopt when cancelled
    // or refused.
    std::optional<int> NeueSchiessart();

    // "Schießart löschen": asks, then deletes the type (its options and
    // results go with it). True when deleted.
    bool SchiessartLoeschen(std::optional<int> dpId);

    // "Alle Ergebnisse der ausgewählten Schießart löschen": asks twice, then
    // deletes the results of this type only, with the series rows that no
    // other result refers to any more. True when deleted.
    bool ErgebnisseLoeschen(std::optional<int> dpId);

    static QString KeineAuswahl() { return QStringLiteral("Fehler Es wurde kein Auswahl getroffen!!"); }
    static QString KeineSchiessarten() { return QStringLiteral("Es wurden noch keine Schießarten definiert"); }

private:
    IUserDialogs &m_dialoge;
    std::optional<QString> bezeichnung(int dpId) const;

    QSqlDatabase m_db;
    int m_modus;
    QString m_filter;
    bool m_gesperrteZeigen;
};

} // namespace orvo
