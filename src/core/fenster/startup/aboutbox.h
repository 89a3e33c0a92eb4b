#pragma once
// The splash window shown while the program starts; later the version window.
#include <QDialog>
#include <QImage>

class QLabel;
class QProgressBar;

namespace orvo {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    // With the program's picture read already (Logo(), e.g. in a thread
    // beside the start); a null picture is read here.
    explicit TAboutBox(QImage logo, QWidget *parent = nullptr);

    // The program's picture, read from the program's resources and made
    // ready for the screen (an opaque picture without its alpha channel, so
    // that showing it needs no further copy); null when it is missing.
    static QImage Logo();

    // One progress step: the text (padded with 14 blanks) in the label, the
    // bar at the counter; the counter climbs by 3 and starts again at 0 once
    // it has passed 100. The step argument is accepted and not used.
    void SplashProgress(const QString &text, int step = 3);

    int Counter() const { return m_counter; }
    QString ProgressText() const;
    int ProgressPosition() const;
    QString VersionText() const;

    // The maker's web address shown in Label5.
    static QString WebAddress();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_image;
    QLabel *m_label1;
    QProgressBar *m_progress;
    QLabel *m_version;
    QLabel *m_comments;
    QLabel *m_label5;
    int m_counter = 0;
};

} // namespace orvo
