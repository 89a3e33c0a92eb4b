/*
 * Implements the user dialogs with Qt widgets, each modal over m_parent: message boxes with German
 * button texts, a text or password input, and the desktop's file and folder dialogs. Message
 * buttons are a bit set in the request, mapped by one table to Qt buttons and back to results. A
 * Help button calls the viewer from SetHelpViewer and shows the box again. File dialogs take their
 * start folder from DialogStart and report cancel as nullopt.
 */
#include "platform/fenster/widgetdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace orvo {

namespace {

// Window title for a message without its own caption; Plain falls through to the application's
// name.
QString captionFor(MsgType t)
{
    switch (t) {
    case MsgType::Information: return QStringLiteral("Information");
    case MsgType::Warning: return QStringLiteral("Warnung");
    case MsgType::Error: return QStringLiteral("Fehler");
    case MsgType::Confirmation: return QStringLiteral("Bestätigen");
    case MsgType::Plain: break;
    }
    return QCoreApplication::applicationName();
}

// Appends the default suffix only to a name that has none: "liste" with "csv" becomes "liste.csv",
// while "liste.txt" and an empty name stay as they are.
QString withSuffix(const QString &name, const QString &suffix)
{
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}

QString startPath(const FileRequest &r)
{
    return DialogStart(r).Pfad();
}

} // namespace

MsgResult TWidgetDialogs::Show(const MessageRequest &r)
{
    QMessageBox box(m_parent);
    // Messages carry names, paths and values from files and databases:
    // always plain text, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(r.text);
    box.setWindowTitle(r.caption.isEmpty() ? captionFor(r.type) : r.caption);
    switch (r.type) {
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgType::Plain: break;
    }
    // Each row ties a request bit to its Qt button, the result it yields and its German text; the
    // row order is the order the buttons are added.
    struct Map { MsgButton b; QMessageBox::StandardButton s; MsgResult r; const char *text; };
    static const Map map[] = {
        {mbOK, QMessageBox::Ok, MsgResult::Ok, "OK"},
        {mbCancel, QMessageBox::Cancel, MsgResult::Cancel, "Abbrechen"},
        {mbYes, QMessageBox::Yes, MsgResult::Yes, "&Ja"},
        {mbNo, QMessageBox::No, MsgResult::No, "&Nein"},
        {mbAbort, QMessageBox::Abort, MsgResult::Abort, "&Abbrechen"},
        {mbRetry, QMessageBox::Retry, MsgResult::Retry, "&Wiederholen"},
        {mbIgnore, QMessageBox::Ignore, MsgResult::Ignore, "&Ignorieren"},
        {mbNoToAll, QMessageBox::NoToAll, MsgResult::NoToAll, "Nein für alle"},
        {mbYesToAll, QMessageBox::YesToAll, MsgResult::YesToAll, "Ja für alle"},
    };
    // Request buttons are a bit set: mbYes | mbNo adds "&Ja" and "&Nein".
    for (const Map &m : map)
        if (r.buttons & m.b)
            box.addButton(m.s)->setText(QString::fromUtf8(m.text));
    if (!r.helpTopic.isEmpty())
        box.addButton(QMessageBox::Help)->setText(QStringLiteral("&Hilfe"));
    int answer = box.exec();
    // "Hilfe" opens the topic; the message stays until it is answered.
    while (answer == QMessageBox::Help) {
        // Without a viewer set, Help does nothing but show the message again.
        ShowHelpTopic(r.helpTopic);
        answer = box.exec();
    }
    for (const Map &m : map)
        if (answer == m.s)
            return m.r;
    // An answer matching no row gives Cancel when Cancel was offered, otherwise whatever
    // TStderrDialogs::FirstButton picks from the requested buttons.
    return (r.buttons & mbCancel) ? MsgResult::Cancel : TStderrDialogs::FirstButton(r.buttons);
}

bool TWidgetDialogs::Input(const QString &caption, const QString &prompt, QString &value, bool password)
{
    // German buttons whatever Qt translations are installed.
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // On cancel `value` keeps what the caller passed in; it is written only on OK.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

std::optional<QString> TWidgetDialogs::OpenFileName(const FileRequest &r)
{
    const QString name = QFileDialog::getOpenFileName(m_parent, r.caption, startPath(r), r.filter);
    // An empty name is the dialog's cancel and maps to nullopt.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QStringList> TWidgetDialogs::OpenFileNames(const FileRequest &r)
{
    const QStringList namen = QFileDialog::getOpenFileNames(m_parent, r.caption, startPath(r), r.filter);
    return namen.isEmpty() ? std::nullopt : std::optional<QStringList>(namen);
}

std::optional<QString> TWidgetDialogs::SaveFileName(const FileRequest &r)
{
    const QString name = QFileDialog::getSaveFileName(m_parent, r.caption, startPath(r), r.filter);
    // The suffix is added only to a chosen name, never to the cancel result.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(withSuffix(name, r.defaultSuffix));
}

std::optional<QString> TWidgetDialogs::FolderName(const FileRequest &r)
{
    // Same start lookup as the file dialogs, asked with TDialogArt::Ordner.
    const QString name = QFileDialog::getExistingDirectory(m_parent, r.caption, DialogStart(r, TDialogArt::Ordner).Pfad());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void TWidgetDialogs::ShowHelpTopic(const QString &topicId)
{
    if (m_help)
        m_help(topicId);
}

} // namespace orvo
