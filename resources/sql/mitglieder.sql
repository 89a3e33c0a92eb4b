-- The delivered member database ("Mitgliederverwaltung.mdb"), kept by the
-- member program and read by the competition program.
--
-- Conventions as in the competition database: text columns compare without
-- regard to case (COLLATE NOCASE) and carry their width in the declared type;
-- Yes/No columns hold -1 / 0; AutoNumber columns are INTEGER PRIMARY KEY
-- AUTOINCREMENT; dates are ISO-8601 text ("1962-11-05"); pictures are BLOBs
-- holding the image file; every connection switches PRAGMA foreign_keys on.
-- Statements end with ";" at the end of a line; the loader splits on that.

PRAGMA foreign_keys = ON;

-- One row per member. Sex is "m"/"w" (imports write "M"/"W").
CREATE TABLE Mitglieder (
    MG_Nr INTEGER NOT NULL PRIMARY KEY,
    MName TEXT(30) COLLATE NOCASE,
    Vorname TEXT(30) COLLATE NOCASE,
    Strasse TEXT(40) COLLATE NOCASE,
    PLZ TEXT(10) COLLATE NOCASE,
    Ort TEXT(35) COLLATE NOCASE,
    Tel_Privat TEXT(25) COLLATE NOCASE,
    Tel_Dienst TEXT(25) COLLATE NOCASE,
    Tel_Handy TEXT(25) COLLATE NOCASE,
    Fax_Privat TEXT(25) COLLATE NOCASE,
    EMail_Adresse TEXT(80) COLLATE NOCASE,
    Zustellung TEXT(5) COLLATE NOCASE,
    Geburtsdatum DATETIME,
    Geschlecht TEXT(1) COLLATE NOCASE,
    Klasse TEXT(6) COLLATE NOCASE,
    Eintritt DATETIME,
    Eintritt_KVRB DATETIME,
    Eintritt_DSB DATETIME,
    Austritt DATETIME,
    Stammverein TEXT(40) COLLATE NOCASE,
    Passnummer TEXT(20) COLLATE NOCASE,
    Zahlweise TEXT(1) COLLATE NOCASE,
    ZusammenmitMgNr INTEGER,
    Beitragsstufe TEXT(1) COLLATE NOCASE,
    BLZ TEXT(8) COLLATE NOCASE,
    KontoNr TEXT(10) COLLATE NOCASE,
    BankBezeichnung TEXT(40) COLLATE NOCASE,
    KIH_Name TEXT(40) COLLATE NOCASE,
    KIStrasse TEXT(22) COLLATE NOCASE,
    KIOrt TEXT(22) COLLATE NOCASE,
    IBAN TEXT(34) COLLATE NOCASE,
    BIC TEXT(11) COLLATE NOCASE,
    bild BLOB,
    Passvorne BLOB,
    Passhinten BLOB,
    Notizen TEXT COLLATE NOCASE,
    NotizenAbrechnung TEXT COLLATE NOCASE,
    NotizenAktivitaeten TEXT COLLATE NOCASE,
    NotizenEhrungen TEXT COLLATE NOCASE
);
-- The search order of every member list and the look-up by pass number.
CREATE INDEX Mitglieder_Name ON Mitglieder (MName, Vorname, Geburtsdatum, Stammverein);
CREATE INDEX Mitglieder_Passnummer ON Mitglieder (Passnummer);
CREATE INDEX Mitglieder_Vorname ON Mitglieder (Vorname);
CREATE INDEX Mitglieder_Ort ON Mitglieder (Ort);
CREATE INDEX Mitglieder_Geburtsdatum ON Mitglieder (Geburtsdatum);

-- Fee levels.
CREATE TABLE Beitragsstufen (
    Stufe TEXT(1) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Bezeichnung TEXT(30) COLLATE NOCASE,
    Betrag DOUBLE,
    Altervon INTEGER,
    AlterBis INTEGER
);

-- Fee entries of a member; Type "B" = made by the fee calculation.
CREATE TABLE Beitraege (
    Be_id INTEGER PRIMARY KEY AUTOINCREMENT,
    MG_nr INTEGER REFERENCES Mitglieder (MG_Nr) ON UPDATE CASCADE ON DELETE CASCADE,
    Betrag DECIMAL(10,2),
    Bezeichnung TEXT(27) COLLATE NOCASE,
    Notiz TEXT(50) COLLATE NOCASE,
    Bezahlt DATETIME,
    FaelligAM DATETIME,
    Disk_nr INTEGER,
    Type TEXT(1) COLLATE NOCASE
);
CREATE INDEX Beitraege_MG_nr ON Beitraege (MG_nr);

-- Activity types and the activities of members.
CREATE TABLE Aktivitaetenaw (
    FU_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Bezeichnung TEXT(30) COLLATE NOCASE,
    Gruppe TEXT(1) COLLATE NOCASE
);
CREATE TABLE Aktivitaeten (
    Funk_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Fu_id INTEGER REFERENCES Aktivitaetenaw (FU_id) ON UPDATE CASCADE ON DELETE CASCADE,
    MG_nr INTEGER REFERENCES Mitglieder (MG_Nr) ON UPDATE CASCADE ON DELETE CASCADE,
    Seit DATETIME
);
CREATE INDEX Aktivitaeten_MG_nr ON Aktivitaeten (MG_nr);
CREATE INDEX Aktivitaeten_Fu_id ON Aktivitaeten (Fu_id);

-- Honour types and the honours received.
CREATE TABLE EhrungenAW (
    EH_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Bezeichnung TEXT(50) COLLATE NOCASE,
    "Alter" INTEGER,
    Mitgliedsdauer INTEGER
);
CREATE TABLE Ehrungen (
    Ehrung_id INTEGER PRIMARY KEY AUTOINCREMENT,
    EH_id INTEGER REFERENCES EhrungenAW (EH_id) ON UPDATE CASCADE ON DELETE CASCADE,
    Mg_nr INTEGER REFERENCES Mitglieder (MG_Nr) ON UPDATE CASCADE ON DELETE CASCADE,
    Am DATETIME,
    Notiz TEXT(50) COLLATE NOCASE
);
CREATE INDEX Ehrungen_Mg_nr ON Ehrungen (Mg_nr);
CREATE INDEX Ehrungen_EH_id ON Ehrungen (EH_id);

-- Weapon permits of members and the weapons entered on them.
CREATE TABLE Waffenbesitzkarten (
    WB_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    mg_nr INTEGER REFERENCES Mitglieder (MG_Nr) ON UPDATE CASCADE ON DELETE CASCADE,
    Nummer TEXT(30) COLLATE NOCASE,
    Notiz TEXT(50) COLLATE NOCASE,
    Vorderseite BLOB,
    Rueckseite BLOB
);
CREATE INDEX Waffenbesitzkarten_mg_nr ON Waffenbesitzkarten (mg_nr);
CREATE TABLE Waffen (
    WB_ID INTEGER REFERENCES Waffenbesitzkarten (WB_ID) ON UPDATE CASCADE ON DELETE CASCADE,
    Waffen TEXT(50) COLLATE NOCASE,
    Waffennr TEXT(30) COLLATE NOCASE,
    Notiz TEXT(50) COLLATE NOCASE
);
CREATE INDEX Waffen_WB_ID ON Waffen (WB_ID);

-- Age and sex classes, the same layout as the competition program's.
CREATE TABLE klasse (
    Kennzahl SMALLINT,
    Kurzb TEXT(6) COLLATE NOCASE,
    Bezeichnung TEXT(30) COLLATE NOCASE,
    userkurzb TEXT(6) COLLATE NOCASE,
    Geschlecht TEXT(1) COLLATE NOCASE,
    "Alter von" INTEGER,
    "Alter bis" INTEGER,
    Geschuetzt TEXT(1) COLLATE NOCASE,
    Hoeergm_W TEXT(2) COLLATE NOCASE,
    Hoeergm_m TEXT(2) COLLATE NOCASE,
    M TEXT(1) COLLATE NOCASE,
    Hoeergm_M2 INTEGER,
    Hoeergm_W2 INTEGER,
    Aktiv YESNO DEFAULT -1
);
CREATE INDEX klasse_Kennzahl ON klasse (Kennzahl);

-- Bank codes of the central bank's file.
CREATE TABLE blz (
    Blz INTEGER,
    EB TINYINT,
    Name TEXT(58) COLLATE NOCASE,
    ort TEXT(35) COLLATE NOCASE,
    PLZ TEXT(5) COLLATE NOCASE,
    PZM TEXT(2) COLLATE NOCASE,
    BIC TEXT(11) COLLATE NOCASE
);
CREATE INDEX blz_Blz ON blz (Blz);

-- Program settings, one row per option.
CREATE TABLE Progr_param (
    Pram_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Option TEXT(50) COLLATE NOCASE,
    Wert_str TEXT(50) COLLATE NOCASE,
    Wert_int INTEGER,
    Wert_Float DOUBLE,
    Passwort TEXT(50) COLLATE NOCASE
);
CREATE INDEX Progr_param_Option ON Progr_param (Option);

-- Report designs; qrd_id is assigned by the program as highest + 1.
CREATE TABLE qrdesigns (
    qrd_id INTEGER NOT NULL PRIMARY KEY,
    Bez TEXT(50) COLLATE NOCASE,
    Beschreibung TEXT(255) COLLATE NOCASE,
    Gruppe TEXT(50) COLLATE NOCASE,
    Typ TEXT(20) COLLATE NOCASE,
    qrd BLOB
);

-- Seed rows.

-- Age and sex classes of the sport year, as in the competition database:
-- age = sport year - year of birth.
INSERT INTO klasse (Kennzahl, Kurzb, Bezeichnung, Geschlecht, "Alter von", "Alter bis", Hoeergm_m, Hoeergm_W, Hoeergm_M2, Hoeergm_W2, Aktiv) VALUES
    (10, 'SK',   'Schützenklasse',       'm', 21, 45,  '0',  '0',  0,  0, -1),
    (11, 'DK',   'Damenklasse',          'w', 21, 45, '10',  '0',  0,  0, -1),
    (12, 'AK',   'Altersklasse',         'm', 46, 55, '10',  '0',  0,  0, -1),
    (13, 'DAK',  'Damenaltersklasse',    'w', 46, 55, '12', '11', 10,  0, -1),
    (14, 'SEN',  'Seniorenklasse',       'm', 56, 120, '12', '0', 10,  0, -1),
    (15, 'SENW', 'Seniorinnenklasse',    'w', 56, 120, '14', '13', 12, 11, -1),
    (20, 'SCHM', 'Schüler männlich',     'm',  0, 14, '30',  '0', 40,  0, -1),
    (21, 'SCHW', 'Schülerinnen',         'w',  0, 14, '30', '31', 40, 41, -1),
    (30, 'JUGM', 'Jugend männlich',      'm', 15, 16, '40',  '0', 10,  0, -1),
    (31, 'JUGW', 'Jugend weiblich',      'w', 15, 16, '40', '41', 10, 11, -1),
    (40, 'JUNM', 'Junioren',             'm', 17, 20, '10',  '0',  0,  0, -1),
    (41, 'JUNW', 'Juniorinnen',          'w', 17, 20, '10', '11',  0,  0, -1);

-- A new database has the bank codes' BIC and the SEPA columns already: the
-- one-time SEPA conversion is marked as done.
INSERT INTO Progr_param (Option, Wert_str) VALUES ('SEPA', '2013a');
