#pragma once
// The address exports of the starter list: "Adressexport Erg.-Hefte" writes
// the addresses of the starters who want a result booklet (design of the
// event option PANERGHFT), "Adressexport-Einladungen" those for the
// invitations (PANEINLAD), as a text file through the printing module.
#include "platform/dialogs.h"

#include <QString>

namespace orvo {

enum class TAdressexport { ErgHefte, Einladungen };

// The menu entry's caption and the event option naming the design.
QString AdressexportTitel(TAdressexport art);
QString AdressexportOption(TAdressexport art);

// The choice of the file: text files offered first, a name without an
// extension gets ".TXT" (the file holds text), starting in `ordner`.
FileRequest AdressexportDateiwahl(const QString &ordner);

// May the export write `datei`? An existing file asks
// "File <name> existiert!, Überschreiben?"; only Yes goes on. An empty
// name or a folder that does not exist is refused with a message.
bool AdressexportZielFrei(const QString &datei, IUserDialogs &dialoge);

} // namespace orvo
