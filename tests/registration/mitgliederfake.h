#pragma once
// The member database of the member program (member numbers) as a plain
// list of members, for the tests of the member take-over.
#include "registration/starter/mitgliederzugriff.h"

#include <vector>

class MitgliederprogrammFake : public orvo::TMitgliederZugriff {
public:
    orvo::TMitgliederQuelle Quelle() const override
    {
        return orvo::LayoutBeschreibung(orvo::TMitgliederLayout::Mitgliederprogramm);
    }
    std::optional<orvo::TMitglied> MitgliedSuchen(const QString &, const QString &) override { return std::nullopt; }
    std::optional<orvo::TMitgliederVerein> VereinSuchen(int) override { return std::nullopt; }
    std::vector<orvo::TMitgliederVerein> AlleVereine() override { return {}; }
    std::vector<orvo::TMitglied> AlleMitglieder() override { return mitglieder; }

    std::vector<orvo::TMitglied> mitglieder;
};
