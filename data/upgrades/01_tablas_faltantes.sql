-- Structure upgrade, step 1 (version 1 to version 2), second part.
--
-- Two tables joined version 1 after its first working databases were made:
-- the fetal deletion log (the fetal capture writes it with every delete) and
-- the log of catalogue updates. A database that lacks them gets them; one that
-- has them keeps them as they are.

-- Log of deleted fetal death certificates (by FETFOLIO), written with each
-- delete of the fetal capture: the fetal reception cancels these folios.
CREATE TABLE IF NOT EXISTS DEFFETALBorradosCancelados (
    FETFOLIO      VARCHAR(9) COLLATE NOCASE,
    DEFUSU_MOD    VARCHAR(5) COLLATE NOCASE,
    DEFFEC_MOD    VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT    VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT   VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT    VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT    VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT    VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT  VARCHAR(11) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_DEFFETALBorradosCancelados_FETFOLIO ON DEFFETALBorradosCancelados (FETFOLIO);

-- Log of catalogue updates: one row per run of a catalogue update package in
-- the working database that was open (the package database's file name, the
-- package's version text and the first error of the run, empty when none).
CREATE TABLE IF NOT EXISTS ActualizaCatalogos (
    NombreArchivo  VARCHAR(255),
    Version        VARCHAR(255),
    Detalle        TEXT
);
