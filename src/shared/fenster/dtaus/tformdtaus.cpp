/*
 * Shows the records of a DTAUS file as plain text lines in one editable list and prints them.
 * Every read goes through DtausLesen, which stores the name in m_gelesen and always replaces the
 * list with the file's lines, so the file field, the browse button and "Inhaltsliste" all behave
 * alike. "Begleitzettel" swaps the list for the cover sheet of the file last read. Drucken chooses
 * a printer through the DruckerWaehlen hook or Qt's print dialog, cuts the lines down to the
 * selection when asked, and hands them to the static ZeilenDrucken, which paints them through
 * report::TDruckAusgabe.
 */
#include "shared/fenster/dtaus/tformdtaus.h"
#include "platform/fenster/hilfetaste.h"

#include "platform/dialogs.h"
#include "platform/report/fenster/reportdrucker.h"
#include "shared/fenster/textliste.h"
#include "shared/help.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

// Builds the tool bar, then the file row, then the list, in that top-to-bottom order. The list
// takes all the spare height (stretch 1), and the file field all the spare width of its row.
TFormDtaus::TFormDtaus(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFormDtaus"));
    setWindowTitle(QStringLiteral("DTAUS-Export"));
    // The window's help topic is the same one the "Hilfe" action opens below.
    SetHilfethema(this, HelpId("Mitgliederverwaltung_allgemein"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *layout = new QVBoxLayout(this);
    auto *werkzeuge = new QToolBar(this);
    werkzeuge->setToolButtonStyle(Qt::ToolButtonTextOnly);
    InhaltslisteAktion = werkzeuge->addAction(QStringLiteral("Inhaltsliste"));
    InhaltslisteAktion->setToolTip(QStringLiteral("Inhaltsliste der DTA-Datei"));
    BegleitzettelAktion = werkzeuge->addAction(QStringLiteral("Begleitzettel"));
    BegleitzettelAktion->setToolTip(QStringLiteral("Begleitzettel erstellen"));
    DruckenAktion = werkzeuge->addAction(QStringLiteral("Drucken"));
    DruckenAktion->setToolTip(QStringLiteral("Druckt die angezeigte Liste"));
    HilfeAktion = werkzeuge->addAction(QStringLiteral("Hilfe"));
    layout->addWidget(werkzeuge);

    auto *dateiZeile = new QHBoxLayout;
    auto *beschriftung = new QLabel(QStringLiteral("DTA-Fille:"), this);
    dateiZeile->addWidget(beschriftung);
    FilenameEdit1 = new QLineEdit(this);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    beschriftung->setBuddy(FilenameEdit1);
    dateiZeile->addWidget(FilenameEdit1, 1);
    Durchsuchen = new QToolButton(this);
    Durchsuchen->setObjectName(QStringLiteral("Durchsuchen"));
    Durchsuchen->setText(QStringLiteral("..."));
    Durchsuchen->setToolTip(QStringLiteral("DTA-Datei auswählen"));
    dateiZeile->addWidget(Durchsuchen);
    layout->addLayout(dateiZeile);

    // Liste and Drucken read this widget's plain text line by line, so whatever it shows is what
    // gets printed.
    RichEdit1 = TextlisteAnlegen(this);
    layout->addWidget(RichEdit1, 1);
    resize(1000, 600);

    connect(InhaltslisteAktion, &QAction::triggered, this, &TFormDtaus::Inhaltsliste);
    connect(BegleitzettelAktion, &QAction::triggered, this, &TFormDtaus::Begleitzettel);
    connect(DruckenAktion, &QAction::triggered, this, &TFormDtaus::Drucken);
    connect(HilfeAktion, &QAction::triggered, this,
            [this] { m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_allgemein")); });
    // editingFinished fires on Enter and also when the field loses focus. DateinameGeaendert drops
    // unchanged names, so merely leaving the field does not read the file again.
    connect(FilenameEdit1, &QLineEdit::editingFinished, this, &TFormDtaus::DateinameGeaendert);
    connect(Durchsuchen, &QToolButton::clicked, this, &TFormDtaus::DateiSuchen);
}

bool TFormDtaus::DtausAnzeigen(const QString &dateiname)
{
    // The name goes into the field before reading, so it stays visible even when the file is
    // refused and the window does not open.
    FilenameEdit1->setText(dateiname);
    if (!DtausLesen(dateiname))
        return false;
    // The maximized state is set before exec, so the window opens maximized. exec blocks until the
    // window closes, and the result is true however it was closed.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return true;
}

bool TFormDtaus::DtausLesen(const QString &dateiname)
{
    // The name is stored even when reading fails. A refused name that is left unchanged is
    // therefore not read again each time the field loses focus.
    m_gelesen = dateiname;
    const bool ok = m_datei.DtausLesen(dateiname);
    // The list is replaced with the file's lines whether or not reading succeeded; the error box
    // comes afterwards, over the new list.
    ListeZeigen(m_datei.Zeilen());
    if (!ok)
        m_dialoge.MessageDlg(m_datei.Fehler(), MsgType::Error, mbOK);
    return ok;
}

void TFormDtaus::ListeZeigen(const QStringList &zeilen)
{
    // Lines are joined with '\n' and Liste splits on it again. An empty list becomes an empty
    // text, which Liste returns as one empty line.
    RichEdit1->setPlainText(zeilen.join(u'\n'));
}

QStringList TFormDtaus::Liste() const
{
    // This reads what the widget shows now: the cover sheet after "Begleitzettel", and any typed
    // changes.
    return RichEdit1->toPlainText().split(u'\n');
}

void TFormDtaus::Inhaltsliste()
{
    // This reads again even when the name has not changed, unlike DateinameGeaendert.
    DtausLesen(FilenameEdit1->text());
}

void TFormDtaus::DateinameGeaendert()
{
    // An exact, case-sensitive string comparison against the name last read.
    if (FilenameEdit1->text() != m_gelesen)
        DtausLesen(FilenameEdit1->text());
}

void TFormDtaus::DateiSuchen()
{
    FileRequest wahl;
    wahl.caption = QStringLiteral("DTA-Datei");
    // The dialog is given the current name with '/' separators, whatever the field shows.
    wahl.fileName = QDir::fromNativeSeparators(FilenameEdit1->text());
    wahl.filter = QStringLiteral("DTA-Dateien (*.Dta *.dta *.DTA);;Alle Dateien (*)");
    const std::optional<QString> datei = m_dialoge.OpenFileName(wahl);
    // Cancelling, or an empty answer, leaves the field and the list as they were.
    if (!datei || datei->isEmpty())
        return;
    FilenameEdit1->setText(*datei);
    DtausLesen(*datei);
}

void TFormDtaus::Begleitzettel()
{
    // The sheet comes from the file last read (m_datei), not from the current text of the file
    // field. The date comes from the Heute hook, which defaults to today.
    ListeZeigen(m_datei.Begleitzettel(Heute()));
}

void TFormDtaus::Drucken()
{
    // The cursor is copied before any dialog opens, so the selection is taken from the list as it
    // was when printing began.
    const QTextCursor auswahl = RichEdit1->textCursor();
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(QStringLiteral("Orvo-Tirlandaen DTAUS-Liste"));
    if (DruckerWaehlen) {
        if (!DruckerWaehlen(drucker, auswahl.hasSelection()))
            return;
    } else {
        QPrintDialog dlg(&drucker, this);
        // The "selection" range is offered only when there is selected text.
        dlg.setOption(QAbstractPrintDialog::PrintSelection, auswahl.hasSelection());
        dlg.setWindowTitle(QStringLiteral("Drucken"));
        if (dlg.exec() != QDialog::Accepted)
            return;
    }
    QStringList zeilen = Liste();
    // Both tests are needed, because the hook can report the selection range even when the list
    // has no selected text.
    if (drucker.printRange() == QPrinter::Selection && auswahl.hasSelection()) {
        // Whole lines of the selection.
        const QTextDocument *doc = RichEdit1->document();
        const int von = doc->findBlock(auswahl.selectionStart()).blockNumber();
        const int bis = doc->findBlock(auswahl.selectionEnd()).blockNumber();
        zeilen = zeilen.mid(von, bis - von + 1);
    }
    QString fehler;
    if (!ZeilenDrucken(drucker, zeilen, &fehler))
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
}

// The printer must be set up already, and `fehler` may be null. Every failure returns false with a
// German message.
bool TFormDtaus::ZeilenDrucken(QPrinter &drucker, const QStringList &zeilen, QString *fehler)
{
    // A printer that writes a file paints into memory; the file goes
    // through the platform's writer at the end.
    report::TDruckAusgabe ausgabe(drucker);
    QPagedPaintDevice &geraet = ausgabe.Geraet();
    QPainter maler;
    // When painting cannot start, a printer writing to a file reports through the output's own
    // text; otherwise the message names the printer.
    if (!maler.begin(&geraet)) {
        if (fehler)
            *fehler = ausgabe.InDatei()
                          ? ausgabe.Unmoeglich()
                          : QStringLiteral("Auf dem Drucker \"%1\" kann nicht gedruckt werden.").arg(drucker.printerName());
        return false;
    }
    // Only the width and height of the printable area are used. Drawing starts at 0,0 in device
    // pixels at the output's resolution.
    const QRectF seite = geraet.pageLayout().paintRectPixels(ausgabe.Aufloesung());
    // The widest line fits the page: at most 10 points, smaller when needed.
    qsizetype breiteste = 1;
    // breiteste starts at 1, so an empty list or a list of empty lines still measures one 'M', and
    // the scaling below never divides by zero.
    for (const QString &z : zeilen)
        breiteste = std::max(breiteste, z.size());
    QFont schrift = ListenSchrift(10);
    // The font is fixed-pitch, so the widest line is as wide as the same number of 'M's. Example:
    // 120 characters measuring 2000 px against a 1500 px page give 10 × 1500 / 2000 = 7.5 points.
    // The size never goes below 4 points, so at that limit a line can still run past the edge.
    const qreal breite10 = QFontMetricsF(schrift, &geraet).horizontalAdvance(QString(breiteste, u'M'));
    if (breite10 > seite.width())
        schrift.setPointSizeF(std::max(4.0, 10 * seite.width() / breite10));
    maler.setFont(schrift);
    const QFontMetricsF fm(schrift, &geraet);
    // y is the baseline; the first line sits one ascent below the top.
    qreal y = fm.ascent();
    for (const QString &z : zeilen) {
        // A page break happens when the current line's descent would pass the bottom, and the line
        // then goes first on the new page.
        if (y + fm.descent() > seite.height()) {
            geraet.newPage();
            y = fm.ascent();
        }
        maler.drawText(QPointF(0, y), z);
        y += fm.lineSpacing();
    }
    // end() failing means the printer refused the job after the pages were painted.
    if (!maler.end()) {
        if (fehler)
            *fehler = QStringLiteral("Der Drucker \"%1\" hat den Auftrag nicht angenommen.").arg(drucker.printerName());
        return false;
    }
    // For file output this writes the file; its result decides the return value.
    return ausgabe.Abschliessen(fehler);
}

} // namespace orvo
