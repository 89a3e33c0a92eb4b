#pragma once
// Loading the web view's module (webansicht.h). The module is taken from the
// program's own folder only, never from the working folder or a path from
// outside; it is loaded once and stays for the run.
#include "shared/browser/fenster/webansicht.h"

#include <memory>

namespace orvo {

// The folder the module is loaded from: the program file's folder.
QString WebModulOrdner();
// As root the web engine runs only without its sandbox, and only when the
// user asked for that (QTWEBENGINE_DISABLE_SANDBOX set, as ./run.sh does;
// or --no-sandbox): otherwise it would end the whole program. The message
// for the user when the engine may not start, empty when it may.
QString WebSandboxHinweis(bool root, bool sandboxAbgeschaltet);

// A new web view from the module in `ordner`; nullptr when the module is
// missing, cannot be loaded, belongs to another version or the engine may
// not start (WebSandboxHinweis), with the reason
// for the user in *fehler.
std::unique_ptr<IWebAnsicht> WebAnsichtErzeugen(const IWebAnsicht::TEreignisse &ereignisse, QWidget *parent,
                                                QString *fehler, const QString &ordner = WebModulOrdner());

// A new download transport from the same module (the same conditions);
// nullptr with the reason for the user in *fehler.
std::unique_ptr<IDownloadAbruf> DownloadAbrufErzeugen(QString *fehler, const QString &ordner = WebModulOrdner());

} // namespace orvo
