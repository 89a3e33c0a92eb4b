// GoogleTest main for the suite: every test program runs a headless widget
// application inside its own temporary suite folder, with German-independent
// system settings (LANG=C), so that no test touches the user's files.
#include "platform/sortiertext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <unistd.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/orvo-test-XXXXXX"));
    const QByteArray base = root.path().toLocal8Bit();
    qputenv("ORVO_HOME", base + "/suite");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    for (const char *sub : {"/suite", "/data", "/config", "/runtime"})
        QDir().mkpath(root.path() + QString::fromLatin1(sub));
    QFile::setPermissions(root.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The web engine's sandbox does not run as root (a test machine in CI).
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Connections that tests open by hand carry the programs' SQL functions.
    orvo::SortiertextAnmelden();
    return RUN_ALL_TESTS();
}
