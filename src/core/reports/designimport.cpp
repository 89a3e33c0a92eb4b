/*
 * Runs one import of design files: each file is read, checked by parsing it as a design, matched
 * by title against the design list or the template library, and stored as a new row or over the
 * matching one. The replace question goes through the frage callback only until a "to all" answer
 * is given; m_fuerAlle then decides every later match. A Cancel sets m_abgebrochen, so every later
 * call returns false at once. Read and database errors go to the fehler callback.
 */
#include "core/reports/designimport.h"

#include "platform/sql.h"
#include "core/reports/designstore.h"

#include <QFile>

namespace orvo {

namespace {
// Design files are small; anything far larger is no design.
constexpr qint64 kGroessteDatei = 64 * 1024 * 1024;
} // namespace

TDesignImport::TDesignImport(QSqlDatabase db, TZiel ziel, std::function<TErsetzenAntwort(const QString &)> frage,
                             std::function<void(const QString &)> fehler)
    : m_db(std::move(db)), m_ziel(ziel), m_frage(std::move(frage)), m_fehler(std::move(fehler))
{
}

void TDesignImport::Dateien(const QStringList &fileNames)
{
    // Stops at the first file for which Importieren returns false, which happens only after
    // Cancel.
    for (const QString &name : fileNames)
        if (!Importieren(name, m_ziel))
            break;
}

bool TDesignImport::Importieren(const QString &fileName, TZiel ziel)
{
    if (m_abgebrochen)
        return false;
    QByteArray bytes;
    std::optional<TDesignKennung> kennung;
    {
        QFile f(fileName);
        // A file that cannot be opened or exceeds kGroessteDatei leaves bytes empty; an empty or
        // unparsable file leaves kennung empty, and both take the error path.
        if (f.open(QIODevice::ReadOnly) && f.size() <= kGroessteDatei)
            bytes = f.readAll();
        if (!bytes.isEmpty())
            kennung = DesignKennung(bytes);
    }
    if (!kennung) {
        m_fehler(FehlerText(fileName));
        // True, because a bad file does not end the run.
        return true;
    }
    try {
        TDesignTabelle designs(m_db);
        TVorlagenTabelle vorlagen(m_db);
        const std::optional<int> vorhanden =
            ziel == TZiel::Designliste ? designs.IdMitTitel(kennung->titel) : vorlagen.IdMitTitel(kennung->titel);
        bool ersetzen = false;
        if (vorhanden) {
            if (m_fuerAlle) {
                ersetzen = *m_fuerAlle;
            } else {
                // For the design list the question shows the title as Bez would store it, cut to
                // the column's width.
                const QString titel = ziel == TZiel::Designliste ? designs.BezFuerTitel(kennung->titel) : kennung->titel;
                const TErsetzenAntwort a = m_frage(QStringLiteral("Report-Nr %1 trägt bereits die Bezeichnung %2 Diesen Report ersetzen?")
                                                       .arg(*vorhanden)
                                                       .arg(titel));
                switch (a) {
                case TErsetzenAntwort::Abbrechen:
                    m_abgebrochen = true;
                    return false;
                case TErsetzenAntwort::JaFuerAlle:
                    m_fuerAlle = true;
                    ersetzen = true;
                    break;
                case TErsetzenAntwort::NeinFuerAlle:
                    m_fuerAlle = false;
                    break;
                case TErsetzenAntwort::Ja:
                    ersetzen = true;
                    break;
                case TErsetzenAntwort::Nein:
                    break;
                }
            }
        }
        // Without a replace decision the file becomes a new row even though the title exists, so
        // No leaves two rows with that title.
        const std::optional<int> ziel_id = ersetzen ? vorhanden : std::nullopt;
        const int id = ziel == TZiel::Designliste ? designs.Speichern(bytes, ziel_id) : vorlagen.Importieren(bytes, ziel_id);
        // Only stored ids are recorded; skipped and failed files add nothing.
        m_gespeichert.push_back(id);
    } catch (const db::TDatenbankFehler &) {
        m_fehler(FehlerText(fileName));
    }
    return true;
}

} // namespace orvo
