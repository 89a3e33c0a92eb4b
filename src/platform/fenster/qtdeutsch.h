#pragma once
// Qt's own texts (file and printer dialogs, standard buttons, context
// menus) in German, whatever language the system runs in.
class QCoreApplication;

namespace orvo {

// Installs the German translation of Qt's texts; false when it is missing
// (package qt6-translations-l10n), and the texts stay English.
bool QtTexteDeutsch(QCoreApplication &app);

} // namespace orvo
