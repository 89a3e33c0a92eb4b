#pragma once
// The design format: one XML document per design, the same bytes in a
// database field and in a design file.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <report version="1" name="QuickReport" dataset="Query1">
//    <title>Rangliste</title>
//    <description>
//     <line>Gruppe=Auswertung</line>
//    </description>
//    <page paper="A4" width="210" height="297" left="10" right="10" top="10" bottom="10"/>
//    <font family="Arial" size="10"/>
//    <queries>
//     <query name="Query1" master="ADS1"><sql>SELECT ... WHERE x=:id</sql>
//      <param name="id" type="integer"/></query>
//    </queries>
//    <bands>
//     <band type="detail" name="Detailband" height="29" print-condition="...">
//      <element kind="datafield" name="QRDBText1" left="0" top="3" width="57" height="26"
//               dataset="Query1" field="Rang" mask="##0" align="right"/>
//     </band>
//    </bands>
//    <script>[Detailband.BeforePrint]...</script>
//   </report>
//
// Attributes that hold their default are left out. Writing is canonical:
// loading a saved design and saving it again gives the same bytes.
#include "platform/report/reportmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::report {

inline constexpr int kDesignFormatVersion = 1;

// Parses a design. nullopt with a German message in *error when the bytes
// are no design ("Reportdatei fehlerhaft!") or come from a newer version.
std::optional<TReport> ReportFromXml(const QByteArray &bytes, QString *error = nullptr);

QByteArray ReportToXml(const TReport &report);

// Title and description of a design, read without building the report.
struct TDesignInfo {
    QString title;
    QStringList description;
    QString DescriptionValue(const QString &name) const;
};
std::optional<TDesignInfo> ReadDesignInfo(const QByteArray &bytes);

} // namespace orvo::report
