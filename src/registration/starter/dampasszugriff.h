#pragma once
// Registration's view of the program's member source (TDamPass) and the
// class determination over the competition database's class table.
#include "registration/starter/mitgliederzugriff.h"

#include <QSqlDatabase>

#include <functional>

namespace orvo {

class TDamPass;
struct TSetupdat;

class TDamPassZugriff : public TMitgliederZugriff {
public:
    // `pass`: the program's member source (it tells the user when it is not open).
    explicit TDamPassZugriff(TDamPass &pass);

    bool Offen() const override;
    TMitgliederQuelle Quelle() const override;
    std::optional<TMitglied> MitgliedSuchen(const QString &nummer, const QString &vereinsnr) override;
    bool SucheFehlgeschlagen() const override;
    std::optional<TMitgliederVerein> VereinSuchen(int verein) override;
    std::vector<TMitgliederVerein> AlleVereine() override;
    std::vector<TMitglied> AlleMitglieder() override;

private:
    TDamPass &m_pass;
};

// The class of the competition database's table Klasse for the sport year
// of the settings.
TKlassenBestimmung KlassenBestimmungWettkampf(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat);

} // namespace orvo
