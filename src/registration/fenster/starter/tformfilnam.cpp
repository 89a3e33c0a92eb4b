/*
 * Builds the "Filename eingeben" dialog, in which the target file of an address export is picked
 * through the file dialog instead of being typed. The edit is read-only and OK starts disabled.
 * Waehlen asks IUserDialogs::SaveFileName with the request that AdressexportDateiwahl builds for
 * the folder given at construction. A confirmed choice fills the edit and enables OK. After accept
 * the caller reads Dateiname, which returns the edit's text in native separators.
 */
#include "registration/fenster/starter/tformfilnam.h"

#include "registration/starter/adressexport.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFormFilNam::TFormFilNam(const QString &ordner, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_ordner(ordner), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormFilNam"));
    setWindowTitle(QStringLiteral("Filename eingeben"));
    auto *layout = new QVBoxLayout(this);
    auto *zeile = new QHBoxLayout;
    EditDatei = new QLineEdit(this);
    EditDatei->setReadOnly(true);
    EditDatei->setMinimumWidth(360);
    EditDatei->setToolTip(QStringLiteral("Mit \"…\" die Datei wählen"));
    BtnWaehlen = new QPushButton(QStringLiteral("…"), this);
    BtnWaehlen->setToolTip(QStringLiteral("Datei wählen"));
    // With autoDefault off, Enter goes to the default OK button rather than opening the file
    // dialog.
    BtnWaehlen->setAutoDefault(false);
    auto *beschriftung = new QLabel(QStringLiteral("Datei:"), this);
    beschriftung->setBuddy(BtnWaehlen);
    zeile->addWidget(beschriftung);
    zeile->addWidget(EditDatei, 1);
    zeile->addWidget(BtnWaehlen);
    layout->addLayout(zeile);
    auto *knoepfe = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    // OK stays disabled until Waehlen has taken a name from the file dialog.
    BtnOk->setEnabled(false);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);
    connect(BtnWaehlen, &QPushButton::clicked, this, &TFormFilNam::Waehlen);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormFilNam::Dateiname() const
{
    return EditDatei->text();
}

void TFormFilNam::Waehlen()
{
    FileRequest r = AdressexportDateiwahl(m_ordner);
    // The file chosen before (a name alone lies in the proposed folder).
    r.fileName = QDir::fromNativeSeparators(EditDatei->text());
    // An empty result (dialog cancelled) leaves both the edit and the OK state unchanged.
    if (const auto datei = m_dialoge.SaveFileName(r)) {
        EditDatei->setText(QDir::toNativeSeparators(*datei));
        BtnOk->setEnabled(true);
    }
}

} // namespace orvo
