#pragma once
// The dialogs of the programs' windows: message boxes, input boxes and the
// file dialogs of the desktop. The program creates one at start and hands it
// to everything that asks the user.
#include "platform/dialogs.h"

class QWidget;

namespace orvo {

class TWidgetDialogs : public IUserDialogs {
public:
    // `parent`: the window the dialogs belong to (may be set later).
    explicit TWidgetDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    void SetParent(QWidget *parent) { m_parent = parent; }
    // Shows a help topic (the program's help window).
    void SetHelpViewer(std::function<void(const QString &)> viewer) { m_help = std::move(viewer); }

    MsgResult Show(const MessageRequest &request) override;
    bool Input(const QString &caption, const QString &prompt, QString &value, bool password) override;
    std::optional<QString> OpenFileName(const FileRequest &request) override;
    std::optional<QStringList> OpenFileNames(const FileRequest &request) override;
    std::optional<QString> SaveFileName(const FileRequest &request) override;
    std::optional<QString> FolderName(const FileRequest &request) override;
    void ShowHelpTopic(const QString &topicId) override;

private:
    QWidget *m_parent;
    std::function<void(const QString &)> m_help;
};

} // namespace orvo
