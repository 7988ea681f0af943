-- Structure upgrade, step 1 (version 1 to version 2), second part.
--
-- Working databases of version 1 made before the fetal capture kept its
-- deletion log lack this table (the fetal capture writes it with every delete).
-- A database that has it keeps it as it is.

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
