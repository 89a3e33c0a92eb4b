#pragma once
// Importing design files (".QR2") into the design list (qrdesigns) or the
// template library (Reportvorlagen). One object is one import run: the
// user's "to all" answer holds for the rest of the run.
//
// Per file: the design's title is looked up; when a row carries it, the
// user is asked whether to replace it (Yes, No, Cancel, No to All, Yes to
// All). Yes replaces that row, No adds the file as a new row, Cancel stores
// nothing and ends the run. A file that cannot be read or stored gives
// "FEHLER! Reportfile <name> ausgelassen" and the run goes on.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

enum class TErsetzenAntwort { Ja, Nein, Abbrechen, NeinFuerAlle, JaFuerAlle };

class TDesignImport {
public:
    enum class TZiel { Designliste, Vorlagen };

    // `frage` asks the replace question (a warning with the five buttons);
    // `fehler` shows an error message.
    TDesignImport(QSqlDatabase db, TZiel ziel, std::function<TErsetzenAntwort(const QString &)> frage,
                  std::function<void(const QString &)> fehler);

    // Imports one file into the design list; false when the run ends.
    bool ImportReportFile(const QString &fileName) { return Importieren(fileName, TZiel::Designliste); }
    // Imports one file into the template library; false when the run ends.
    bool ImportTemplateFile(const QString &fileName) { return Importieren(fileName, TZiel::Vorlagen); }
    // Imports the files in the order given until the run ends.
    void Dateien(const QStringList &fileNames);

    // The ids this run stored (added or replaced), in order.
    const std::vector<int> &Gespeichert() const { return m_gespeichert; }
    bool Abgebrochen() const { return m_abgebrochen; }

    static QString FehlerText(const QString &fileName)
    {
        return QStringLiteral("FEHLER! Reportfile %1 ausgelassen").arg(fileName);
    }

private:
    bool Importieren(const QString &fileName, TZiel ziel);

    QSqlDatabase m_db;
    TZiel m_ziel;
    std::function<TErsetzenAntwort(const QString &)> m_frage;
    std::function<void(const QString &)> m_fehler;
    std::optional<bool> m_fuerAlle;   // the "to all" decision: true replaces
    std::vector<int> m_gespeichert;
    bool m_abgebrochen = false;
};

} // namespace orvo
