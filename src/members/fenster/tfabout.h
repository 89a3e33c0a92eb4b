#pragma once
// "Versions-Info": the version of the running program.
#include <QDialog>

class QLabel;

namespace orvo {

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);
    QString VersionText() const;

private:
    QLabel *m_label;
};

} // namespace orvo
