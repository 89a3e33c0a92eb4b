#pragma once
// The league program's version window: the program's icon and name and the
// version of the running program, read each time the window is shown.
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace orvo::liga {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // `version` gives the running program's version text.
    explicit TAboutBox(std::function<QString()> version, QWidget *parent = nullptr);

    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QPushButton *OKButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QString()> m_version;
};

} // namespace orvo::liga
