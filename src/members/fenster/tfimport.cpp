/*
 * Builds the "Daten-Import" window, which reads the old DOS member program's files through
 * TDosImport. The folder field starts with VorgabeOrdner in native separators and can be typed
 * over or replaced through the folder button. Start converts the field back, trims it and passes
 * it, with the conversion switch, to ImportDosMemberData. The lines that call collects land in the
 * read-only Bemerkungen box, and NachImport runs only after a successful import.
 */
#include "members/fenster/tfimport.h"

#include "members/fenster/arbeitsfenster.h"
#include <QMenuBar>
#include "platform/sanduhr.h"
#include "shared/help.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

QString TFimport::VorgabeOrdner()
{
    // QDir::homePath uses "/" on every platform, so the path is built with "/" and converted only
    // for display.
    return QDir::homePath() + QStringLiteral("/Kalvo/DATEN");
}

TFimport::TFimport(TDosImport &import, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_import(import), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFimport"));
    setWindowTitle(QStringLiteral("Daten-Import"));
    const TArbeitsMenue menue =
        ArbeitsMenue(this, m_dialoge, HelpId("Mitgliederverwaltung_allgemein.htm#Extras"));
    Schliessen = menue.Schliessen;
    Hilfe = menue.Hilfe;

    Ordner = new QLineEdit(QDir::toNativeSeparators(VorgabeOrdner()));
    Ordner->setObjectName(QStringLiteral("Ordner"));
    OrdnerWaehlen = new QToolButton;
    OrdnerWaehlen->setObjectName(QStringLiteral("OrdnerWaehlen"));
    OrdnerWaehlen->setText(QStringLiteral("..."));
    OrdnerWaehlen->setToolTip(QStringLiteral("Ordner mit den Dateien des DOS-Programms auswählen"));
    connect(OrdnerWaehlen, &QToolButton::clicked, this, [this] {
        FileRequest anfrage;
        anfrage.caption = QStringLiteral("Ordner des DOS-Programms");
        // The folder dialog opens at the folder currently in the field. A cancelled dialog leaves
        // the field unchanged.
        anfrage.folder = Ordner->text();
        if (const auto ordner = m_dialoge.FolderName(anfrage))
            Ordner->setText(QDir::toNativeSeparators(*ordner));
    });
    Umrechnen = new QCheckBox(QStringLiteral("Beittragsstufen von DM auf EURO umrechnen"));
    Umrechnen->setObjectName(QStringLiteral("Umrechnen"));
    Umrechnen->setChecked(true);
    Start = new QPushButton(QStringLiteral("Start "));
    Start->setObjectName(QStringLiteral("Start"));
    connect(Start, &QPushButton::clicked, this, &TFimport::ImportDosMemberData);
    Bemerkungen = new QPlainTextEdit;
    Bemerkungen->setObjectName(QStringLiteral("Bemerkungen"));
    Bemerkungen->setReadOnly(true);

    auto *raster = new QGridLayout;
    auto *ordnerLabel = new QLabel(QStringLiteral("&Ordner der DOS-Daten"));
    ordnerLabel->setBuddy(Ordner);
    raster->addWidget(ordnerLabel, 0, 0);
    raster->addWidget(Ordner, 0, 1);
    raster->addWidget(OrdnerWaehlen, 0, 2);
    raster->addWidget(Umrechnen, 1, 1, 1, 2);
    raster->addWidget(Start, 2, 1, Qt::AlignLeft);
    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menue.Leiste);
    l->addLayout(raster);
    l->addWidget(new QLabel(QStringLiteral("Bemerkungen")));
    l->addWidget(Bemerkungen, 1);
    resize(600, 420);
}

bool TFimport::ImportDosMemberData()
{
    // Start is disabled before the run and enabled again only after the remarks are shown and
    // NachImport has returned.
    Start->setEnabled(false);
    Bemerkungen->clear();
    QStringList zeilen;
    bool ok = false;
    {
        TSanduhr sanduhr;
        // fromNativeSeparators undoes the display conversion, and trimmed drops spaces typed
        // around the path. On Windows, " C:\Kalvo\DATEN " becomes "C:/Kalvo/DATEN".
        ok = m_import.ImportDosMemberData(QDir::fromNativeSeparators(Ordner->text().trimmed()), Umrechnen->isChecked(),
                                          zeilen);
    }
    // The remarks are shown whether or not the import succeeded.
    Bemerkungen->setPlainText(zeilen.join(u'\n'));
    // Unlike NachLauf in the fee window, this callback depends on the result.
    if (ok && NachImport)
        NachImport();
    Start->setEnabled(true);
    return ok;
}

} // namespace orvo
