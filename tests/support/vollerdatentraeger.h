#pragma once
// A disk that is full, for the tests of saves that must fail truthfully.
//
//   TDateiGrenze grenze(2048);        // this process writes no file beyond 2 KB
//                                     // (SIGXFSZ ignored: writes fail with EFBIG)
//   TVollerOrdner voll;               // a tiny file system with 0 bytes free
//   if (!voll.Bereit()) GTEST_SKIP() << voll.Grund();
//   QString ziel = voll.Pfad() + "/sepa.xml";
//
// TDateiGrenze also holds for the programs a test starts while it lives (a
// child inherits the limit).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <utility>
#include <vector>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

class TDateiGrenze {
public:
    explicit TDateiGrenze(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_alt);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit neu = m_alt;
        neu.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &neu);
    }
    ~TDateiGrenze()
    {
        setrlimit(RLIMIT_FSIZE, &m_alt);
        std::signal(SIGXFSZ, m_signal);
    }
    TDateiGrenze(const TDateiGrenze &) = delete;
    TDateiGrenze &operator=(const TDateiGrenze &) = delete;

private:
    rlimit m_alt{};
    void (*m_signal)(int) = nullptr;
};

// A small tmpfs mounted for the test and filled up to its last byte (needs
// root; Bereit() is false where mounting is not allowed). `vorher` files
// are written before it is filled, so that a test finds a former file there.
class TVollerOrdner {
public:
    explicit TVollerOrdner(const std::vector<std::pair<QString, QByteArray>> &vorher = {})
    {
        if (!m_ort.isValid()) {
            m_grund = QStringLiteral("kein temporärer Ordner");
            return;
        }
        const QByteArray ziel = QFile::encodeName(m_ort.path());
        if (::geteuid() != 0 || ::mount("tmpfs", ziel.constData(), "tmpfs", 0, "size=256k,mode=0777") != 0) {
            m_grund = QStringLiteral("ein kleines Dateisystem kann hier nicht eingehängt werden (nur als root)");
            return;
        }
        m_eingehaengt = true;
        for (const auto &[name, inhalt] : vorher) {
            QFile f(Pfad() + u'/' + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size()) {
                m_grund = QStringLiteral("die frühere Datei kann nicht angelegt werden");
                return;
            }
        }
        // Fill it: one large file, then small ones for the last blocks.
        QFile fuell(Pfad() + QStringLiteral("/fuellung"));
        if (fuell.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'x');
            while (fuell.write(block) == block.size()) {
            }
            const QByteArray byte(1, 'x');
            while (fuell.write(byte) == 1) {
            }
        }
        m_bereit = true;
    }
    ~TVollerOrdner()
    {
        if (m_eingehaengt)
            ::umount2(QFile::encodeName(m_ort.path()).constData(), MNT_DETACH);
    }
    TVollerOrdner(const TVollerOrdner &) = delete;
    TVollerOrdner &operator=(const TVollerOrdner &) = delete;

    bool Bereit() const { return m_bereit; }
    QString Grund() const { return m_grund; }
    QString Pfad() const { return m_ort.path(); }

private:
    QTemporaryDir m_ort;
    bool m_eingehaengt = false;
    bool m_bereit = false;
    QString m_grund;
};

} // namespace testing_support
