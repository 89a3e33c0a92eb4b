#pragma once
// Registration's view of the program's member source (TDamPass) and the
// class determination over the competition database's class table.
#include "registration/starter/mitgliederzugriff.h"

#include <QSqlDatabase>

#include <functional>

namespace orvo {

class TDamPassZugriff : public TMitgliederZugriff {
public:
    bool Offen() const override;
    std::optional<TMitglied> MitgliedSuchen(const QString &nummer, const QString &vereinsnr) override;
    std::optional<TMitgliederVerein> VereinSuchen(int verein) override;
    std::vector<TMitgliederVerein> AlleVereine() override;
};

// The class of the competition database's table Klasse for the sport year
// of the settings.
TKlassenBestimmung KlassenBestimmungWettkampf(std::function<QSqlDatabase()> verbindung);

} // namespace orvo
