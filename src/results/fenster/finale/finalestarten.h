#pragma once
// FinaleStarten: the user picks a discipline with a final ("Final -
// Disziplinen"), then its final window opens modally on the ranking page
// (true) or the "Manuell" page.
#include "platform/dialogs.h"

#include <QSqlDatabase>

#include <functional>

class QWidget;

namespace orvo {

class TFRMAnsteuerung;

void FinaleStarten(bool rangliste, std::function<QSqlDatabase()> verbindung, TFRMAnsteuerung &treiber,
                   IUserDialogs &dialoge, QWidget *parent = nullptr);

} // namespace orvo
