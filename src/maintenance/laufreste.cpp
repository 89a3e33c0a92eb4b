#include "maintenance/laufreste.h"

#include "platform/dateischreiber.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvo {

namespace {

const QString kSicherungsordner = QStringLiteral("sicherung-*");
// The time a file may seem older than the run that made it (a file system
// with coarse time stamps).
constexpr qint64 kZeitSpielraumMs = 2000;

QByteArray Nativ(const QString &pfad)
{
    return QFile::encodeName(pfad);
}

QString Sauber(const QString &pfad)
{
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

bool Schreiben(int fd, const QByteArray &bytes)
{
    return AllesSchreiben(fd, bytes.constData(), bytes.size()) == 0;
}

struct TEintraege {
    qint64 start = 0;   // ms since the epoch
    QStringList ordner;
    QStringList ziele;
};

TEintraege Lesen(int fd)
{
    QByteArray inhalt;
    char puffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        inhalt.append(puffer, n);
    }
    TEintraege e;
    for (const QByteArray &zeile : inhalt.split('\n')) {
        const qsizetype tab = zeile.indexOf('\t');
        if (tab <= 0)
            continue;
        const QByteArray art = zeile.left(tab);
        const QString wert = QUrl::fromPercentEncoding(zeile.mid(tab + 1));
        if (art == "start")
            e.start = wert.toLongLong();
        else if (art == "ordner")
            e.ordner << Sauber(wert);
        else if (art == "ziel")
            e.ziele << Sauber(wert);
    }
    return e;
}

// The hidden files the writers make beside `datei` on the way: a temporary
// file ".<name>.XXXXXX" or the suite's writer's ".<name>.neu-<hex>", also
// for the volumes "<base>.001" of an archive.
QRegularExpression Nebenmuster(const QString &datei)
{
    const QString name = QFileInfo(datei).fileName();
    const qsizetype punkt = name.lastIndexOf(u'.');
    const QString basis = punkt > 0 ? name.left(punkt) : name;
    return QRegularExpression(QStringLiteral("^\\.(%1|%2\\.\\d{3})\\.(neu-[0-9a-f]+|[A-Za-z0-9]{6})$")
                                  .arg(QRegularExpression::escape(name), QRegularExpression::escape(basis)));
}

// Those of a restore of an earlier version, which kept no record.
QRegularExpression AltesNebenmuster(const QString &datei)
{
    return QRegularExpression(
        QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(QFileInfo(datei).fileName())));
}

QStringList Nebendateien(const QString &datei, const QRegularExpression &muster, qint64 nichtVor = 0)
{
    QStringList treffer;
    const QDir ordner = QFileInfo(datei).absoluteDir();
    const auto eintraege = ordner.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : eintraege)
        if (muster.match(info.fileName()).hasMatch() &&
            (nichtVor == 0 || info.lastModified().toMSecsSinceEpoch() >= nichtVor - kZeitSpielraumMs))
            treffer << info.absoluteFilePath();
    return treffer;
}

QString NeuerName(const QString &vorne)
{
    return QStringLiteral("%1%2-%3")
        .arg(vorne)
        .arg(::getpid())
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

TLauf::TLauf(const QString &arbeitsordner) : m_arbeitsordner(Sauber(arbeitsordner))
{
    QDir().mkpath(m_arbeitsordner);
    for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
        const QString name = NeuerName(QStringLiteral("lauf-"));
        const QString ziel = m_arbeitsordner + u'/' + name + QStringLiteral(".sperre");
        // Made and locked under a name the clean-up of a run that is
        // starting does not take for a record, then put in place.
        const QString neu = m_arbeitsordner + QStringLiteral("/.") + name + QStringLiteral(".neu");
        const int fd = ::open(Nativ(neu).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        if (::flock(fd, LOCK_EX) != 0 ||
            !Schreiben(fd, "start\t" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n') ||
            QFileInfo::exists(ziel) || ::rename(Nativ(neu).constData(), Nativ(ziel).constData()) != 0) {
            ::unlink(Nativ(neu).constData());
            ::close(fd);
            continue;
        }
        m_datei = ziel;
        m_fd = fd;
    }
}

TLauf::~TLauf()
{
    for (const QString &ordner : std::as_const(m_ordner))
        QDir(ordner).removeRecursively();
    if (m_fd >= 0) {
        ::unlink(Nativ(m_datei).constData());
        ::close(m_fd);
    }
}

bool TLauf::Eintragen(const QString &art, const QString &pfad)
{
    return m_fd >= 0 && Schreiben(m_fd, art.toUtf8() + '\t' + QUrl::toPercentEncoding(Sauber(pfad)) + '\n');
}

QString TLauf::Arbeitsordner(const QString &name)
{
    for (int versuch = 0; versuch < 100; ++versuch) {
        const QString ordner = m_arbeitsordner + u'/' + NeuerName(name + u'-');
        if (QFileInfo::exists(ordner))
            continue;
        // Named before it is made: a clean-up never finds it unclaimed (a
        // folder the record cannot name is not made).
        if (!Eintragen(QStringLiteral("ordner"), ordner))
            return {};
        if (QDir().mkdir(ordner)) {
            m_ordner << ordner;
            return ordner;
        }
    }
    return {};
}

void TLauf::ZielMerken(const QString &datei)
{
    Eintragen(QStringLiteral("ziel"), datei);
}

QStringList LaufresteEntfernen(const QString &arbeitsordner, const QStringList &datenbanken)
{
    QStringList entfernt;
    const QString arbeit = Sauber(arbeitsordner);
    const QDir ordner(arbeit);
    if (!ordner.exists())
        return entfernt;

    // What may be left from a version without records is listed before the
    // records are read: a run that made such a thing meanwhile named it in
    // its record before, so it is seen alive below.
    QStringList alteOrdner;
    for (const QString &name :
         ordner.entryList({kSicherungsordner}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        alteOrdner << arbeit + u'/' + name;
    std::vector<std::pair<QString, QStringList>> alteDateien;
    for (const QString &datenbank : datenbanken)
        if (!datenbank.trimmed().isEmpty())
            alteDateien.emplace_back(Sauber(datenbank), Nebendateien(datenbank, AltesNebenmuster(datenbank)));

    const QStringList records = ordner.entryList({QStringLiteral("lauf-*.sperre"), QStringLiteral(".lauf-*.neu")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    // The hidden files beside the files the records name, also listed
    // first: a run that begins to write one of those files meanwhile is not
    // in this list with its new file.
    QSet<QString> vorher;
    for (const QString &name : records) {
        const int fd = ::open(Nativ(arbeit + u'/' + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const TEintraege e = Lesen(fd);
        ::close(fd);
        for (const QString &z : e.ziele)
            for (const QString &datei : Nebendateien(z, Nebenmuster(z)))
                vorher.insert(datei);
    }

    // The records: a lock that can be taken belongs to a run no longer alive.
    struct TToter {
        int fd;
        QString datei;
        TEintraege eintraege;
    };
    std::vector<TToter> tote;
    QSet<QString> lebendeOrdner;
    QSet<QString> lebendeZiele;
    for (const QString &name : records) {
        const QString datei = arbeit + u'/' + name;
        const int fd = ::open(Nativ(datei).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const TEintraege e = Lesen(fd);
            ::close(fd);
            for (const QString &o : e.ordner)
                lebendeOrdner.insert(o);
            for (const QString &z : e.ziele)
                lebendeZiele.insert(z);
            continue;
        }
        tote.push_back({fd, datei, Lesen(fd)});
    }

    auto ordnerEntfernen = [&](const QString &o) {
        // Only a folder of the work folder itself, never one a record could
        // point to elsewhere.
        if (lebendeOrdner.contains(o) || Sauber(QFileInfo(o).absolutePath()) != arbeit || !QFileInfo(o).isDir())
            return;
        if (QDir(o).removeRecursively())
            entfernt << o;
    };
    for (const TToter &t : tote) {
        for (const QString &o : t.eintraege.ordner)
            ordnerEntfernen(o);
        for (const QString &z : t.eintraege.ziele) {
            if (lebendeZiele.contains(z))
                continue;
            for (const QString &datei : Nebendateien(z, Nebenmuster(z), t.eintraege.start))
                if (vorher.contains(datei) && QFile::remove(datei))
                    entfernt << datei;
        }
        ::unlink(Nativ(t.datei).constData());
        ::close(t.fd);
    }
    for (const QString &o : std::as_const(alteOrdner))
        ordnerEntfernen(o);
    for (const auto &[datenbank, dateien] : alteDateien) {
        if (lebendeZiele.contains(datenbank))
            continue;
        for (const QString &datei : dateien)
            if (QFile::remove(datei))
                entfernt << datei;
    }
    return entfernt;
}

} // namespace orvo
