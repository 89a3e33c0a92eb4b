#pragma once
// What the frame asks of a match window. The match window implements it; the
// frame routes its file and match commands to the active one and follows its
// state for the enabled commands.
#include <QString>
#include <QWidget>

namespace orvo::liga {

class TWettkampfFenster : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Changed since the last save or load (the frame's Save command follows it).
    virtual bool Geaendert() const = 0;
    // The match may be sorted by result ("Sortieren").
    virtual bool SortierenErlaubt() const = 0;
    // Path of the match file ("Unbenannt1" for a match never saved).
    virtual QString Dateiname() const = 0;

    // Closes the window after its own save question; true when it was freed
    // (false: the user chose Cancel and the window stays).
    virtual bool CanCloseChild() = 0;

    virtual void SaveCompetition() = 0;
    virtual void SaveCompetitionAs() = 0;
    virtual void ExportOnlineReport() = 0;
    virtual void MailCompetition() = 0;
    virtual void PrintProtocol() = 0;
    virtual void EditGuestTeam() = 0;
    virtual void EditHeader() = 0;
    virtual void SortTeams() = 0;

signals:
    // The changed flag or the sorting permission changed.
    void ZustandGeaendert();
};

} // namespace orvo::liga
