#pragma once
// What every program of the suite does with its command line:
// "--create-database <pfad>" (and a program's own commands of that kind)
// creates the delivered database without a window system and ends; "--quit-after-start" starts, shows the main window and
// ends, with messages on standard error and every question given its first
// answer; "--help" and "--version" as usual.
//
//   int main(int argc, char **argv) {
//       if (auto rc = TProgrammAufruf::DatenbankAnlegen(argc, argv, CreateMemberDatabase)) return *rc;
//       QApplication app(argc, argv);
//       TProgrammAufruf aufruf(app, "Mitglieder", SUITE_EXE_VERSION, "Mitglieder – Mitgliederverwaltung",
//                              "Eine leere Mitgliederdatenbank an <pfad> anlegen und beenden.");
//       TMitgliederApp programm(aufruf.Dialoge());
//       ...
//       return aufruf.Ausfuehren(app);
//   }
#include "platform/dialogs.h"
#include "platform/fenster/hilfetaste.h"
#include "platform/fenster/widgetdialogs.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QApplication;

namespace orvo {

class TProgrammAufruf {
public:
    // Creates the database named after "--create-database" (a plain core
    // application, no window system) and returns the exit code; nullopt
    // when the option is not given.
    static std::optional<int> DatenbankAnlegen(int argc, char **argv,
                                               const std::function<bool(const QString &, QString *)> &anlegen);
    // The same for any such command: runs `ausfuehren` with the value after
    // `option` ("--name") in a plain core application and returns the exit
    // code (1 with the text on standard error when it fails); nullopt when
    // the option is not given.
    static std::optional<int> Befehl(int argc, char **argv, const char *option,
                                     const std::function<bool(const QString &, QString *)> &ausfuehren);

    // Reads the command line (sets name and version of the application).
    // `weitere` are the program's own commands, listed by "--help".
    TProgrammAufruf(QApplication &app, const QString &name, const QString &version, const QString &beschreibung,
                    const QString &datenbankText, const QList<QCommandLineOption> &weitere = {});
    ~TProgrammAufruf();
    TProgrammAufruf(const TProgrammAufruf &) = delete;
    TProgrammAufruf &operator=(const TProgrammAufruf &) = delete;

    bool Selbsttest() const { return m_selbsttest; }
    // The arguments that are no options ("/b" of the database tools).
    QStringList Argumente() const { return m_argumente; }
    // Standard error in the self-test run, the desktop's dialogs otherwise.
    IUserDialogs &Dialoge();
    // The desktop's dialogs (to give them the help window and a parent).
    TWidgetDialogs &Fensterdialoge() { return m_fenster; }

    // Runs the message loop (in the self-test run it ends at once).
    int Ausfuehren(QApplication &app);

private:
    bool m_selbsttest = false;
    QStringList m_argumente;
    TStderrDialogs m_stderr;
    TWidgetDialogs m_fenster;
    // F1 opens the help topic of the window in front.
    std::unique_ptr<THilfeTaste> m_hilfeTaste;
};

} // namespace orvo
