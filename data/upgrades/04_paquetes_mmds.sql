-- Structure upgrade, step 4 (version 4 to version 5).
--
-- The log of MMDS packages: one row per package file written for MMDS. A
-- database that has it already (made when the MMDS window was first opened)
-- keeps it with its rows.
CREATE TABLE IF NOT EXISTS DEF_PAQUETESMMDS (
    CONSECUTIVO    VARCHAR(4),
    FECHA_GENERA   VARCHAR(10),
    RECIBIDO       VARCHAR(2),
    FOLIO_INICIAL  VARCHAR(9),
    FOLIO_FINAL    VARCHAR(9),
    CANTIDAD       VARCHAR(4),
    ARCHIVO        VARCHAR(12)
);
