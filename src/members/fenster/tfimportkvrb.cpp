/*
 * Builds the dialog that imports federation members from a KVRB-Win Access file. The file field is
 * read-only, so a file gets in only through the choose button and DateiOeffnen. DateiOeffnen reads
 * the file with VerbandDateiLesen and keeps the table in m_tabelle, and Start is enabled only
 * while such a table is held. ImportFederationMembers passes that table and the sport year from
 * the constructor to TVerbandImport. It then shows any notes as a warning, calls NachImport and
 * closes the dialog as accepted.
 */
#include "members/fenster/tfimportkvrb.h"

#include "platform/sanduhr.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

TFImportKVRB::TFImportKVRB(TVerbandImport &import, int sportjahr, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_import(import), m_sportjahr(sportjahr), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFImportKVRB"));
    setWindowTitle(QStringLiteral("Daten Import von KVRB-Win"));
    Hinweis = new QLabel(QStringLiteral("Wählen Sie die Datei KVRBvd.mdb aus"));
    Sportjahr = new QLabel(QStringLiteral("Klassenberechnung wird für Sportjahr ") + QString::number(sportjahr) +
                           QStringLiteral(" durchgeführt"));
    Sportjahr->setObjectName(QStringLiteral("Sportjahr"));
    Datei = new QLineEdit(kVerbandDateiVorgabe);
    Datei->setObjectName(QStringLiteral("Datei"));
    Datei->setReadOnly(true);
    Hinweis->setBuddy(Datei);
    DateiWaehlen = new QToolButton;
    DateiWaehlen->setObjectName(QStringLiteral("DateiWaehlen"));
    DateiWaehlen->setText(QStringLiteral("..."));
    DateiWaehlen->setToolTip(QStringLiteral("Datei auswählen"));
    connect(DateiWaehlen, &QToolButton::clicked, this, &TFImportKVRB::Waehlen);
    Start = new QPushButton(QStringLiteral("Start"));
    Start->setObjectName(QStringLiteral("Start"));
    // Start stays disabled until a file has been read successfully.
    Start->setEnabled(false);
    connect(Start, &QPushButton::clicked, this, &TFImportKVRB::ImportFederationMembers);
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto *datei = new QHBoxLayout;
    datei->addWidget(Datei, 1);
    datei->addWidget(DateiWaehlen);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Start);
    knoepfe->addWidget(Abbrechen);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Hinweis);
    l->addLayout(datei);
    l->addWidget(Sportjahr);
    l->addStretch(1);
    l->addLayout(knoepfe);
    resize(480, 170);
}

bool TFImportKVRB::Waehlen()
{
    FileRequest anfrage;
    anfrage.caption = QStringLiteral("KVRB-Access-Datei");
    // The file chosen before, else the file's usual name.
    anfrage.fileName = Datei->text().trimmed().isEmpty() ? kVerbandDateiVorgabe : Datei->text();
    // The file's name in any letter case.
    anfrage.filter = QStringLiteral("KVRB-Access-Datei ([Kk][Vv][Rr][Bb][Vv][Dd].[Mm][Dd][Bb])");
    const auto pfad = m_dialoge.OpenFileName(anfrage);
    // A cancelled dialog returns false and keeps the previous file and table.
    if (!pfad)
        return false;
    return DateiOeffnen(*pfad);
}

bool TFImportKVRB::DateiOeffnen(const QString &pfad)
{
    Datei->setText(QDir::toNativeSeparators(pfad));
    // The old table is dropped and Start disabled before reading, so after a failed read nothing
    // from the earlier file can be imported. The field shows the new path even then.
    m_tabelle.reset();
    Start->setEnabled(false);
    QString fehler;
    {
        TSanduhr sanduhr;
        m_tabelle = VerbandDateiLesen(pfad, &fehler);
    }
    // On failure, the text VerbandDateiLesen left in fehler is shown as an error and Start stays
    // disabled.
    if (!m_tabelle) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return false;
    }
    Start->setEnabled(true);
    return true;
}

int TFImportKVRB::ImportFederationMembers()
{
    // Without a table there is nothing to import, and the result is -1.
    if (!m_tabelle)
        return -1;
    Start->setEnabled(false);
    int anzahl = -1;
    QStringList hinweise;
    {
        TSanduhr sanduhr;
        anzahl = m_import.ImportFederationMembers(*m_tabelle, m_sportjahr, &hinweise);
    }
    Start->setEnabled(true);
    // A negative count means the import failed. The dialog stays open with Start enabled again,
    // and no notes are shown and no callback runs.
    if (anzahl < 0)
        return anzahl;
    // The notes are shown before NachImport and accept. A count of 0 still counts as success and
    // closes the dialog.
    if (!hinweise.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("Bitte prüfen:\n") + hinweise.join(u'\n'), MsgType::Warning, mbOK);
    if (NachImport)
        NachImport();
    accept();
    return anzahl;
}

} // namespace orvo
