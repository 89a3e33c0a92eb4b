#pragma once
// Fees of the members: the fee calculation, which turns every member's fee
// level into an open fee entry, and the rebooking of family members' fees
// onto the member who pays for them. Amounts are integer cents; every change
// runs in one transaction, so a refusal or a failure leaves the fees as they
// were.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

// The remark of the fee entries the calculation makes, as the window offers it.
inline const QString kBeitragBemerkungVorgabe = QStringLiteral("SV. MITGLIEDSBEITR.");
// The width of a fee entry's description.
inline constexpr int kBeitragBezeichnungBreite = 27;
// The note's width.
inline constexpr int kBeitragNotizBreite = 50;

class TBeitragsrechnung {
public:
    TBeitragsrechnung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // "Start": checks that every member has a fee level that exists (level
    // letters match in any case); with `offeneLoeschen` the open entries of
    // earlier calculations go (hand-made and paid entries stay); then one
    // entry of type "B" per member whose level has an amount above 0, with
    // the remark as description. Check, delete and insert run in one
    // transaction. The log lines are appended to `protokoll`; errors are shown
    // through the dialogs. False when refused or failed: nothing changed.
    bool CalculateFees(const QString &bemerkung, bool offeneLoeschen, QStringList &protokoll);

    // "Umbuchen auf andere (Famillien-)Mitglieder": asks, shows the list of
    // what moves (`vorschau`, may be empty), asks again, then moves every fee
    // entry (open or paid) of a member who pays together with another member
    // to that member, noting "Von " + first name + " " + surname of the
    // former member, in one transaction. Entries of a member whose payer does
    // not exist stay and are named. Returns the number of entries moved, -1
    // when the user cancelled or the database refused.
    int RebookFamilyFees(const std::function<void()> &vorschau = {});

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
