#include "maintenance/datenbanktool.h"

#include "maintenance/laufreste.h"

#include "core/database/competitiondb.h"
#include "members/mitgliederdb.h"
#include "members/setupdaten.h"
#include "platform/datenbanksperre.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/sql.h"
#include "shared/accessdatei.h"
#include "shared/erststart.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace orvo {

namespace {

const QString kFilenames = QStringLiteral("FILENAMES");

bool IstDatenbankdatei(const QString &pfad)
{
    return QFileInfo(pfad).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
}

// The tables of a file opened read-only (SQLite); nullopt when it does not open.
std::optional<QStringList> SqliteTabellen(const QString &pfad)
{
    const QString name = QStringLiteral("orvo_test_") + QUuid::createUuid().toString(QUuid::Id128);
    std::optional<QStringList> tabellen;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read-only and without creating anything.
        // The path percent-encoded: "#", "?" and "%" in it are part of the
        // name, not of the address.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(pfad).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"))) {
                tabellen = QStringList();
                while (q.next())
                    *tabellen << q.value(0).toString();
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return tabellen;
}

bool EineVon(const QStringList &tabellen, const QStringList &gesucht, bool alle)
{
    for (const QString &t : gesucht) {
        const bool da = tabellen.contains(t, Qt::CaseInsensitive);
        if (alle && !da)
            return false;
        if (!alle && da)
            return true;
    }
    return alle;
}

// What the user reads when the archive component reports an error: a German
// sentence on what failed and what to check, then the component's own text
// with its detail.
QString SicherungsFehler(int code, const QString &archiv, const QString &text)
{
    const QString name = QDir::toNativeSeparators(archiv);
    QString satz;
    switch (code) {
    case beCannotWriteArchive:
        satz = QStringLiteral("Die Datensicherungsdatei \"%1\" kann nicht geschrieben werden. Bitte prüfen Sie, ob der "
                              "Ordner vorhanden und beschreibbar ist und ob auf dem Datenträger genug Platz frei ist. "
                              "Eine vorhandene Datei dieses Namens bleibt unverändert.")
                   .arg(name);
        break;
    case beCannotReadFile:
        satz = QStringLiteral("Die Datenbank kann nicht gelesen werden; die Datensicherung \"%1\" wurde nicht geschrieben.")
                   .arg(name);
        break;
    default:
        satz = QStringLiteral("Die Datensicherung \"%1\" ist fehlgeschlagen.").arg(name);
        break;
    }
    return satz + QStringLiteral("\n\n") + text;
}

QString WiederherstellungsFehler(int code, const QString &archiv, const QString &ordner, const QString &text)
{
    const QString name = QDir::toNativeSeparators(archiv);
    QString satz;
    switch (code) {
    case beCannotReadFile:
        satz = QStringLiteral("In den Ordner \"%1\" kann nicht wiederhergestellt werden. Bitte prüfen Sie, ob der Ordner "
                              "beschreibbar ist und ob auf dem Datenträger genug Platz frei ist. Eine vorhandene Datei "
                              "dieses Namens bleibt unverändert.")
                   .arg(QDir::toNativeSeparators(ordner));
        break;
    case beCannotReadArchive:
    case beInvalidArchiveType:
    case beCompressionError:
    case beArchiveDamaged:
        satz = QStringLiteral("Die Datei \"%1\" kann nicht als Datensicherung gelesen werden: sie ist beschädigt, "
                              "unvollständig oder keine Datensicherung. Was nicht vollständig gelesen wurde, ist nicht "
                              "wiederhergestellt worden.")
                   .arg(name);
        break;
    case beUnsafeFileName:
        satz = QStringLiteral("Die Datensicherung \"%1\" enthält einen unzulässigen Dateinamen; diese Datei wurde nicht "
                              "wiederhergestellt.")
                   .arg(name);
        break;
    default:
        satz = QStringLiteral("Die Wiederherstellung aus \"%1\" ist fehlgeschlagen.").arg(name);
        break;
    }
    return satz + QStringLiteral("\n\n") + text;
}

// The archive component's closing report: 100 % without a file, whether
// the run completed or not. The tools report the 100 % of a complete run
// themselves, so that a run that stopped shows how far it got.
bool LaufEnde(const QString &datei, TPercentage prozent)
{
    return datei.isEmpty() && prozent >= 100;
}

// A percentage while the run goes on: the last block read is not yet a
// complete run (the file is put into place, the archive closed after it).
int Unterwegs(TPercentage prozent)
{
    return std::min(prozent, 99);
}

// The file's identity on its disk; 0 when there is no file.
ino_t Dateinummer(const QString &pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

// The side files the database engine keeps beside a database while it
// writes. Left by a program that ended in the middle of a write, they hold
// pages of that file and are written into whatever file has its name when
// it is next opened.
QStringList Nebendateien(const QString &datenbank)
{
    return {datenbank + QStringLiteral("-journal"), datenbank + QStringLiteral("-wal"),
            datenbank + QStringLiteral("-shm")};
}

} // namespace

std::optional<TToolSeite> ToolSchalter(const QStringList &argumente)
{
    if (argumente.isEmpty())
        return std::nullopt;
    const QString &erstes = argumente.front();
    if (erstes == QLatin1String("/b"))
        return TToolSeite::Datensicherung;
    if (erstes == QLatin1String("/r"))
        return TToolSeite::Wiederherstellen;
    if (erstes == QLatin1String("/n"))
        return TToolSeite::Komprimieren;
    return std::nullopt;
}

bool DiskettenName(const QString &archiv)
{
    const QString n = archiv.trimmed();
    return n.size() >= 2 && n.at(1) == QLatin1Char(':') &&
           (n.at(0).toUpper() == QLatin1Char('A') || n.at(0).toUpper() == QLatin1Char('B'));
}

bool TestConnection(const QString &pfad, TDatenbankArt art, QString *grund)
{
    if (grund)
        grund->clear();
    if (pfad.trimmed().isEmpty() || !QFileInfo(pfad).isFile())
        return false;
    const TDateiArt dateiArt = DateiArtPruefen(pfad);
    const QStringList mitgliederTabellen{QStringLiteral("tblMitgliederZentral"), QStringLiteral("tblMitglieder"),
                                         QStringLiteral("Mitglieder")};
    if (dateiArt == TDateiArt::Access) {
        // Only the federation's member file may be an Access file.
        if (art != TDatenbankArt::Mitglieder)
            return false;
        TAccessDatei datei(pfad);
        return datei.Offen() && EineVon(datei.Tabellen(), mitgliederTabellen, false);
    }
    if (dateiArt != TDateiArt::SQLite)
        return false;
    // The test reads read-only, which a file with an unfinished change does
    // not allow until a connection that may write has taken it back.
    if (!db::UnterbrocheneAenderungZuruecknehmen(pfad, grund))
        return false;
    const auto tabellen = SqliteTabellen(pfad);
    if (!tabellen)
        return false;
    if (art == TDatenbankArt::Wettkampf)
        return EineVon(*tabellen,
                       {QStringLiteral("Starter"), QStringLiteral("Verein"), QStringLiteral("Wettk"),
                        QStringLiteral("Ergebnis"), QStringLiteral("Wettb_def")},
                       true);
    return EineVon(*tabellen, mitgliederTabellen, false);
}

TDatenbankTool::TDatenbankTool(TToolArt art, TRegistryStore &registry, QString setupIni, IUserDialogs &dialoge)
    : m_art(art), m_registry(registry), m_setupIni(std::move(setupIni)), m_dialoge(dialoge)
{
}

QString TDatenbankTool::Archivname() const
{
    const QString vorgabe = SuiteFile(QStringLiteral("backup.bak"));
    if (m_art == TToolArt::Lundrik)
        return vorgabe;
    const QString gespeichert = TIniFile(m_setupIni).ReadString(kFilenames, QStringLiteral("BACKUPFILE"), QString()).trimmed();
    return gespeichert.isEmpty() ? vorgabe : gespeichert;
}

bool TDatenbankTool::ArchivnameMerken(const QString &archiv)
{
    if (m_art != TToolArt::Sorvik)
        return true;
    TIniFile ini(m_setupIni);
    if (ini.WriteString(kFilenames, QStringLiteral("BACKUPFILE"), archiv))
        return true;
    m_dialoge.MessageDlg(QStringLiteral("Der Name der Datensicherung \"%1\" konnte nicht in den Einstellungen "
                                        "vermerkt werden.\n%2")
                             .arg(archiv, ini.LetzterFehler().Text()),
                         MsgType::Warning, mbOK);
    return false;
}

QString TDatenbankTool::Datenbankpfad() const
{
    if (m_art == TToolArt::Lundrik)
        return GetMemberDatabasePath(m_registry);
    return CompetitionDatabasePath(TIniFile(m_setupIni).ReadString(kFilenames, QStringLiteral("DATENPFAD"), QStringLiteral("?")));
}

QString TDatenbankTool::Mitgliederpfad() const
{
    if (m_art == TToolArt::Lundrik)
        return GetMemberDatabasePath(m_registry);
    const QString gespeichert = TIniFile(m_setupIni).ReadString(kFilenames, QStringLiteral("MITGLPFAD"), QString()).trimmed();
    return gespeichert.isEmpty() ? QString() : NativeStoredPath(gespeichert);
}

QStringList TDatenbankTool::PfadePruefen() const
{
    QStringList meldungen;
    if (m_art != TToolArt::Sorvik)
        return meldungen;
    // A file that is there but has an unfinished change it cannot take back
    // here is not "not found": its message says how to mend it.
    QString grund;
    if (!TestConnection(Datenbankpfad(), TDatenbankArt::Wettkampf, &grund))
        meldungen << (grund.isEmpty() ? QStringLiteral("Eingestellte Schieß-Datenbank nicht gefunden") : grund);
    // An empty member path means: no member source.
    if (!Mitgliederpfad().isEmpty() && !TestConnection(Mitgliederpfad(), TDatenbankArt::Mitglieder, &grund))
        meldungen << (grund.isEmpty() ? QStringLiteral("Mitgliederdatenbank nicht gefunden") : grund);
    return meldungen;
}

void TDatenbankTool::PfadeUebernehmen(const QString &wettkampf, const QString &mitglieder)
{
    TIniFile setup(m_setupIni);
    auto uebernehmen = [&](const QString &pfad, TDatenbankArt art, const QString &frage, const QString &schluessel,
                           const QString &bestaetigung) {
        const bool keineQuelle = art == TDatenbankArt::Mitglieder && pfad.trimmed().isEmpty();
        QString grund;
        if (!keineQuelle && !TestConnection(pfad, art, &grund) &&
            m_dialoge.MessageDlg(grund.isEmpty() ? frage : grund + QStringLiteral("\nTrotzdem übernehmen?"),
                                 MsgType::Error, mbYes | mbNo) != MsgResult::Yes)
            return;
        if (!setup.WriteString(kFilenames, schluessel, QDir::toNativeSeparators(pfad))) {
            m_dialoge.MessageDlg(setup.LetzterFehler().Text(), MsgType::Error, mbOK);
            return;
        }
        m_dialoge.MessageDlg(bestaetigung, MsgType::Information, mbOK);
    };
    uebernehmen(wettkampf, TDatenbankArt::Wettkampf,
                QStringLiteral("Eingestellte Schieß-Datenbank nicht gefunden! Trotzdem übernehmen?"),
                QStringLiteral("DATENPFAD"), QStringLiteral("Eingestellte Schieß-Datenbank übernommen!"));
    uebernehmen(mitglieder, TDatenbankArt::Mitglieder,
                QStringLiteral("Eingestellte Mitgliederdatenbank nicht gefunden! Trotzdem übernehmen?"),
                QStringLiteral("MITGLPFAD"), QStringLiteral("Eingestellte Mitglieder-Datenbank übernommen!"));
}

bool TDatenbankTool::MitgliederpfadUebernehmen(const QString &pfad)
{
    // The member program's own rule: only a member database is stored, and
    // the product key is made when it is missing (no installer here).
    const QString fehler = SaveDatabasePath(m_registry, pfad.trimmed());
    if (!fehler.isEmpty()) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return false;
    }
    return true;
}

bool TDatenbankTool::Komprimieren(const QString &pfad)
{
    QString fehler;
    TVerdichtung bericht;
    if (!CompactAccessDatabase(pfad, &fehler, &bericht)) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return false;
    }
    if (bericht.Repariert)
        m_dialoge.MessageDlg(ReparaturBericht(bericht), bericht.Verluste.isEmpty() ? MsgType::Information : MsgType::Warning,
                             mbOK);
    return true;
}

TLaufErgebnis TDatenbankTool::Sichern(const QString &datenbank, const QString &archiv, bool disketten,
                                      const TToolFortschritt &fortschritt)
{
    const QString name = QDir::toNativeSeparators(datenbank);
    if (m_art == TToolArt::Sorvik && !IstDatenbankdatei(datenbank)) {
        m_dialoge.MessageDlg(QStringLiteral("Es ist keine Access - MDB Datei als Datenbank eingestellt"), MsgType::Warning,
                             mbOK);
        return TLaufErgebnis::Fehler;
    }
    if (!QFileInfo(datenbank).isFile()) {
        m_dialoge.MessageDlg(QStringLiteral("Eingestellte Access - MDB Datei ") + name + QStringLiteral(" existiert nicht"),
                             MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }
    if (archiv.trimmed().isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Bitte geben Sie den Namen der Datensicherungsdatei an."), MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }
    // The archive never takes the place of a database, neither of the one
    // backed up nor of another one: a slip in the name would destroy it.
    const QFileInfo archivInfo(archiv.trimmed());
    if (archivInfo.exists()) {
        const QString zielName = QDir::toNativeSeparators(QDir::cleanPath(archivInfo.absoluteFilePath()));
        const TDateiArt zielArt = DateiArtPruefen(archivInfo.absoluteFilePath());
        if (archivInfo.canonicalFilePath() == QFileInfo(datenbank).canonicalFilePath()) {
            m_dialoge.MessageDlg(QStringLiteral("Die Datensicherung kann nicht in die Datenbank \"%1\" selbst geschrieben "
                                                "werden. Bitte wählen Sie eine andere Datensicherungsdatei.")
                                     .arg(zielName),
                                 MsgType::Error, mbOK);
            return TLaufErgebnis::Fehler;
        }
        if (zielArt == TDateiArt::SQLite || zielArt == TDateiArt::Access) {
            m_dialoge.MessageDlg(QStringLiteral("Die Datei \"%1\" ist eine Datenbank und wird nicht durch eine "
                                                "Datensicherung ersetzt. Bitte wählen Sie eine andere "
                                                "Datensicherungsdatei.")
                                     .arg(zielName),
                                 MsgType::Error, mbOK);
            return TLaufErgebnis::Fehler;
        }
    }
    if (disketten &&
        m_dialoge.MessageDlg(QStringLiteral("Bitte halten Sie mehrere formatierte 1.44MB-Disketten bereit"),
                             MsgType::Information, mbOK | mbCancel) != MsgResult::Ok)
        return TLaufErgebnis::Abgebrochen;

    // The archive gets a consistent copy under the database's own name, in
    // a work folder of this run (removed at its end, or by the next start
    // of a tool when the run was killed).
    TLauf lauf(WorkFolder());
    const QString ordner = lauf.Bereit() ? lauf.Arbeitsordner(QStringLiteral("sicherung")) : QString();
    if (ordner.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Der Arbeitsordner für die Datensicherung kann nicht angelegt werden."),
                             MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }
    lauf.ZielMerken(archiv);
    const QString kopie = QDir(ordner).filePath(QFileInfo(datenbank).fileName());
    QString fehler;
    if (!DatenbankKopieren(datenbank, kopie, &fehler)) {
        m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }

    TBackupFile sicherung(m_dialoge);
    sicherung.SetBackupMode(TBackupMode::bmAll);
    sicherung.SetRestoreMode(TRestoreMode::rmAll);
    sicherung.SetCompressionLevel(disketten ? TCompressionLevel::clMax : TCompressionLevel::clFastest);
    sicherung.SetMaxSize(disketten ? kDiskettenGroesse : 0);
    sicherung.OnError = [&](TBackupFile &, int code, const QString &text) {
        m_dialoge.MessageDlg(SicherungsFehler(code, archiv, text), MsgType::Error, mbOK);
    };
    bool abgebrochen = false;
    sicherung.OnProgress = [&](TBackupFile &, const QString &datei, TPercentage prozent, bool &weiter) {
        if (LaufEnde(datei, prozent))
            return;
        if (fortschritt && !fortschritt(datenbank, Unterwegs(prozent)))
            abgebrochen = true;
        weiter = !abgebrochen;
    };
    const bool ok = sicherung.Backup({kopie}, archiv);
    if (ok) {
        if (fortschritt)
            fortschritt(datenbank, 100);
        return TLaufErgebnis::Komplett;
    }
    // An error also ends the run; only a run stopped without one was cancelled.
    const bool gestoppt = abgebrochen || !sicherung.Continue();
    return sicherung.ErrorCode() != beNone || !gestoppt ? TLaufErgebnis::Fehler : TLaufErgebnis::Abgebrochen;
}

TLaufErgebnis TDatenbankTool::Wiederherstellen(const QString &archiv, const QString &ordner,
                                               const TToolFortschritt &fortschritt, QString *datenbank)
{
    if (datenbank)
        datenbank->clear();
    if (!QFileInfo(archiv).isFile()) {
        m_dialoge.MessageDlg(QStringLiteral("Die Datensicherungsdatei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(archiv)),
                             MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }
    if (!QDir().mkpath(ordner)) {
        m_dialoge.MessageDlg(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)),
                             MsgType::Error, mbOK);
        return TLaufErgebnis::Fehler;
    }
    TBackupFile wiederherstellung(m_dialoge);
    wiederherstellung.SetRestoreMode(TRestoreMode::rmAll);
    wiederherstellung.SetRestoreFullPath(false);
    wiederherstellung.SetRestorePathRelative(false);
    wiederherstellung.OnError = [&](TBackupFile &, int code, const QString &text) {
        m_dialoge.MessageDlg(WiederherstellungsFehler(code, archiv, ordner, text), MsgType::Error, mbOK);
    };
    wiederherstellung.OnProgress = [&](TBackupFile &, const QString &datei, TPercentage prozent, bool &weiter) {
        if (!LaufEnde(datei, prozent))
            weiter = !fortschritt || fortschritt(datei, Unterwegs(prozent));
    };
    // The files of this run beside their targets are named in its record
    // (the next start of a tool removes them when the run was killed).
    TLauf lauf(WorkFolder());
    // The files held until the run ends: nobody opens them meanwhile.
    std::vector<std::unique_ptr<TDatenbankSperre>> sperren;
    QStringList belegt;
    // Database files to be restored, with the identity of the file each
    // one replaces.
    std::vector<std::pair<QString, ino_t>> datenbanken;
    wiederherstellung.OnRestoreFile = [&](TBackupFile &, QString &ziel, qint32, bool &wiederherstellen) {
        if (!wiederherstellen)
            return;
        // Archives of Windows PCs hold names in lower case
        // ("...\\mitgliederverwaltung.mdb"), meant for the file of that name in
        // any case: a file of the folder that differs only in case is the one
        // restored, not a second file beside it.
        if (!QFileInfo::exists(ziel)) {
            const QFileInfo info(ziel);
            QStringList gleich;
            for (const QString &n : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                    gleich << n;
            if (gleich.size() == 1)
                ziel = info.dir().filePath(gleich.front());
        }
        const bool datenbankDatei = IstDatenbankdatei(ziel);
        const bool vorhanden = QFileInfo::exists(ziel);
        if (datenbankDatei && datenbank)
            *datenbank = ziel;
        // Sorvik asks for database files, Lundrik for every file.
        if (vorhanden && (datenbankDatei || m_art == TToolArt::Lundrik) &&
            m_dialoge.MessageDlg(QStringLiteral("File ") + QDir::toNativeSeparators(ziel) + QStringLiteral(" überschreiben ?"),
                                 MsgType::Warning, mbYes | mbNo) != MsgResult::Yes) {
            wiederherstellen = false;
            if (datenbankDatei && datenbank)
                datenbank->clear();
            return;
        }
        if (vorhanden && datenbankDatei) {
            QString fehler;
            auto sperre = TDatenbankSperre::Nehmen(ziel, TDatenbankSperre::Art::Exklusiv, &fehler);
            if (!sperre && DatenbankInBenutzung(ziel)) {
                wiederherstellen = false;
                belegt << fehler;
                if (datenbankDatei && datenbank)
                    datenbank->clear();
                return;
            }
            if (sperre)
                sperren.push_back(std::move(sperre));
        }
        if (datenbankDatei)
            datenbanken.emplace_back(ziel, Dateinummer(ziel));
        lauf.ZielMerken(ziel);
    };
    const bool ok = wiederherstellung.Restore(archiv, ordner);
    // A database the archive's file replaced: the side files of the old one
    // go before anybody opens the new one.
    for (const auto &[ziel, vorher] : datenbanken) {
        const ino_t nachher = Dateinummer(ziel);
        if (nachher == 0 || nachher == vorher)
            continue;
        for (const QString &nebendatei : Nebendateien(ziel))
            if (QFileInfo::exists(nebendatei) && !QFile::remove(nebendatei))
                belegt << QStringLiteral("Die Datei \"%1\" der ersetzten Datenbank kann nicht gelöscht werden. Bitte "
                                         "löschen Sie sie, bevor ein Programm die Datenbank \"%2\" öffnet; sonst "
                                         "wird die wiederhergestellte Datenbank mit alten Daten überschrieben.")
                              .arg(QDir::toNativeSeparators(nebendatei), QDir::toNativeSeparators(ziel));
    }
    sperren.clear();
    for (const QString &f : belegt)
        m_dialoge.MessageDlg(f, MsgType::Error, mbOK);
    if (!ok)
        return wiederherstellung.ErrorCode() != beNone || wiederherstellung.Continue() ? TLaufErgebnis::Fehler
                                                                                       : TLaufErgebnis::Abgebrochen;
    if (!belegt.isEmpty())
        return TLaufErgebnis::Fehler;
    if (fortschritt)
        fortschritt(QString(), 100);
    return TLaufErgebnis::Komplett;
}

QString TDatenbankTool::DatenpfadNachWiederherstellung(const QString &bisher, const QString &wiederhergestellt)
{
    if (wiederhergestellt.isEmpty() ||
        QDir::cleanPath(QFileInfo(wiederhergestellt).absoluteFilePath()) == QDir::cleanPath(QFileInfo(bisher).absoluteFilePath()))
        return bisher;
    if (m_dialoge.MessageDlg(QStringLiteral("Soll der Datenpfad auf ") + QDir::toNativeSeparators(wiederhergestellt) +
                                 QStringLiteral(" geändert werden?"),
                             MsgType::Warning, mbYes | mbNo) == MsgResult::Yes)
        return wiederhergestellt;
    return bisher;
}

} // namespace orvo
