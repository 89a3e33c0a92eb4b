#pragma once
// "DTAUS-Export": lists the transactions of a DTAUS file, shows the cover
// sheet for handing the file to a bank, and prints either.
#include "platform/dialogs.h"
#include "shared/dtaus/dtaus.h"

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QToolButton;

namespace orvo {

class TFormDtaus : public QDialog {
    Q_OBJECT
public:
    explicit TFormDtaus(IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Puts the name into the file field, reads the file and shows the window
    // modally (maximized) when it was read. False when it was not.
    bool DtausAnzeigen(const QString &dateiname);
    // Reads the file into the list; a refused file gives an error message
    // and false (the list keeps what was listed before the fault).
    bool DtausLesen(const QString &dateiname);

    // "Inhaltsliste": reads the file of the file field again.
    void Inhaltsliste();
    // "Begleitzettel": the cover sheet replaces the list.
    void Begleitzettel();
    // "Drucken": the print dialog (offering the selection when there is
    // one), then the list or the selected lines.
    void Drucken();
    // Prints the lines on a printer that is set up already, in a fixed-pitch
    // font small enough for the widest line (a printer that writes a file
    // writes it through the platform's writer). False with a German message.
    static bool ZeilenDrucken(QPrinter &drucker, const QStringList &zeilen, QString *fehler);

    const TDtausDatei &Datei() const { return m_datei; }
    QStringList Liste() const;

    // Chooses and sets up the printer; the default shows the print dialog.
    // `auswahl`: the list has selected text. False when the user cancels.
    std::function<bool(QPrinter &drucker, bool auswahl)> DruckerWaehlen;
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    QLineEdit *FilenameEdit1 = nullptr;
    QToolButton *Durchsuchen = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr;
    QAction *InhaltslisteAktion = nullptr;
    QAction *BegleitzettelAktion = nullptr;
    QAction *DruckenAktion = nullptr;
    QAction *HilfeAktion = nullptr;

private:
    void ListeZeigen(const QStringList &zeilen);
    void DateinameGeaendert();
    void DateiSuchen();

    IUserDialogs &m_dialoge;
    TDtausDatei m_datei;
    QString m_gelesen;   // the name last read
};

} // namespace orvo
