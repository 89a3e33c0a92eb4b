#pragma once
// Qt's own texts (file and printer dialogs, standard buttons, context
// menus) in German, whatever language the system runs in, and numbers as a
// German reads and types them.
class QCoreApplication;

namespace orvo {

// Installs the German translation of Qt's texts; false when it is missing
// (package qt6-translations-l10n), and the texts stay English.
bool QtTexteDeutsch(QCoreApplication &app);

// Makes German the locale of every window, whatever the system's language:
// number boxes and the cells of tables show and take a decimal comma
// ("10,5"). Without thousands separators, so that start numbers, club
// numbers and years show as they are typed; a point typed into a number box
// is refused rather than read as a thousands separator. Files, SQL and the
// text of QString::number keep their decimal point.
void ZahlenDeutsch();

} // namespace orvo
