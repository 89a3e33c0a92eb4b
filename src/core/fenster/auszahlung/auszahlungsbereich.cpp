/*
 * Owns the helper objects of the payout area, and each getter creates its object on first access
 * and keeps it for as long as the area lives. Registrieren must run before any getter, since every
 * getter dereferences the context pointer it stores. The menu handlers only call the getters, so
 * the SEPA export builds the payout and the SEPA document the first time it runs. The bulk
 * deletions build TMassenloeschung in the same way. The payout reaches the bank-data check only
 * through a callback, so that dialog too is created only when the payout first checks bank data.
 */
#include "core/fenster/auszahlung/auszahlungsbereich.h"

#include "core/auszahlung/auszahlung.h"
#include "core/database/datamodules.h"
#include "core/massenloeschung/massenloeschung.h"
#include "core/mainmenu/menuknoten.h"
#include "shared/fenster/bank/tfblzcheck.h"
#include "shared/fenster/dtaus/tformdtaus.h"

namespace orvo {

TAuszahlungsBereich::TAuszahlungsBereich() = default;
TAuszahlungsBereich::~TAuszahlungsBereich() = default;

TFBlzCheck &TAuszahlungsBereich::BlzCheck()
{
    if (!m_blzCheck) {
        // The payee rows of the payout query as the payout opened it last.
        auto zeilen = [this] {
            std::vector<TBankverbindung> z;
            // Without the data module the check gets an empty list.
            if (m_k->Dam1)
                for (const TPreisZeile &p : PreisZeilen(m_k->Dam1->QryAusz))
                    z.push_back({p.IBAN, p.BIC, p.Nachname, p.Vorname});
            return z;
        };
        m_blzCheck = std::make_unique<TFBlzCheck>(m_k->Verbindungsquelle(), zeilen, m_k->Dialoge, m_k->Hauptfenster());
    }
    return *m_blzCheck;
}

TFormDtaus &TAuszahlungsBereich::Dtaus()
{
    if (!m_dtaus)
        m_dtaus = std::make_unique<TFormDtaus>(m_k->Dialoge, m_k->Hauptfenster());
    return *m_dtaus;
}

TAuszahlung &TAuszahlungsBereich::Auszahlung()
{
    if (!m_auszahlung) {
        // Expects m_k->Dam1 to exist: its payout query is passed here without a check.
        m_auszahlung = std::make_unique<TAuszahlung>(m_k->Dam1->QryAusz, m_k->Setupdat, m_k->Dialoge);
        // The callback goes through BlzCheck(), so the dialog is created only when the payout
        // first checks bank data.
        m_auszahlung->BankdatenPruefen = [this](const QStringList &zeilen) { return BlzCheck().Pruefen(zeilen); };
    }
    return *m_auszahlung;
}

TSepaUeberweisungen &TAuszahlungsBereich::SepaDokument()
{
    if (!m_sepa)
        m_sepa = std::make_unique<TSepaUeberweisungen>(m_k->Dialoge);
    return *m_sepa;
}

TMassenloeschung &TAuszahlungsBereich::Massenloeschung()
{
    if (!m_loeschung)
        m_loeschung = std::make_unique<TMassenloeschung>(m_k->Verbindungsquelle(), m_k->Dialoge);
    return *m_loeschung;
}

void TAuszahlungsBereich::Registrieren(TKestrionKontext &k)
{
    // Stored first; every handler below reaches its object through a getter that uses m_k.
    m_k = &k;
    // The bank-data check and the DTAUS viewer are created when first used.
    k.Menue.SetHandler(knoten::SepaExport, [this] { Auszahlung().SepaExport(SepaDokument()); });
    k.Menue.SetHandler(knoten::AlleWettbewerbsdefLoeschen, [this] { Massenloeschung().AlleWettbewerbsdefLoeschen(); });
    k.Menue.SetHandler(knoten::AlleErgebnisseLoeschen, [this] { Massenloeschung().AlleErgebnisseLoeschen(); });
    k.Menue.SetHandler(knoten::UnnoetigeErgebnisseLoeschen, [this] { Massenloeschung().UnnoetigeErgebnisseEntfernen(); });
}

} // namespace orvo
