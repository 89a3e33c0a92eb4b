/*
 * Binds the report designer to one qrdesigns row for a single modal editing: loading reads the
 * row's bytes, saving writes them back and records the id the save returns, and that id is handed
 * to the caller once the designer closes.
 */
#include "core/fenster/reports/designbearbeiten.h"

#include "core/reports/designstore.h"
#include "platform/sql.h"
#include "shared/fenster/report/tfreportdesigner.h"

#include <memory>

namespace orvo {

std::optional<int> DesignImDesignerBearbeiten(TReportDesignerFormAl &designer, std::function<QSqlDatabase()> db,
                                              std::optional<int> id)
{
    // Nothing of an earlier caller is written: the binding holds for this
    // one editing.
    auto ziel = std::make_shared<std::optional<int>>(id);
    TDesignFeld feld;
    feld.laden = [db, ziel]() -> QByteArray {
        // A design that has never been saved has no row yet, so the designer starts with empty
        // bytes.
        if (!*ziel)
            return {};
        const auto d = TDesignTabelle(db()).Design(**ziel);
        return d ? d->qrd : QByteArray();
    };
    // A database failure is returned through `fehler` and `false` instead of propagating out of
    // the designer. A new design's first save stores the returned id in the shared `ziel`, so
    // later saves write that same row.
    feld.speichern = [db, ziel](const QByteArray &bytes, QString *fehler) {
        try {
            *ziel = TDesignTabelle(db()).Speichern(bytes, *ziel);
            return true;
        } catch (const db::TDatenbankFehler &f) {
            *fehler = f.Text();
            return false;
        }
    };
    designer.Designer().FeldBinden(std::move(feld));
    designer.exec();
    // This is read after `exec` returns, so it holds the id of the last successful save, or the
    // incoming id when nothing was saved.
    return *ziel;
}

} // namespace orvo
