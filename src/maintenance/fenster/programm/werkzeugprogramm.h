#pragma once
// The start of a database tool (Sorvik or Lundrik): Sorvik takes the
// competition program's single-instance guard and refuses to start while
// that program runs (a start of it meanwhile brings Sorvik to the front);
// both remove what a killed backup or restore left (LaufresteEntfernen), run
// the first-start check (Sorvik with its help, Lundrik without), then show
// their main window on the tab of the command-line switch.
#include "maintenance/datenbanktool.h"
#include "platform/registrystore.h"
#include "shared/kirmoconsts.h"

#include <QStringList>

#include <memory>

namespace orvo {

class TForm1;
class TFHilfe;
class TSingleInstance;

class TWerkzeugProgramm {
public:
    TWerkzeugProgramm(TToolArt art, IUserDialogs &dialoge, QStringList argumente);
    ~TWerkzeugProgramm();

    // False when the program must end at once (Sorvik while the competition
    // program runs; the user was told).
    bool Start();
    void HilfeZeigen(const QString &topicId);

    TForm1 *Hauptfenster() const { return m_form.get(); }
    TDatenbankTool &Tool() { return *m_tool; }
    const TKirmoConsts &Konstanten() const { return m_konstanten; }

private:
    TToolArt m_art;
    IUserDialogs &m_dialoge;
    QStringList m_argumente;
    TKirmoConsts m_konstanten;
    TRegistryStore m_registry;
    std::unique_ptr<TSingleInstance> m_guard;
    std::unique_ptr<TDatenbankTool> m_tool;
    std::unique_ptr<TFHilfe> m_hilfe;
    std::unique_ptr<TForm1> m_form;
};

} // namespace orvo
