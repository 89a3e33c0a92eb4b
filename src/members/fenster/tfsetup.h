#pragma once
// "Grundeinstellungen" of the member program: the creditor's account, the
// e-mail account, the sport year and the database (its path and its
// compaction). The settings object belongs to the program; the dialog shows
// and saves it.
#include "members/setupdaten.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>
#include <map>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace orvo {

class TFsetup : public QDialog {
    Q_OBJECT
public:
    enum Seite { SeiteKonto = 0, SeiteEmail, SeiteSportjahr, SeiteVerzeichnisse };

    // `verbindung` gives the member database connection (invalid when not
    // connected); `daten` is the program's settings object.
    TFsetup(std::function<QSqlDatabase()> verbindung, tSetupdaten &daten, IUserDialogs &dialoge,
            QWidget *parent = nullptr);

    // Reads the settings (at program start) into the settings object; the
    // messages go to the user.
    void LoadMemberSettings();

    // Opens the dialog on a page (modal).
    int Zeigen(Seite seite);
    void ZeigeSeite(Seite seite);
    Seite AktuelleSeite() const;

    // The text of an edit by key (tests and the window).
    QLineEdit *Edit(const QString &schluessel) const;
    QLineEdit *PfadEdit() const { return m_pfad; }

    // "&Alles übenehmen", "Übernehmen" of the database page.
    bool SaveMemberSettings();
    bool SaveDatabasePath();

    // Restarts the program after a new path (RestartProgram); false when the
    // new instance could not be started.
    std::function<bool()> Neustart;

    // "Datenbank verkleinern/reparieren": shown once a handler is set.
    void SetzeVerkleinern(std::function<void()> handler);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EditsFuellen();
    void HilfeZeigen();

    std::function<QSqlDatabase()> m_verbindung;
    tSetupdaten &m_daten;
    IUserDialogs &m_dialoge;
    TEinstellungsTexte m_texte;  // what is stored (what the edits show again after cancel)
    std::map<QString, QLineEdit *> m_edits;
    QTreeWidget *m_baum;
    QStackedWidget *m_seiten;
    QLineEdit *m_pfad;
    QPushButton *m_verkleinern;
    QToolButton *m_hilfe;
};

} // namespace orvo
