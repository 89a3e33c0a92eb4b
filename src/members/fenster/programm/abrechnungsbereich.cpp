#include "members/fenster/programm/abrechnungsbereich.h"

#include "members/abrechnungslauf.h"
#include "members/beitraege.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfabrechnungslauf.h"
#include "members/mgdesigns.h"
#include "shared/fenster/dtaus/tformdtaus.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

TAbrechnungsBereich::TAbrechnungsBereich() = default;

TAbrechnungsBereich::~TAbrechnungsBereich()
{
    // The window before the run it works with.
    m_fenster.reset();
    m_lauf.reset();
}

void TAbrechnungsBereich::Registrieren(TMitgliederKontext &k)
{
    m_k = &k;
    k.SetzeMenueHandler(mgmenue::Abrechnungslauf, [this] {
        // What is typed is saved first; the run works on the stored fees.
        if (m_k->FMG && !m_k->FMG->AllesSpeichern())
            return;
        Abrechnungslauf().exec();
    });
    // A billing run ended from outside (killed, a power cut) is finished
    // before anything else, and the user is told what was done.
    k.BeimErstenZeigen.insert(k.BeimErstenZeigen.begin(), [this] {
        AbrechnungslaufNachholen(m_k->Verbindung(), m_k->Dialoge);
        return false;
    });
    k.SetzeMenueHandler(mgmenue::Umbuchen, [this] { Umbuchen(); });
    k.SetzeMenueHandler(mgmenue::DisketteEinlesen, [this] { DisketteEinlesen(); });
}

void TAbrechnungsBereich::BeitraegeNeuLesen()
{
    if (!m_k->DM || !m_k->DM->Verbunden())
        return;
    TDatenTabelle &betraege = m_k->DM->ADBetraege();
    if (!betraege.HatNeueZeile())
        betraege.Neuladen();
}

int TAbrechnungsBereich::Umbuchen()
{
    if (!m_k->DM || !m_k->DM->Verbunden())
        return -1;
    // What is typed is saved first; the rebooking works on the stored fees.
    if (m_k->FMG && !m_k->FMG->AllesSpeichern())
        return -1;
    TBeitragsrechnung rechnung(m_k->Verbindungsquelle(), m_k->Dialoge);
    const int bewegt = rechnung.RebookFamilyFees([this] {
        // The list of what moves, before the last question.
        const auto id = DesignMitTitel(m_k->Verbindung(), kDesignUmbuchungsliste);
        if (!id)
            m_k->Dialoge.MessageDlg(QStringLiteral("Der Report \"%1\" wurde nicht gefunden!").arg(kDesignUmbuchungsliste),
                                    MsgType::Error, mbOK);
        else if (m_k->DesignVorschau)
            m_k->DesignVorschau(*id);
    });
    if (bewegt >= 0) {
        BeitraegeNeuLesen();
        m_k->Dialoge.MessageDlg(QStringLiteral("%1 Beiträge wurden umgebucht.").arg(bewegt), MsgType::Information, mbOK);
    }
    return bewegt;
}

void TAbrechnungsBereich::DisketteEinlesen()
{
    QString datei = QDir(m_k->Konstanten.ArbeitsVerzeichnis).filePath(QStringLiteral("Dtaus1.dta"));
    if (!m_k->Dialoge.InputQuery(QStringLiteral("Datenträgeraustauch"), QStringLiteral("Datei:"), datei))
        return;
    TFormDtaus fenster(m_k->Dialoge, m_k->Hauptfenster());
    fenster.DtausAnzeigen(datei.trimmed());
}

TFAbrechnungslauf &TAbrechnungsBereich::Abrechnungslauf()
{
    if (!m_fenster) {
        m_lauf = std::make_unique<TAbrechnungslauf>(m_k->Verbindungsquelle(), m_k->Setupdaten, m_k->Dialoge);
        m_lauf->Vorschau = [this](int id) {
            if (m_k->DesignVorschau)
                m_k->DesignVorschau(id);
        };
        // The list of all amounts is closed by the user before the file is
        // written and the fees are booked.
        m_lauf->VorschauAbwarten = [this](int id) {
            if (m_k->DesignVorschauAbwarten)
                m_k->DesignVorschauAbwarten(id);
            else if (m_k->DesignVorschau)
                m_k->DesignVorschau(id);
        };
        // The file for the bank lies where the treasurer finds it to upload
        // it: beside the member database, in the suite's data folder.
        const QString ordner = m_k->DM && !m_k->DM->Pfad().isEmpty() ? QFileInfo(m_k->DM->Pfad()).absolutePath()
                                                                     : m_k->Konstanten.ArbeitsVerzeichnis;
        const QString vorgabe = QDir(ordner).filePath(QStringLiteral("sepa.xml"));
        m_fenster = std::make_unique<TFAbrechnungslauf>(*m_lauf, vorgabe, m_k->Dialoge, m_k->Hauptfenster());
        // The member's fees show what the run booked.
        m_fenster->NachLauf = [this] { BeitraegeNeuLesen(); };
    }
    return *m_fenster;
}

} // namespace orvo
