#include "platform/fenster/eingabemaske.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>

namespace orvo {

namespace {

// The blank of a mask: the character after ";", a space without one.
QChar Leerzeichen(const QString &maske)
{
    const int trenner = maske.lastIndexOf(QLatin1Char(';'));
    return trenner >= 0 && trenner + 1 < maske.size() ? maske.at(trenner + 1) : QLatin1Char(' ');
}

class TMaskenKlick : public QObject {
public:
    explicit TMaskenKlick(QLineEdit *feld) : QObject(feld), m_feld(feld) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the field placed the cursor for the click (the release ends
        // a click as well as a selection by dragging).
        if (watched == m_feld && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_feld->hasSelectedText() &&
            !m_feld->inputMask().isEmpty()) {
            const int position = MaskenCursor(m_feld->displayText(), Leerzeichen(m_feld->inputMask()), m_feld->cursorPosition());
            if (position != m_feld->cursorPosition())
                m_feld->setCursorPosition(position);
        }
        return false;
    }

private:
    QLineEdit *m_feld;
};

} // namespace

int MaskenCursor(const QString &anzeige, QChar leerzeichen, int position)
{
    const int ersteLuecke = anzeige.indexOf(leerzeichen);
    return ersteLuecke >= 0 && position > ersteLuecke ? ersteLuecke : position;
}

void EingabemaskeSetzen(QLineEdit *feld, const QString &maske)
{
    feld->setInputMask(maske);
    // Once per field, also when its mask changes.
    static const char *const kEingerichtet = "orvoMaskenKlick";
    if (feld->property(kEingerichtet).toBool())
        return;
    feld->setProperty(kEingerichtet, true);
    feld->installEventFilter(new TMaskenKlick(feld));
}

} // namespace orvo
