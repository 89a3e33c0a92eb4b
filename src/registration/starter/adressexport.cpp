/*
 * Helpers for the two address exports of the starter list. The export kind picks the caption and
 * the event option, the file request offers text first, and the target check asks or warns through
 * IUserDialogs before anything is written.
 */
#include "registration/starter/adressexport.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

QString AdressexportTitel(TAdressexport art)
{
    return art == TAdressexport::ErgHefte ? QStringLiteral("Adressexport Erg.-Hefte")
                                          : QStringLiteral("Adressexport-Einladungen");
}

QString AdressexportOption(TAdressexport art)
{
    return art == TAdressexport::ErgHefte ? QStringLiteral("PANERGHFT") : QStringLiteral("PANEINLAD");
}

FileRequest AdressexportDateiwahl(const QString &ordner)
{
    FileRequest r;
    r.caption = QStringLiteral("Filename eingeben");
    r.folder = ordner;
    r.filter = QStringLiteral("TXT-Files (*.TXT *.txt);;RTF-Files (*.RTF *.rtf)");
    r.defaultSuffix = QStringLiteral("TXT");
    return r;
}

bool AdressexportZielFrei(const QString &datei, IUserDialogs &dialoge)
{
    // A name of only blanks counts as empty and is refused like an empty one.
    if (datei.trimmed().isEmpty()) {
        dialoge.MessageDlg(QStringLiteral("Bitte einen Dateinamen angeben."), MsgType::Warning, mbOK);
        return false;
    }
    const QFileInfo info(datei);
    // A relative name is resolved against the current directory. Only the folder must exist; a
    // missing file is the normal case.
    if (!info.absoluteDir().exists()) {
        dialoge.MessageDlg(QStringLiteral("Den Ordner %1 gibt es nicht.").arg(QDir::toNativeSeparators(info.absolutePath())),
                           MsgType::Warning, mbOK);
        return false;
    }
    if (info.exists()) {
        // Only a Yes answer lets the export overwrite the existing file.
        return dialoge.MessageDlg(QStringLiteral("File %1 existiert!, Überschreiben?").arg(datei), MsgType::Warning,
                                  mbYes | mbNo) == MsgResult::Yes;
    }
    return true;
}

} // namespace orvo
