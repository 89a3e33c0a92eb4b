#pragma once
// The lists of the template library and the design list as item models:
// the windows' grids show them; sorting, filtering and editing are here.
#include "core/reports/designstore.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <vector>

namespace orvo {

// Reportvorlagen: one column "Titel"; editable while released.
class TVorlagenModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TVorlagenModell(QSqlDatabase db, QObject *parent = nullptr);

    // Reads the templates; with a sort-type word only those of that type.
    void Laden(const QString &sortType = QString());
    void SetFreigegeben(bool freigegeben) { m_freigegeben = freigegeben; }
    bool Freigegeben() const { return m_freigegeben; }

    const TVorlage &Vorlage(int row) const { return m_zeilen.at(static_cast<size_t>(row)); }
    int ZeileVon(int id) const;
    QString LetzterFehler() const { return m_fehler; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QSqlDatabase m_db;
    QString m_filter;
    std::vector<TVorlage> m_zeilen;
    int m_titelBreite = 0;   // of Reportvorlagen.Titel
    bool m_freigegeben = false;
    QString m_fehler;
};

// qrdesigns: "Bezeichnung", "Gruppe", "Typ", "Beschreibung", read-only.
class TDesignModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDesignModell(QSqlDatabase db, QObject *parent = nullptr);

    void Laden();
    const TQrDesign &Design(int row) const { return m_zeilen.at(static_cast<size_t>(row)); }
    int ZeileVon(int id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QSqlDatabase m_db;
    std::vector<TQrDesign> m_zeilen;
};

} // namespace orvo
