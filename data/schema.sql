-- DUVO working database: every table a working database and the template
-- DUVO0000.mdb carry. Loaded by duvo::db::applySchema(); the template builder
-- adds the seed rows of seed/*.sql.
--
-- Conventions:
--  * One spelling per table and column. SQLite compares names without regard to
--    case, so CATESTADOS and CatEstados are one table.
--  * Key and code columns are COLLATE NOCASE: codes compare without regard to
--    case, as the stored data has always been compared.
--  * Every column is text except the few that hold numbers. VARCHAR(n) records
--    the width the program writes; SQLite does not cut longer values.
--  * Dates are text dd/mm/yyyy in the certificate tables (coded dates such as
--    99/99/9999 are kept as keyed); the configuration table keeps ISO dates.
--  * The column order of DEFUNCIONES and DEFFETAL is fixed: packages and the
--    reception's comparisons rely on it. Named groups of these columns live in
--    src/common/db/column_sets.h; change both together.
--  * CREATE ... IF NOT EXISTS throughout, so applying the script to a database
--    that already has some tables only adds what is missing.
--  * This file always describes the newest structure; its number is the
--    user_version set at the end (and duvo::db::schemaVersion()). A change here
--    raises that number and ships, in the same commit, the upgrade step that
--    takes a database of the previous number to the new one (data/upgrades/ and
--    src/maintenance/upgrade_steps.cpp). A shipped step is never edited; the
--    structure each shipped number had is kept in tests/fixtures/schema-vN.sql.

-- ===================================================================
-- Certificates
-- ===================================================================

-- Death certificates. Column order matters (see column_sets.h). The ten key
-- columns are never null: an unset municipality or CLUES is the empty text.
CREATE TABLE IF NOT EXISTS DEFUNCIONES (
    CEDOCAPT               VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFFOLIO               VARCHAR(9) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFFOLIOCO             VARCHAR(9) COLLATE NOCASE,
    DEFNOMBRE              VARCHAR(40),
    DEFAPEPATER            VARCHAR(20),
    DEFAPEMATER            VARCHAR(20),
    DEFCURP                VARCHAR(18) COLLATE NOCASE,
    DEFSEXO                VARCHAR(1) COLLATE NOCASE,
    DEFNACION              VARCHAR(1) COLLATE NOCASE,
    LENG_INDIG             VARCHAR(1) COLLATE NOCASE,
    DEFPESOKG              NUMERIC,
    DEFPESOM               NUMERIC,
    DEFTALLA_MT            NUMERIC,
    DEFTALLA_CM            NUMERIC,
    DEFFECH_NAC            VARCHAR(10) COLLATE NOCASE,
    DEFCLV_EDA             VARCHAR(1) COLLATE NOCASE,
    DEFEDAD                NUMERIC,
    DEFFOL_CN              VARCHAR(9) COLLATE NOCASE,
    DEFEDO_CIV             VARCHAR(1) COLLATE NOCASE,
    DEFDOM_HAB             VARCHAR(80),
    DEFCOL_HAB             VARCHAR(60),
    DEFENT_HAB             VARCHAR(2) COLLATE NOCASE,
    DEFDEL_HAB             VARCHAR(3) COLLATE NOCASE,
    DEFLOC_HAB             VARCHAR(4) COLLATE NOCASE,
    DEFESCOLAR             VARCHAR(2) COLLATE NOCASE,
    DEFOCUPACI             VARCHAR(2) COLLATE NOCASE,
    DEFTRABAJA             VARCHAR(1) COLLATE NOCASE,
    DEFDERECHO             VARCHAR(2) COLLATE NOCASE,
    DEFAFIL_DH             VARCHAR(18),
    DEFDERECHO2            VARCHAR(2) COLLATE NOCASE,
    DEFSITIO               VARCHAR(2) COLLATE NOCASE,
    DEFUNIMED              VARCHAR(50),
    DEFCLUES               VARCHAR(11) COLLATE NOCASE,
    DEFDOM_DEF             VARCHAR(80),
    DEFCOL_DEF             VARCHAR(60),
    DEFENT_DEF             VARCHAR(2) COLLATE NOCASE,
    DEFDEL_DEF             VARCHAR(3) COLLATE NOCASE,
    DEFLOC_DEF             VARCHAR(4) COLLATE NOCASE,
    DEFJUR_DEF             VARCHAR(2) COLLATE NOCASE,
    DEFFECH_DEF            VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFHORA                VARCHAR(5) COLLATE NOCASE,
    DEFATENCIO             VARCHAR(1) COLLATE NOCASE,
    DEFNECROPS             VARCHAR(1) COLLATE NOCASE,
    DESCAUSA1              VARCHAR(100),
    CVETPO_C1              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C1              VARCHAR(3) COLLATE NOCASE,
    CAUSA1                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA1A             VARCHAR(100),
    CVETPO_C1A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C1A             VARCHAR(3) COLLATE NOCASE,
    CAUSA1A                VARCHAR(30) COLLATE NOCASE,
    DESCAUSA2              VARCHAR(100),
    CVETPO_C2              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C2              VARCHAR(3) COLLATE NOCASE,
    CAUSA2                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA2A             VARCHAR(100),
    CVETPO_C2A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C2A             VARCHAR(3) COLLATE NOCASE,
    CAUSA2A                VARCHAR(30) COLLATE NOCASE,
    DESCAUSA3              VARCHAR(100),
    CVETPO_C3              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C3              VARCHAR(3) COLLATE NOCASE,
    CAUSA3                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA3A             VARCHAR(100),
    CVETPO_C3A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C3A             VARCHAR(3) COLLATE NOCASE,
    CAUSA3A                VARCHAR(30) COLLATE NOCASE,
    DESCAUSA4              VARCHAR(100),
    CVETPO_C4              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C4              VARCHAR(3) COLLATE NOCASE,
    CAUSA4                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA4A             VARCHAR(100),
    CVETPO_C4A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C4A             VARCHAR(3) COLLATE NOCASE,
    CAUSA4A                VARCHAR(30) COLLATE NOCASE,
    DESCAUSA5              VARCHAR(100),
    CVETPO_C5              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C5              VARCHAR(3) COLLATE NOCASE,
    CAUSA5                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA5A             VARCHAR(100),
    CVETPO_C5A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C5A             VARCHAR(3) COLLATE NOCASE,
    CAUSA5A                VARCHAR(30) COLLATE NOCASE,
    DESCAUSA6              VARCHAR(100),
    CVETPO_C6              VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C6              VARCHAR(3) COLLATE NOCASE,
    CAUSA6                 VARCHAR(30) COLLATE NOCASE,
    DESCAUSA6A             VARCHAR(100),
    CVETPO_C6A             VARCHAR(1) COLLATE NOCASE,
    TIEMPO_C6A             VARCHAR(3) COLLATE NOCASE,
    CAUSA6A                VARCHAR(30) COLLATE NOCASE,
    DEFCAUSABAS            VARCHAR(4) COLLATE NOCASE,
    DEFDURANTE             VARCHAR(1) COLLATE NOCASE,
    DEFTPO_EMB             VARCHAR(1) COLLATE NOCASE,
    DEFCOM_EMB             VARCHAR(1) COLLATE NOCASE,
    DEFPRESUNT             VARCHAR(1) COLLATE NOCASE,
    DEFDESEMPE             VARCHAR(1) COLLATE NOCASE,
    DEFLUG_OCU             VARCHAR(2) COLLATE NOCASE,
    DEFVIO_FAM             VARCHAR(2) COLLATE NOCASE,
    DEFACTAMP              VARCHAR(16),
    DEFDESC_LES            VARCHAR(150),
    DEFDOM_ACC             VARCHAR(80),
    DEFCOL_ACC             VARCHAR(60),
    DEFENT_ACC             VARCHAR(2) COLLATE NOCASE,
    DEFDEL_ACC             VARCHAR(3) COLLATE NOCASE,
    DEFLOC_ACC             VARCHAR(4) COLLATE NOCASE,
    DEFNOMBINFOR           VARCHAR(40),
    DEFPATINFOR            VARCHAR(20),
    DEFMATINFOR            VARCHAR(20),
    DEFPARENTINFOR         VARCHAR(2) COLLATE NOCASE,
    DEFCERTIFI             VARCHAR(1) COLLATE NOCASE,
    DEFCEDCERTIFI          VARCHAR(7) COLLATE NOCASE,
    DEFNOMBCERTIFI         VARCHAR(40),
    DEFPATCERTI            VARCHAR(20),
    DEFMATCERTI            VARCHAR(20),
    DEFTEL_CERT            VARCHAR(13),
    DEFDOMCERTIFI          VARCHAR(80),
    DEFFIRMOCERT           VARCHAR(1) COLLATE NOCASE,
    DEFFECH_CER            VARCHAR(10) COLLATE NOCASE,
    DEFOFICIAL             VARCHAR(10) COLLATE NOCASE,
    DEFLIBRONUM            VARCHAR(10) COLLATE NOCASE,
    DEFNACTARC             VARCHAR(10) COLLATE NOCASE,
    DEFENT_REG             VARCHAR(2) COLLATE NOCASE,
    DEFDEL_REG             VARCHAR(3) COLLATE NOCASE,
    DEFLOC_REG             VARCHAR(4) COLLATE NOCASE,
    DEFFECH_REG            VARCHAR(10) COLLATE NOCASE,
    DEFUSU_CRE             VARCHAR(5) COLLATE NOCASE,
    DEFFEC_CRE             VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT_CRE         VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFINSTCAPT_CRE        VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFEDOCAPT_CRE         VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFJURCAPT_CRE         VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFMPOCAPT_CRE         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFCLUESCAPT_CRE       VARCHAR(11) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFUSU_MOD             VARCHAR(5) COLLATE NOCASE,
    DEFFEC_MOD             VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT             VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT            VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT             VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT             VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT             VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT           VARCHAR(11) COLLATE NOCASE,
    DEFTIPFORM             VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    DEFVEREPI              VARCHAR(1) COLLATE NOCASE,
    DEFVERMAT              VARCHAR(1) COLLATE NOCASE,
    DEFRECTIFICA           VARCHAR(1) COLLATE NOCASE,
    DEFEXTEMPORANEO        NUMERIC,
    DEFMODIFICABE          VARCHAR(1) COLLATE NOCASE,
    DEFMODIFICABF          VARCHAR(1) COLLATE NOCASE,
    DEFPRIMERA_AM          VARCHAR(1) COLLATE NOCASE,
    DEFCAUSACOMP           VARCHAR(4) COLLATE NOCASE,
    -- Derived columns, computed from the stored ones (never written): the
    -- basic cause's category and rest, the pieces of the birth date as text, and
    -- the day, month and year of death as numbers (99 and 88 kept; NULL when the
    -- piece is not digits). SQLite's own functions only, so any reader sees them.
    DEFCAUSA               VARCHAR(4) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFCAUSABAS, 1, 3)) VIRTUAL,
    DEFDESDO               VARCHAR(10) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFCAUSABAS, 4)) VIRTUAL,
    DEFDIA_NAC             VARCHAR(2) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFFECH_NAC, 1, 2)) VIRTUAL,
    DEFMES_NAC             VARCHAR(2) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFFECH_NAC, 4, 2)) VIRTUAL,
    DEFANO_NAC             VARCHAR(4) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFFECH_NAC, 7, 4)) VIRTUAL,
    DEFDIA_DEF             INTEGER GENERATED ALWAYS AS (CASE WHEN substr(DEFFECH_DEF, 1, 2) GLOB '[0-9][0-9]' THEN CAST(substr(DEFFECH_DEF, 1, 2) AS INTEGER) END) VIRTUAL,
    DEFMES_DEF             INTEGER GENERATED ALWAYS AS (CASE WHEN substr(DEFFECH_DEF, 4, 2) GLOB '[0-9][0-9]' THEN CAST(substr(DEFFECH_DEF, 4, 2) AS INTEGER) END) VIRTUAL,
    DEFANO_DEF             INTEGER GENERATED ALWAYS AS (CASE WHEN substr(DEFFECH_DEF, 7, 4) GLOB '[0-9][0-9][0-9][0-9]' THEN CAST(substr(DEFFECH_DEF, 7, 4) AS INTEGER) END) VIRTUAL,
    -- The date of death as yyyy-mm-dd; NULL for coded and impossible dates
    -- (31/02/2012 is no date: the '+0 days' normalisation moves it).
    DEFFECH_DEF_ISO        TEXT GENERATED ALWAYS AS (CASE WHEN trim(DEFFECH_DEF) GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]'
        AND substr(trim(DEFFECH_DEF), 7, 4) <> '0000'
        AND date(substr(trim(DEFFECH_DEF),7,4) || '-' || substr(trim(DEFFECH_DEF),4,2) || '-' || substr(trim(DEFFECH_DEF),1,2), '+0 days') = substr(trim(DEFFECH_DEF),7,4) || '-' || substr(trim(DEFFECH_DEF),4,2) || '-' || substr(trim(DEFFECH_DEF),1,2) THEN substr(trim(DEFFECH_DEF),7,4) || '-' || substr(trim(DEFFECH_DEF),4,2) || '-' || substr(trim(DEFFECH_DEF),1,2) END) VIRTUAL,
    CONSTRAINT PrimaryKey PRIMARY KEY (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFNIVCAPT_CRE, DEFINSTCAPT_CRE,
        DEFEDOCAPT_CRE, DEFJURCAPT_CRE, DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, DEFTIPFORM)
);

CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFFOLIO ON DEFUNCIONES (DEFFOLIO);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFCAUSABAS ON DEFUNCIONES (DEFCAUSABAS);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFENT_DEF ON DEFUNCIONES (DEFENT_DEF, DEFDEL_DEF);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFENT_HAB ON DEFUNCIONES (DEFENT_HAB, DEFDEL_HAB);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFANO_DEF ON DEFUNCIONES (DEFANO_DEF, DEFMES_DEF);

-- Fetal death certificates, keyed by folio. Column order matters (see column_sets.h).
CREATE TABLE IF NOT EXISTS DEFFETAL (
    FETFOLIO               VARCHAR(9) COLLATE NOCASE,
    PRODSEXO               VARCHAR(4) COLLATE NOCASE,
    PRODEDAD               VARCHAR(2) COLLATE NOCASE,
    PRODPESO               VARCHAR(4) COLLATE NOCASE,
    PRODCANTIDAD           VARCHAR(4) COLLATE NOCASE,
    PRODATEPREN            VARCHAR(4) COLLATE NOCASE,
    PRO_CONRECIB           VARCHAR(2) COLLATE NOCASE,
    PRODTIPEMB             VARCHAR(4) COLLATE NOCASE,
    PRODEFFET              VARCHAR(4) COLLATE NOCASE,
    PRO_ESTPIEL            VARCHAR(4) COLLATE NOCASE,
    PRODDIA                VARCHAR(2) COLLATE NOCASE,
    PRODMES                VARCHAR(2) COLLATE NOCASE,
    PRODANIO               VARCHAR(4) COLLATE NOCASE,
    PRODHORA               VARCHAR(2) COLLATE NOCASE,
    PRODMIN                VARCHAR(2) COLLATE NOCASE,
    PRODDOM_OCUR           VARCHAR(50),
    PRO_DOMCOL             VARCHAR(50),
    PRODLOC_OCUR           VARCHAR(4) COLLATE NOCASE,
    PRODMPO_OCUR           VARCHAR(3) COLLATE NOCASE,
    PRODENT_OCUR           VARCHAR(2) COLLATE NOCASE,
    PRODSITIO              VARCHAR(4) COLLATE NOCASE,
    FETHOSPIT              VARCHAR(150),
    PRO_CLUES              VARCHAR(11) COLLATE NOCASE,
    PRODATENMED            VARCHAR(4) COLLATE NOCASE,
    PRODTIPABOR            VARCHAR(4) COLLATE NOCASE,
    PRODPROCEXP            VARCHAR(4) COLLATE NOCASE,
    PROD_OTROEXP           VARCHAR(50),
    PRO_CAUVIOLE           VARCHAR(4) COLLATE NOCASE,
    PRO_PARENAGRE          VARCHAR(4) COLLATE NOCASE,
    FETCAUSACOM            VARCHAR(4) COLLATE NOCASE,
    FETCAUSA               VARCHAR(4) COLLATE NOCASE,
    FETCAUSA_DESC          VARCHAR(100),
    FETTIPCAUSA            VARCHAR(4) COLLATE NOCASE,
    FETCAUSAB              VARCHAR(4) COLLATE NOCASE,
    FETCAUSAB_DESC         VARCHAR(100),
    FETTIPCAUSAB           VARCHAR(4) COLLATE NOCASE,
    FETCAUSAC              VARCHAR(4) COLLATE NOCASE,
    FETCAUSAC_DESC         VARCHAR(100),
    FETTIPCAUSAC           VARCHAR(4) COLLATE NOCASE,
    FETCAUSAD              VARCHAR(4) COLLATE NOCASE,
    FETCAUSAD_DESC         VARCHAR(100),
    FETTIPCAUSAD           VARCHAR(4) COLLATE NOCASE,
    FETCAUSAE              VARCHAR(4) COLLATE NOCASE,
    FETCAUSAE_DESC         VARCHAR(100),
    FETTIPCAUSAE           VARCHAR(4) COLLATE NOCASE,
    FETCAUSAF              VARCHAR(4) COLLATE NOCASE,
    FETCAUSAF_DESC         VARCHAR(100),
    FETTIPCAUSAF           VARCHAR(4) COLLATE NOCASE,
    MADNOMBRE              VARCHAR(30),
    MADAPEPATER            VARCHAR(30),
    MADAPEMATER            VARCHAR(30),
    PRO_CURPMADRE          VARCHAR(18) COLLATE NOCASE,
    PRO_NACMADRE           VARCHAR(4) COLLATE NOCASE,
    PRO_LINDMADRE          VARCHAR(4) COLLATE NOCASE,
    MADEDAD                VARCHAR(2) COLLATE NOCASE,
    MADEDO_CIV             VARCHAR(4) COLLATE NOCASE,
    MADDOM_HAB             VARCHAR(50),
    PRO_MADCOL             VARCHAR(50),
    MADLOC_HAB             VARCHAR(4) COLLATE NOCASE,
    MADDMPO_HAB            VARCHAR(3) COLLATE NOCASE,
    MADENT_HAB             VARCHAR(2) COLLATE NOCASE,
    MADOCUPACI             VARCHAR(4) COLLATE NOCASE,
    PRO_TRABACT            VARCHAR(4) COLLATE NOCASE,
    MADNACVIVOS            VARCHAR(2) COLLATE NOCASE,
    MADNACMUERTOS          VARCHAR(2) COLLATE NOCASE,
    MADESCOLAR             VARCHAR(4) COLLATE NOCASE,
    MADDERECHO             VARCHAR(4) COLLATE NOCASE,
    MADAFILIAC             VARCHAR(18),
    MADCONDIC              VARCHAR(4) COLLATE NOCASE,
    MADCERDEF              VARCHAR(10) COLLATE NOCASE,
    CERCERTIFI             VARCHAR(4) COLLATE NOCASE,
    CERCEDCERTIFI          VARCHAR(15) COLLATE NOCASE,
    CERNOMBCERTIFI         VARCHAR(30),
    PRO_APECERTIFI         VARCHAR(30),
    PRO_APEMCERTIFI        VARCHAR(30),
    CERDOMCERTIFI          VARCHAR(50),
    PRO_CERTCOL            VARCHAR(50),
    PRO_CERTLOC            VARCHAR(4) COLLATE NOCASE,
    PRO_CERTMUN            VARCHAR(3) COLLATE NOCASE,
    PRO_CERTENT            VARCHAR(2) COLLATE NOCASE,
    CERNOMBINFOR           VARCHAR(30),
    PRO_APECERTINF         VARCHAR(30),
    PRO_APEMCERTINF        VARCHAR(30),
    DEFPARENTINFOR         VARCHAR(4) COLLATE NOCASE,
    PRO_CERTTEL            VARCHAR(15),
    PRO_CERTFIRM           VARCHAR(4) COLLATE NOCASE,
    CERDIA_DEF             VARCHAR(2) COLLATE NOCASE,
    CERMES_DEF             VARCHAR(2) COLLATE NOCASE,
    CERANO_DEF             VARCHAR(4) COLLATE NOCASE,
    USUAR_CRE              VARCHAR(5) COLLATE NOCASE,
    FETFEC_CRE             VARCHAR(30) COLLATE NOCASE,
    USUAR_MOD              VARCHAR(5) COLLATE NOCASE,
    FETFEC_MOD             VARCHAR(30) COLLATE NOCASE,
    idTipoHojaCertificado  VARCHAR(1) COLLATE NOCASE,
    edo                    VARCHAR(2) COLLATE NOCASE,
    PRODTIPPART            VARCHAR(2) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (FETFOLIO)
);

-- One-row configuration table; the row used has IdSistema = 1.
-- FechaCierre is an ISO date (yyyy-mm-dd).
CREATE TABLE IF NOT EXISTS DUVOCfgIni (
    IdSistema    INTEGER PRIMARY KEY,
    NombreBD     VARCHAR(50) COLLATE NOCASE,
    Propietario  INTEGER,
    TipoBase     INTEGER,
    Anio         INTEGER,
    FechaCierre  DATE
);

-- Users. Nom_Usu is the user name; Cla_Usu holds a password hash string
-- (Argon2id, libsodium's crypto_pwhash_str form), never the password.
CREATE TABLE IF NOT EXISTS Usuarios (
    Nom_Usu   VARCHAR(5) COLLATE NOCASE NOT NULL,
    Cla_Usu   TEXT,
    Descrip   VARCHAR(150),
    Tip_Usu   VARCHAR(1) COLLATE NOCASE,
    Der_usu   VARCHAR(10) COLLATE NOCASE,
    PerfilId  INTEGER,
    CONSTRAINT PrimaryKey PRIMARY KEY (Nom_Usu)
);

-- Movement log of the death certificate capture window (one row per folio
-- added or changed since the last send).
CREATE TABLE IF NOT EXISTS DEFUNCIONESMovimientos (
    DEFFOLIO                VARCHAR(9) COLLATE NOCASE,
    DEFNIVCAPT_RECIBE_DE    VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT_RECIBE_DE   VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT_RECIBE_DE    VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT_RECIBE_DE    VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT_RECIBE_DE    VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT_RECIBE_DE  VARCHAR(11) COLLATE NOCASE,
    STATUS_A                VARCHAR(1) COLLATE NOCASE,
    STATUS_B                VARCHAR(1) COLLATE NOCASE,
    DEFNIVCAPT_ENVIA_A      VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT_ENVIA_A     VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT_ENVIA_A      VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT_ENVIA_A      VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT_ENVIA_A      VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT_ENVIA_A    VARCHAR(11) COLLATE NOCASE,
    DEFTIPFORM              VARCHAR(1) COLLATE NOCASE,
    DEFUSU_CRE              VARCHAR(5) COLLATE NOCASE,
    DEFFEC_CRE              VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT_CRE          VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT_CRE         VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT_CRE          VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT_CRE          VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT_CRE          VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT_CRE        VARCHAR(11) COLLATE NOCASE,
    DEFUSU_MOD              VARCHAR(5) COLLATE NOCASE,
    DEFFEC_MOD              VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT              VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT             VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT              VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT              VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT              VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT            VARCHAR(11) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONESMovimientos_DEFFOLIO ON DEFUNCIONESMovimientos (DEFFOLIO);

-- Log of deleted death certificates; sends copy it whole into every package.
CREATE TABLE IF NOT EXISTS DEFUNCIONESBorradosCancelados (
    DEFFOLIO      VARCHAR(9) COLLATE NOCASE,
    DEFUSU_MOD    VARCHAR(5) COLLATE NOCASE,
    DEFFEC_MOD    VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT    VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT   VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT    VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT    VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT    VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT  VARCHAR(11) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONESBorradosCancelados_DEFFOLIO ON DEFUNCIONESBorradosCancelados (DEFFOLIO);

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

-- Reception history of death records received from lower levels. No key.
CREATE TABLE IF NOT EXISTS DEFUNCIONES_BITACORA (
    CEDOCAPT          VARCHAR(2) COLLATE NOCASE,
    DEFFOLIO          VARCHAR(9) COLLATE NOCASE,
    DEFFOLIOCO        VARCHAR(9) COLLATE NOCASE,
    DEFFECH_DEF       VARCHAR(10) COLLATE NOCASE,
    DEFTIPFORM        VARCHAR(1) COLLATE NOCASE,
    DEFUSU_CRE        VARCHAR(5) COLLATE NOCASE,
    DEFFEC_CRE        VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT_CRE    VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT_CRE   VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT_CRE    VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT_CRE    VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT_CRE    VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT_CRE  VARCHAR(11) COLLATE NOCASE,
    DEFUSU_MOD        VARCHAR(5) COLLATE NOCASE,
    DEFFEC_MOD        VARCHAR(10) COLLATE NOCASE,
    DEFNIVCAPT        VARCHAR(1) COLLATE NOCASE,
    DEFINSTCAPT       VARCHAR(2) COLLATE NOCASE,
    DEFEDOCAPT        VARCHAR(2) COLLATE NOCASE,
    DEFJURCAPT        VARCHAR(2) COLLATE NOCASE,
    DEFMPOCAPT        VARCHAR(3) COLLATE NOCASE,
    DEFCLUESCAPT      VARCHAR(11) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_BITACORA_DEFFOLIO ON DEFUNCIONES_BITACORA (DEFFOLIO);

-- Reception history of fetal records received from lower levels. No key.
CREATE TABLE IF NOT EXISTS DEFUNCIONES_BITACORA_FETAL (
    FETFOLIO               VARCHAR(9) COLLATE NOCASE,
    edo                    VARCHAR(2) COLLATE NOCASE,
    PRODDIA                VARCHAR(2) COLLATE NOCASE,
    PRODMES                VARCHAR(2) COLLATE NOCASE,
    PRODANIO               VARCHAR(4) COLLATE NOCASE,
    PRODHORA               VARCHAR(2) COLLATE NOCASE,
    PRODMIN                VARCHAR(2) COLLATE NOCASE,
    PRODENT_OCUR           VARCHAR(2) COLLATE NOCASE,
    PRODMPO_OCUR           VARCHAR(3) COLLATE NOCASE,
    PRODLOC_OCUR           VARCHAR(4) COLLATE NOCASE,
    PRODSITIO              VARCHAR(6) COLLATE NOCASE,
    PRO_CLUES              VARCHAR(11) COLLATE NOCASE,
    idTipoHojaCertificado  VARCHAR(1) COLLATE NOCASE,
    CERDIA_DEF             VARCHAR(2) COLLATE NOCASE,
    CERMES_DEF             VARCHAR(2) COLLATE NOCASE,
    CERANO_DEF             VARCHAR(4) COLLATE NOCASE,
    USUAR_CRE              VARCHAR(5) COLLATE NOCASE,
    FETFEC_CRE             VARCHAR(30) COLLATE NOCASE,
    USUAR_MOD              VARCHAR(5) COLLATE NOCASE,
    FETFEC_MOD             VARCHAR(30) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_BITACORA_FETAL_FETFOLIO ON DEFUNCIONES_BITACORA_FETAL (FETFOLIO);

-- Log of catalogue updates: one row per run of a catalogue update package in
-- the working database that was open (the package database's file name, the
-- package's version text and the first error of the run, empty when none).
CREATE TABLE IF NOT EXISTS ActualizaCatalogos (
    NombreArchivo  VARCHAR(255),
    Version        VARCHAR(255),
    Detalle        TEXT
);

-- Send and reception logs (kept for the log browsers; nothing writes them yet).
CREATE TABLE IF NOT EXISTS BITENVIO (
    NOMB_ARCH        VARCHAR(50),
    FECHA_CREA       DATE,
    HORA_CREA        VARCHAR(8),
    NUM_CERTIF       INTEGER,
    NOM_USU          VARCHAR(5),
    TIPO_CERTDEF     VARCHAR(1),
    TIPO_INFVEGEPID  VARCHAR(1),
    TIPO_COBREC      VARCHAR(1),
    LUGAR_DEF        VARCHAR(1),
    LUGAR_HAB        VARCHAR(1),
    INFOR_PREL       VARCHAR(1),
    INFOR_OFIC       VARCHAR(1),
    NIVEL_ENV        VARCHAR(1),
    POR_NAL          VARCHAR(1),
    POR_EDO          VARCHAR(1),
    EDO              VARCHAR(2) COLLATE NOCASE,
    POR_JUR          VARCHAR(1),
    JUR              VARCHAR(2) COLLATE NOCASE,
    SEMANA           VARCHAR(2),
    ANIO             VARCHAR(4),
    FECINI           VARCHAR(10),
    FECFIN           VARCHAR(10)
);

CREATE TABLE IF NOT EXISTS BITRECEP (
    NOMB_ARCH        VARCHAR(50),
    FECHA_CREA       DATE,
    HORA_CREA        VARCHAR(8),
    NUM_CERTIF       INTEGER,
    NOM_USU          VARCHAR(5),
    TIPO_CERTDEF     VARCHAR(1),
    TIPO_COBREC      VARCHAR(1),
    TIPO_INFVEGEPID  VARCHAR(1),
    LUGAR_DEF        VARCHAR(1),
    LUGAR_HAB        VARCHAR(1),
    INFOR_PREL       VARCHAR(1),
    INFOR_OFIC       VARCHAR(1),
    NIVEL_ENV        VARCHAR(1),
    EDO              VARCHAR(2) COLLATE NOCASE,
    JUR              VARCHAR(2) COLLATE NOCASE,
    SEMANA           VARCHAR(2),
    ANIO             VARCHAR(4),
    FECINI           VARCHAR(10),
    FECFIN           VARCHAR(10),
    FECHA_RECEP      DATE,
    HORA_RECEP       VARCHAR(8),
    CERTI_INCO       INTEGER,
    CERTI_REEM       INTEGER,
    CERTI_RECH       INTEGER,
    NUM_REGANT       INTEGER,
    NUM_REGDES       INTEGER,
    POR_NAL          VARCHAR(1),
    POR_EDO          VARCHAR(1),
    POR_JUR          VARCHAR(1)
);

-- ===================================================================
-- Place catalogues
-- ===================================================================

CREATE TABLE IF NOT EXISTS CatEstados (
    EDO      VARCHAR(2) COLLATE NOCASE NOT NULL,
    DESCRIP  VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (EDO)
);

CREATE TABLE IF NOT EXISTS CATJURISD (
    EDO      VARCHAR(2) COLLATE NOCASE NOT NULL,
    JUR      VARCHAR(2) COLLATE NOCASE NOT NULL,
    DESCRIP  VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (EDO, JUR)
);

-- Which jurisdiction serves which municipality (a municipality may appear twice).
CREATE TABLE IF NOT EXISTS CatJurisdMpo (
    EDO  VARCHAR(2) COLLATE NOCASE,
    JUR  VARCHAR(2) COLLATE NOCASE,
    MPO  VARCHAR(3) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_CatJurisdMpo_EDO_MPO ON CatJurisdMpo (EDO, MPO);
CREATE INDEX IF NOT EXISTS IX_CatJurisdMpo_EDO_JUR ON CatJurisdMpo (EDO, JUR);

CREATE TABLE IF NOT EXISTS CATMPO (
    EDO      VARCHAR(2) COLLATE NOCASE NOT NULL,
    MPO      VARCHAR(3) COLLATE NOCASE NOT NULL,
    JUR      VARCHAR(2) COLLATE NOCASE,
    DESCRIP  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (EDO, MPO)
);

CREATE TABLE IF NOT EXISTS CATLOCAL (
    EDO      VARCHAR(2) COLLATE NOCASE NOT NULL,
    MPO      VARCHAR(3) COLLATE NOCASE NOT NULL,
    LOC      VARCHAR(4) COLLATE NOCASE NOT NULL,
    DESCRIP  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (EDO, MPO, LOC)
);

-- Health units.
CREATE TABLE IF NOT EXISTS CATCLUES (
    CLUES    VARCHAR(11) COLLATE NOCASE NOT NULL,
    NOM_UNI  VARCHAR(150),
    INST     VARCHAR(5) COLLATE NOCASE,
    CVE_ENT  VARCHAR(2) COLLATE NOCASE,
    CVE_MUN  VARCHAR(3) COLLATE NOCASE,
    CVE_LOC  VARCHAR(4) COLLATE NOCASE,
    DOMICIL  VARCHAR(150),
    CONSTRAINT PrimaryKey PRIMARY KEY (CLUES)
);
CREATE INDEX IF NOT EXISTS IX_CATCLUES_INST ON CATCLUES (INST);
CREATE INDEX IF NOT EXISTS IX_CATCLUES_CVE_ENT ON CATCLUES (CVE_ENT);

-- Institutions / sites of death (IdSitio) and the institution key used by CATCLUES.
CREATE TABLE IF NOT EXISTS CatSitios (
    IdSitio  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    Inst     VARCHAR(5) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (IdSitio)
);
CREATE INDEX IF NOT EXISTS IX_CatSitios_Inst ON CatSitios (Inst);

-- Civil registry offices.
CREATE TABLE IF NOT EXISTS CATOFI (
    EDO        VARCHAR(2) COLLATE NOCASE NOT NULL,
    MPO        VARCHAR(3) COLLATE NOCASE NOT NULL,
    OFICIALIA  VARCHAR(3) COLLATE NOCASE NOT NULL,
    DESCRIP    VARCHAR(50),
    CONSTRAINT PrimaryKey PRIMARY KEY (EDO, MPO, OFICIALIA)
);

-- ===================================================================
-- ICD-10
-- ===================================================================

-- Flags hold 'T' when set. LInf/LSup: three digits and a unit letter (H D M A).
CREATE TABLE IF NOT EXISTS CatCIE10 (
    Clave                   VARCHAR(4) COLLATE NOCASE NOT NULL,
    Nombre                  VARCHAR(250),
    capitulo                VARCHAR(2) COLLATE NOCASE,
    LSex                    VARCHAR(1) COLLATE NOCASE,
    LInf                    VARCHAR(4) COLLATE NOCASE,
    LSup                    VARCHAR(4) COLLATE NOCASE,
    Triv                    VARCHAR(1) COLLATE NOCASE,
    errad                   VARCHAR(1) COLLATE NOCASE,
    N_Inter                 VARCHAR(1) COLLATE NOCASE,
    Nob                     VARCHAR(1) COLLATE NOCASE,
    Nin                     VARCHAR(1) COLLATE NOCASE,
    Ninmtobs                VARCHAR(1) COLLATE NOCASE,
    No_CBD                  VARCHAR(1) COLLATE NOCASE,
    A                       VARCHAR(1) COLLATE NOCASE,
    FETAL                   VARCHAR(1) COLLATE NOCASE,
    ACTUALIZACIONES_CIE_10  VARCHAR(1) COLLATE NOCASE,
    prinmorta               VARCHAR(4) COLLATE NOCASE,
    lm_morta                VARCHAR(4) COLLATE NOCASE,
    lgbd165                 VARCHAR(4) COLLATE NOCASE,
    lOMSBeck                VARCHAR(4) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (Clave)
);

-- ICD-10 chapters.
CREATE TABLE IF NOT EXISTS Capitulo (
    IDCapitulo  VARCHAR(3) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(250),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDCapitulo)
);

-- Detailed ICD-10 list. Flags are numbers, 0 when not set.
CREATE TABLE IF NOT EXISTS LISTADET (
    CAUSA       VARCHAR(4) COLLATE NOCASE NOT NULL,
    DESCRIP     VARCHAR(250),
    SEXO        VARCHAR(1) COLLATE NOCASE,
    EDAD_I      INTEGER,
    CVE_EDI     VARCHAR(1) COLLATE NOCASE,
    EDAD_F      INTEGER,
    CVE_EDF     VARCHAR(1) COLLATE NOCASE,
    TRIVI       INTEGER,
    ERRAD       INTEGER,
    NOTOB       INTEGER,
    NOTIN       INTEGER,
    NODEF       INTEGER,
    ASTER       INTEGER,
    INFEC       INTEGER,
    LM_MORTA    VARCHAR(4) COLLATE NOCASE,
    PRINMORTA   VARCHAR(4) COLLATE NOCASE,
    PROG_SUST1  VARCHAR(2) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (CAUSA)
);
CREATE INDEX IF NOT EXISTS IX_LISTADET_LM_MORTA ON LISTADET (LM_MORTA);

-- The detailed list as the detailed-list window first reads it.
CREATE TABLE IF NOT EXISTS ListaDeTALLADA (
    CAUSA      VARCHAR(4) COLLATE NOCASE NOT NULL,
    DESCRIP    VARCHAR(250),
    SEXO       VARCHAR(1) COLLATE NOCASE,
    EDAD_I     INTEGER,
    CVE_EDI    VARCHAR(1) COLLATE NOCASE,
    EDAD_F     INTEGER,
    CVE_EDF    VARCHAR(1) COLLATE NOCASE,
    TRIVI      INTEGER,
    ERRAD      INTEGER,
    NOTOB      INTEGER,
    NOTIN      INTEGER,
    NODEF      INTEGER,
    ASTER      INTEGER,
    LMMORTA    VARCHAR(4) COLLATE NOCASE,
    PRINCAUSA  VARCHAR(4) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (CAUSA)
);

-- Tabulation lists.
CREATE TABLE IF NOT EXISTS LISTAUNO (
    LISTA1      VARCHAR(3) COLLATE NOCASE NOT NULL,
    DESCENFERM  VARCHAR(250),
    CONSTRAINT PrimaryKey PRIMARY KEY (LISTA1)
);

-- Mexican tabulation list.
CREATE TABLE IF NOT EXISTS LISTAMX (
    CAPITULO       VARCHAR(3) COLLATE NOCASE,
    GRUPO          VARCHAR(4) COLLATE NOCASE NOT NULL,
    DESCRIP_GRUPO  VARCHAR(250),
    CAUSAS         VARCHAR(250),
    CONSTRAINT PrimaryKey PRIMARY KEY (GRUPO)
);

-- Principal-causes list. The catalogue window reads descrip, the concentrated
-- reports read Desprinc: the catalogue update fills both with the description.
CREATE TABLE IF NOT EXISTS PRINCAU (
    principal  VARCHAR(4) COLLATE NOCASE NOT NULL,
    descrip    VARCHAR(250),
    cie10      VARCHAR(250),
    Desprinc   VARCHAR(250),
    CONSTRAINT PrimaryKey PRIMARY KEY (principal)
);

-- GBD list and its groups: the key and the disease the GBD report reads, then
-- what the GBD list window shows of each row.
CREATE TABLE IF NOT EXISTS LISTAGBD (
    ListaGBD    INTEGER NOT NULL,
    Enfermedad  VARCHAR(250),
    VAR         VARCHAR(10) COLLATE NOCASE,
    GRUPO       VARCHAR(10) COLLATE NOCASE,
    TOTALES     VARCHAR(10) COLLATE NOCASE,
    CATEGORIA   VARCHAR(250),
    SUBCATEGOR  VARCHAR(250),
    DESCRISUBC  VARCHAR(250),
    CIE_10      VARCHAR(255),
    CONSTRAINT PrimaryKey PRIMARY KEY (ListaGBD)
);

CREATE TABLE IF NOT EXISTS GBDMORTA (
    LLave       VARCHAR(10) COLLATE NOCASE,
    lgbd165     VARCHAR(4) COLLATE NOCASE,
    GRUPOGBD    VARCHAR(4) COLLATE NOCASE,
    ENFERMEDAD  VARCHAR(250),
    CIE_10      VARCHAR(250),
    TOTALES     VARCHAR(1) COLLATE NOCASE,
    princi      VARCHAR(1) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_GBDMORTA_lgbd165 ON GBDMORTA (lgbd165);

-- OPS/OMS (Becker) list.
CREATE TABLE IF NOT EXISTS Lista_becker (
    lbecker  INTEGER NOT NULL,
    Descrip  VARCHAR(250),
    Codigo   VARCHAR(250),
    princ    INTEGER,
    CONSTRAINT PrimaryKey PRIMARY KEY (lbecker)
);

-- Epidemiological surveillance: the codes of each surveillance group, and the
-- codes under surveillance for children under five.
CREATE TABLE IF NOT EXISTS CatVig_Epi (
    Causas       VARCHAR(4) COLLATE NOCASE,
    Vigilancia   VARCHAR(100) COLLATE NOCASE,
    Descripcion  VARCHAR(250)
);
CREATE INDEX IF NOT EXISTS IX_CatVig_Epi_Causas ON CatVig_Epi (Causas);

CREATE TABLE IF NOT EXISTS CatVig_Epi2 (
    Causas  VARCHAR(4) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_CatVig_Epi2_Causas ON CatVig_Epi2 (Causas);

-- Basic causes of the maternal-death list.
CREATE TABLE IF NOT EXISTS CATMETRAMOS (
    CAUSA  VARCHAR(4) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_CATMETRAMOS_CAUSA ON CATMETRAMOS (CAUSA);

-- Priority programmes, their causes and the ailments under surveillance.
CREATE TABLE IF NOT EXISTS PROGRAMA (
    PROG_SUS  VARCHAR(2) COLLATE NOCASE NOT NULL,
    DESCRIP   VARCHAR(50),
    CONSTRAINT PrimaryKey PRIMARY KEY (PROG_SUS)
);

CREATE TABLE IF NOT EXISTS PROGRAMADETALLE (
    Programa    VARCHAR(2) COLLATE NOCASE,
    CAUSAS      VARCHAR(4) COLLATE NOCASE,
    ENFERMEDAD  VARCHAR(4) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_PROGRAMADETALLE_CAUSAS ON PROGRAMADETALLE (CAUSAS);

CREATE TABLE IF NOT EXISTS PROGRAMADESGLOCE (
    Programa     VARCHAR(2) COLLATE NOCASE,
    ENFERMEDAD   VARCHAR(4) COLLATE NOCASE,
    DESCRIPCION  VARCHAR(250),
    CIE10        VARCHAR(255)
);

CREATE TABLE IF NOT EXISTS ENFERMED (
    CAUSA       VARCHAR(4) COLLATE NOCASE NOT NULL,
    DESCRIP     VARCHAR(250),
    PROG_SUS    VARCHAR(2) COLLATE NOCASE,
    NOTIN       INTEGER,
    ESTUDIOEPI  INTEGER,
    CONSTRAINT PrimaryKey PRIMARY KEY (CAUSA)
);

-- Causes grouped under an ailment: PROGRAMA is the ailment's key (ENFERMED.CAUSA).
CREATE TABLE IF NOT EXISTS PROGENF (
    PROGRAMA  VARCHAR(4) COLLATE NOCASE NOT NULL,
    ENFERM    VARCHAR(4) COLLATE NOCASE NOT NULL,
    CONSTRAINT PrimaryKey PRIMARY KEY (PROGRAMA, ENFERM)
);

-- ===================================================================
-- Small coded lists of the death certificate
-- ===================================================================

CREATE TABLE IF NOT EXISTS CatPerfil (
    IdPerfil  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip   VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdPerfil)
);

CREATE TABLE IF NOT EXISTS CatTipoHojaCertificado (
    IdTipoHojaCertificado  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip                VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdTipoHojaCertificado)
);

CREATE TABLE IF NOT EXISTS CatSexo (
    IdSexo   VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdSexo)
);

CREATE TABLE IF NOT EXISTS CatNacionalidad (
    IdNacionalidad  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip         VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdNacionalidad)
);

CREATE TABLE IF NOT EXISTS CatLenguaIndigena (
    IdLenguaIndigena  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip           VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdLenguaIndigena)
);

CREATE TABLE IF NOT EXISTS CatTipoEdad (
    IdTipoEdad  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdTipoEdad)
);

CREATE TABLE IF NOT EXISTS CatEdoConyugal (
    IdEdoCivil  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdEdoCivil)
);

CREATE TABLE IF NOT EXISTS CatEscolaridad (
    IdEscolaridad  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip        VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdEscolaridad)
);

-- Usual occupation.
CREATE TABLE IF NOT EXISTS CATOCUHA (
    LLAVEOCU  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip   VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (LLAVEOCU)
);

CREATE TABLE IF NOT EXISTS CatSiNo (
    IdSiNo   VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdSiNo)
);

-- Health-service affiliation.
CREATE TABLE IF NOT EXISTS CATDEREC (
    LLAVEDER  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip   VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (LLAVEDER)
);

CREATE TABLE IF NOT EXISTS CatEmbarazo (
    IdEmbarazo  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdEmbarazo)
);

CREATE TABLE IF NOT EXISTS CatPresuntoAcc (
    IdPresuntoAcc  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip        VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdPresuntoAcc)
);

CREATE TABLE IF NOT EXISTS CatLugarAcc (
    IdLugarAcc  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdLugarAcc)
);

CREATE TABLE IF NOT EXISTS CatParentesco (
    IdParent  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip   VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdParent)
);

CREATE TABLE IF NOT EXISTS CatCertifica (
    IdCertifica  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip      VARCHAR(60),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdCertifica)
);

-- Months: IDMES the month number, MES its name.
CREATE TABLE IF NOT EXISTS CATMESES (
    IDMES  VARCHAR(2) COLLATE NOCASE NOT NULL,
    MES    VARCHAR(20),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDMES)
);

CREATE TABLE IF NOT EXISTS CatDefConsEmb (
    IdDefConsEmb  VARCHAR(1) COLLATE NOCASE NOT NULL,
    Descrip       VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdDefConsEmb)
);

CREATE TABLE IF NOT EXISTS CatSelectAcc (
    IdSelect  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip   VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdSelect)
);

CREATE TABLE IF NOT EXISTS CatNoMedico (
    IdNoMedico  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip     VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdNoMedico)
);

-- Variables of the death certificate offered by the query builder.
CREATE TABLE IF NOT EXISTS CATVARIABLES (
    VARIABLE  VARCHAR(30) COLLATE NOCASE NOT NULL,
    Tipo      VARCHAR(20),
    LONGITUD  INTEGER,
    Descrip   VARCHAR(150),
    CATALOGO  VARCHAR(50) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (VARIABLE)
);

-- ===================================================================
-- Coded lists of the fetal death certificate. The id is what DEFFETAL
-- stores (its decimal digits); the code, where a list has one, is shown.
-- ===================================================================

CREATE TABLE IF NOT EXISTS TipoCertificadoPor_tcp (
    TCP_Id INTEGER NOT NULL,
    tcp_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TCP_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeOcupacion_tdo (
    TDO_Id INTEGER NOT NULL,
    tdo_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TDO_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeEscolaridad_tes (
    TES_Id INTEGER NOT NULL,
    tes_Descripcion VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TES_Id)
);

CREATE TABLE IF NOT EXISTS TipoEstadoConyugal_tec (
    TEC_Id INTEGER NOT NULL,
    tec_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TEC_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeNacionalidad_tdn (
    TDN_Id INTEGER NOT NULL,
    tdn_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TDN_Id)
);

CREATE TABLE IF NOT EXISTS TipoCausaMuFetal_tcm (
    TCM_Id INTEGER NOT NULL,
    tcm_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TCM_Id)
);

CREATE TABLE IF NOT EXISTS TipoParentescoAfectado_tpa (
    TPA_Id INTEGER NOT NULL,
    tpa_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TPA_Id)
);

CREATE TABLE IF NOT EXISTS TipoSiNo_tsn (
    TSN_Id INTEGER NOT NULL,
    tsn_Cve VARCHAR(5) COLLATE NOCASE,
    tsn_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TSN_Id)
);

CREATE TABLE IF NOT EXISTS TipoProcedimientoExpParto_tpr (
    TPR_Id INTEGER NOT NULL,
    tpr_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TPR_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeAbortos_tab (
    TAB_Id INTEGER NOT NULL,
    tab_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TAB_Id)
);

CREATE TABLE IF NOT EXISTS TipoQuienAtendioExpParto_tqa (
    TQA_Id INTEGER NOT NULL,
    tqa_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TQA_Id)
);

CREATE TABLE IF NOT EXISTS TipoInstitucionesDeSalud_tis (
    TIS_Id INTEGER NOT NULL,
    tis_Nombre VARCHAR(100),
    tis_Valor VARCHAR(5) COLLATE NOCASE,
    CONSTRAINT PrimaryKey PRIMARY KEY (TIS_Id)
);

CREATE TABLE IF NOT EXISTS TipoEdoPielProducto_tep (
    TEP_Id INTEGER NOT NULL,
    tep_Descripcion VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TEP_Id)
);

CREATE TABLE IF NOT EXISTS TipoMuerteFetalOcu_tmf (
    TMF_Id INTEGER NOT NULL,
    tmf_Descripcion VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TMF_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeEmbarazo_tem (
    TEM_Id INTEGER NOT NULL,
    tem_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TEM_Id)
);

CREATE TABLE IF NOT EXISTS TipoProductoEmbarazo_tpm (
    TPM_Id INTEGER NOT NULL,
    tpm_Cve VARCHAR(5) COLLATE NOCASE,
    tpm_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TPM_Id)
);

CREATE TABLE IF NOT EXISTS TipoDeSexo_tds (
    TDS_Id INTEGER NOT NULL,
    tds_Cve VARCHAR(5) COLLATE NOCASE,
    tds_Nombre VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (TDS_Id)
);

-- ===================================================================
-- Reference tables: population, live births, epidemiological weeks, age groups
-- ===================================================================

-- Population of an area (state, jurisdiction or municipality) by year and sex
-- code ("0" both, "1" men, "2" women), in nineteen age groups G_0 .. G_18.
CREATE TABLE IF NOT EXISTS POBLAC (
    Edo      VARCHAR(2) COLLATE NOCASE NOT NULL,
    Jur      VARCHAR(2) COLLATE NOCASE NOT NULL,
    Mpo      VARCHAR(3) COLLATE NOCASE NOT NULL,
    Ano      VARCHAR(4) COLLATE NOCASE NOT NULL,
    Total    INTEGER,
    G_0      INTEGER,
    G_1      INTEGER,
    G_2      INTEGER,
    G_3      INTEGER,
    G_4      INTEGER,
    G_5      INTEGER,
    G_6      INTEGER,
    G_7      INTEGER,
    G_8      INTEGER,
    G_9      INTEGER,
    G_10     INTEGER,
    G_11     INTEGER,
    G_12     INTEGER,
    G_13     INTEGER,
    G_14     INTEGER,
    G_15     INTEGER,
    G_16     INTEGER,
    G_17     INTEGER,
    G_18     INTEGER,
    G_NE     INTEGER,
    Sexod    VARCHAR(1) COLLATE NOCASE NOT NULL,
    CONSTRAINT PrimaryKey PRIMARY KEY (Edo, Jur, Mpo, Ano, Sexod)
);

-- Registered live births of an area by year.
CREATE TABLE IF NOT EXISTS NVR36 (
    Edo             VARCHAR(2) COLLATE NOCASE NOT NULL,
    Jur             VARCHAR(2) COLLATE NOCASE NOT NULL,
    Mpo             VARCHAR(3) COLLATE NOCASE NOT NULL,
    Ano             VARCHAR(4) COLLATE NOCASE NOT NULL,
    Hombres         INTEGER,
    Mujeres         INTEGER,
    NoEspecificado  INTEGER,
    CONSTRAINT PrimaryKey PRIMARY KEY (Edo, Jur, Mpo, Ano)
);

-- Epidemiological weeks; days are text dd/mm/yyyy.
CREATE TABLE IF NOT EXISTS SEMANAS (
    Ano     VARCHAR(4) COLLATE NOCASE NOT NULL,
    Semana  VARCHAR(2) COLLATE NOCASE NOT NULL,
    FecIni  VARCHAR(10),
    FecTer  VARCHAR(10),
    CONSTRAINT PrimaryKey PRIMARY KEY (Ano, Semana)
);

-- Age groups: unit key (as DEFCLV_EDA) and bounds, both included.
CREATE TABLE IF NOT EXISTS CATGPOEDAD (
    CveEdad      VARCHAR(1) COLLATE NOCASE NOT NULL,
    EdadInicial  INTEGER NOT NULL,
    EdadFinal    INTEGER NOT NULL,
    Descripcion  VARCHAR(25),
    CONSTRAINT PrimaryKey PRIMARY KEY (CveEdad, EdadInicial, EdadFinal)
);

-- ===================================================================
-- Catalogues of the earlier fetal death window
-- ===================================================================

CREATE TABLE IF NOT EXISTS CatCantProd (
    IdCantProd  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdCantProd)
);

CREATE TABLE IF NOT EXISTS CatTipoParto (
    IDTipoParto  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDTipoParto)
);

CREATE TABLE IF NOT EXISTS CatDefFetal (
    IDDefFet  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDDefFet)
);

CREATE TABLE IF NOT EXISTS CatFetAtenMed (
    IDFetAtenMed  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDFetAtenMed)
);

CREATE TABLE IF NOT EXISTS CatTipoAborto (
    IDTipoAborto  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDTipoAborto)
);

CREATE TABLE IF NOT EXISTS CatProcExp (
    IDProcExp  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDProcExp)
);

CREATE TABLE IF NOT EXISTS CatTipoCausaFet (
    IDTipCausaFet  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDTipCausaFet)
);

CREATE TABLE IF NOT EXISTS CatEdoCivilFet (
    IdEdoCivil  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdEdoCivil)
);

CREATE TABLE IF NOT EXISTS CatEscolarFet (
    IdEscolaridad  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdEscolaridad)
);

CREATE TABLE IF NOT EXISTS CatCondMadre (
    IDCondMadre  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IDCondMadre)
);

CREATE TABLE IF NOT EXISTS CatCertificaFet (
    IdCertifica  VARCHAR(2) COLLATE NOCASE NOT NULL,
    Descrip  VARCHAR(100),
    CONSTRAINT PrimaryKey PRIMARY KEY (IdCertifica)
);

-- ===================================================================
-- Pivot-table source
-- ===================================================================

-- Pivot-table source: one row per death certificate, every coded item as its
-- code, one blank and its description, the month of death by name and group
-- labels for age, weight and height. Spreadsheets build their pivot tables over
-- it; the menu item "Genera Tabla Dinámica" (src/reports/pivot_table.*) empties
-- and refills it in one transaction. Columns in their fill order.
CREATE TABLE IF NOT EXISTS TABDIN_DUVO (
    DEFUNCIONES           NUMERIC,
    MES_DEF               TEXT,
    EDO_CAPTURA           TEXT,
    D_SEXO                TEXT,
    D_NACIONALIDAD        TEXT,
    D_LENG_IND            TEXT,
    DEFPESOKG             NUMERIC,
    DEFPESOM              NUMERIC,
    GPO_DPESO             TEXT,
    DEFTALLA_MT           NUMERIC,
    DEFTALLA_CM           NUMERIC,
    GPO_DTALLA            TEXT,
    DEFCLV_EDA            TEXT COLLATE NOCASE,
    DEFEDAD               NUMERIC,
    GPO_DEDAD             TEXT,
    D_EDOCONYUGAL         TEXT,
    D_LOCAL_RES           TEXT,
    D_MPODEL_RES          TEXT,
    D_EDO_RES             TEXT,
    D_ESCOLARIDAD         TEXT,
    D_OCUPHAB             TEXT,
    D_TRABAJABA           TEXT,
    D_AFIL_SS             TEXT,
    D_SITIO_OCURR         TEXT,
    DEFCLUES              TEXT,
    D_UNIDAD_MEDICA       TEXT,
    D_LOCAL_OCURR         TEXT,
    D_JURISD_OCURR        TEXT,
    DEFFECH_DEF           TEXT,
    D_ATEN_MEDICA         TEXT,
    D_NECROPSIA           TEXT,
    D_CAUSABAS            TEXT,
    D_DURANTE_EMB         TEXT,
    D_FUERON_COMPLIC_EMB  TEXT,
    D_COMPLIC_EMB         TEXT,
    D_PRESUNTO_ACC        TEXT,
    D_DURANTE_DESEMP      TEXT,
    D_LUG_OCURR_ACCID     TEXT,
    D_PARENT_AGRESOR      TEXT,
    D_LOCAL_ACCID         TEXT,
    D_MPODEL_ACCID        TEXT,
    D_EDO_ACCID           TEXT,
    D_PARENT_INFORM       TEXT,
    D_CERTICCA_DEF        TEXT,
    D_CEDPROF_CERTIFICA   TEXT,
    DEFOFICIAL            TEXT,
    D_LOCAL_REG           TEXT,
    D_MPODEL_REG          TEXT,
    D_EDO_REG             TEXT,
    D_FECHA_REG           TEXT,
    D_FECHA_CAPTURA       TEXT
);

-- The two halves of the pivot-table row as views (person, residence and
-- occurrence; cause, injury, informant, certifier and registration), for
-- spreadsheets and queries that read them; their group columns hold only the
-- placeholders 'PESOS', 'TALLA' and 'EDADES', the table holds the labels. The fill does not join them: it
-- reads DEFUNCIONES once, so a certificate can never be lost or repeated.
CREATE VIEW IF NOT EXISTS TD_1 AS
SELECT DEF.CEDOCAPT,
    DEF.DEFFOLIO,
    COALESCE(DEF.CEDOCAPT, '') || ' ' || COALESCE(CatEstados.DESCRIP, '') AS EDO_CAPTURA,
    COALESCE(DEF.DEFSEXO, '') || ' ' || COALESCE(CatSexo.DESCRIP, '') AS D_SEXO,
    COALESCE(DEF.DEFNACION, '') || ' ' || COALESCE(CatNacionalidad.DESCRIP, '') AS D_NACIONALIDAD,
    COALESCE(DEF.LENG_INDIG, '') || ' ' || COALESCE(CatLenguaIndigena.DESCRIP, '') AS D_LENG_IND,
    DEF.DEFPESOKG,
    DEF.DEFPESOM,
    'PESOS' AS GPO_DPESO,
    DEF.DEFTALLA_MT,
    DEF.DEFTALLA_CM,
    'TALLA' AS GPO_DTALLA,
    DEF.DEFCLV_EDA,
    DEF.DEFEDAD,
    'EDADES' AS GPO_DEDAD,
    COALESCE(DEF.DEFEDO_CIV, '') || ' ' || COALESCE(CatEdoConyugal.DESCRIP, '') AS D_EDOCONYUGAL,
    COALESCE(DEF.DEFLOC_HAB, '') || ' ' || COALESCE(CatLocal.DESCRIP, '') AS D_LOCAL_RES,
    COALESCE(DEF.DEFDEL_HAB, '') || ' ' || COALESCE(CATMPO.DESCRIP, '') AS D_MPODEL_RES,
    COALESCE(DEF.DEFENT_HAB, '') || ' ' || COALESCE(CatEstados_1.DESCRIP, '') AS D_EDO_RES,
    COALESCE(DEF.DEFESCOLAR, '') || ' ' || COALESCE(CatEscolaridad.DESCRIP, '') AS D_ESCOLARIDAD,
    COALESCE(DEF.DEFOCUPACI, '') || ' ' || COALESCE(CATOCUHA.DESCRIP, '') AS D_OCUPHAB,
    COALESCE(DEF.DEFTRABAJA, '') || ' ' || COALESCE(CatSiNo.DESCRIP, '') AS D_TRABAJABA,
    COALESCE(DEF.DEFDERECHO, '') || ' ' || COALESCE(CATDEREC.DESCRIP, '') AS D_AFIL_SS,
    COALESCE(DEF.DEFSITIO, '') || ' ' || COALESCE(CatSitios.DESCRIP, '') AS D_SITIO_OCURR,
    DEF.DEFCLUES,
    CATCLUES.NOM_UNI AS D_UNIDAD_MEDICA,
    COALESCE(DEF.DEFLOC_DEF, '') || ' ' || COALESCE(CatLocal_1.DESCRIP, '') AS D_LOCAL_OCURR,
    COALESCE(DEF.DEFJUR_DEF, '') || ' ' || COALESCE(CatJurisd.DESCRIP, '') AS D_JURISD_OCURR,
    DEF.DEFFECH_DEF,
    COALESCE(DEF.DEFATENCIO, '') || ' ' || COALESCE(CatSiNo_1.DESCRIP, '') AS D_ATEN_MEDICA,
    COALESCE(DEF.DEFNECROPS, '') || ' ' || COALESCE(CatSiNo_2.DESCRIP, '') AS D_NECROPSIA,
    DEF.DEFNIVCAPT_CRE,
    DEF.DEFINSTCAPT_CRE,
    DEF.DEFEDOCAPT_CRE,
    DEF.DEFJURCAPT_CRE,
    DEF.DEFMPOCAPT_CRE,
    DEF.DEFCLUESCAPT_CRE,
    DEF.DEFTIPFORM
FROM DEFUNCIONES AS DEF
    LEFT JOIN CatEstados ON DEF.CEDOCAPT = CatEstados.EDO
    LEFT JOIN CatSexo ON DEF.DEFSEXO = CatSexo.IdSexo
    LEFT JOIN CatLenguaIndigena ON DEF.LENG_INDIG = CatLenguaIndigena.IdLenguaIndigena
    LEFT JOIN CatNacionalidad ON DEF.DEFNACION = CatNacionalidad.IdNacionalidad
    LEFT JOIN CatEdoConyugal ON DEF.DEFEDO_CIV = CatEdoConyugal.IdEdoCivil
    LEFT JOIN CatLocal ON DEF.DEFENT_HAB = CatLocal.EDO AND DEF.DEFDEL_HAB = CatLocal.MPO AND DEF.DEFLOC_HAB = CatLocal.LOC
    LEFT JOIN CATMPO ON DEF.DEFENT_HAB = CATMPO.EDO AND DEF.DEFDEL_HAB = CATMPO.MPO
    LEFT JOIN CatEstados AS CatEstados_1 ON DEF.DEFENT_HAB = CatEstados_1.EDO
    LEFT JOIN CatEscolaridad ON DEF.DEFESCOLAR = CatEscolaridad.IdEscolaridad
    LEFT JOIN CATOCUHA ON DEF.DEFOCUPACI = CATOCUHA.LLAVEOCU
    LEFT JOIN CatSiNo ON DEF.DEFTRABAJA = CatSiNo.IdSINO
    LEFT JOIN CATDEREC ON DEF.DEFDERECHO = CATDEREC.LLAVEDER
    LEFT JOIN CatSitios ON DEF.DEFSITIO = CatSitios.IdSitio
    LEFT JOIN CATCLUES ON DEF.DEFCLUES = CATCLUES.CLUES
    LEFT JOIN CatLocal AS CatLocal_1 ON DEF.DEFENT_DEF = CatLocal_1.EDO AND DEF.DEFDEL_DEF = CatLocal_1.MPO AND DEF.DEFLOC_DEF = CatLocal_1.LOC
    LEFT JOIN CatJurisd ON DEF.DEFJUR_DEF = CatJurisd.JUR AND DEF.DEFENT_DEF = CatJurisd.EDO
    LEFT JOIN CatSiNo AS CatSiNo_1 ON DEF.DEFATENCIO = CatSiNo_1.IdSINO
    LEFT JOIN CatSiNo AS CatSiNo_2 ON DEF.DEFNECROPS = CatSiNo_2.IdSINO;

CREATE VIEW IF NOT EXISTS TD_2 AS
SELECT DEF.DEFFOLIO,
    DEF.CEDOCAPT,
    COALESCE(DEF.CEDOCAPT, '') || ' ' || COALESCE(CatEstados.DESCRIP, '') AS EDO_CAPTURA,
    DEF.DEFFECH_DEF,
    COALESCE(DEF.DEFCAUSABAS, '') || ' ' || COALESCE(CatCIE10.Nombre, '') AS D_CAUSABAS,
    COALESCE(DEF.DEFDURANTE, '') || ' ' || COALESCE(CatEmbarazo.DESCRIP, '') AS D_DURANTE_EMB,
    COALESCE(DEF.DEFTPO_EMB, '') || ' ' || COALESCE(CatSiNo.DESCRIP, '') AS D_FUERON_COMPLIC_EMB,
    COALESCE(DEF.DEFCOM_EMB, '') || ' ' || COALESCE(CatSiNo_1.DESCRIP, '') AS D_COMPLIC_EMB,
    COALESCE(DEF.DEFPRESUNT, '') || ' ' || COALESCE(CatPresuntoAcc.DESCRIP, '') AS D_PRESUNTO_ACC,
    COALESCE(DEF.DEFDESEMPE, '') || ' ' || COALESCE(CatSiNo_2.DESCRIP, '') AS D_DURANTE_DESEMP,
    COALESCE(DEF.DEFLUG_OCU, '') || ' ' || COALESCE(CatLugarAcc.DESCRIP, '') AS D_LUG_OCURR_ACCID,
    COALESCE(DEF.DEFVIO_FAM, '') || ' ' || COALESCE(CatParentesco.DESCRIP, '') AS D_PARENT_AGRESOR,
    COALESCE(DEF.DEFLOC_ACC, '') || ' ' || COALESCE(CatLocal.DESCRIP, '') AS D_LOCAL_ACCID,
    COALESCE(DEF.DEFDEL_ACC, '') || ' ' || COALESCE(CATMPO.DESCRIP, '') AS D_MPODEL_ACCID,
    COALESCE(DEF.DEFENT_ACC, '') || ' ' || COALESCE(CatEstados_1.DESCRIP, '') AS D_EDO_ACCID,
    COALESCE(DEF.DEFPARENTINFOR, '') || ' ' || COALESCE(CatParentesco_1.DESCRIP, '') AS D_PARENT_INFORM,
    COALESCE(DEF.DEFCERTIFI, '') || ' ' || COALESCE(CatCertifica.DESCRIP, '') AS D_CERTICCA_DEF,
    DEF.DEFCEDCERTIFI AS D_CEDPROF_CERTIFICA,
    DEF.DEFOFICIAL,
    COALESCE(DEF.DEFLOC_REG, '') || ' ' || COALESCE(CatLocal_1.DESCRIP, '') AS D_LOCAL_REG,
    COALESCE(DEF.DEFDEL_REG, '') || ' ' || COALESCE(CATMPO_1.DESCRIP, '') AS D_MPODEL_REG,
    COALESCE(DEF.DEFENT_REG, '') || ' ' || COALESCE(CatEstados_2.DESCRIP, '') AS D_EDO_REG,
    DEF.DEFFECH_REG AS D_FECHA_REG,
    DEF.DEFFEC_CRE AS D_FECHA_CAPTURA,
    DEF.DEFNIVCAPT_CRE,
    DEF.DEFINSTCAPT_CRE,
    DEF.DEFEDOCAPT_CRE,
    DEF.DEFJURCAPT_CRE,
    DEF.DEFMPOCAPT_CRE,
    DEF.DEFCLUESCAPT_CRE,
    DEF.DEFTIPFORM
FROM DEFUNCIONES AS DEF
    LEFT JOIN CatEstados ON DEF.CEDOCAPT = CatEstados.EDO
    LEFT JOIN CatCIE10 ON DEF.DEFCAUSABAS = CatCIE10.Clave
    LEFT JOIN CatEmbarazo ON DEF.DEFDURANTE = CatEmbarazo.IdEmbarazo
    LEFT JOIN CatSiNo ON DEF.DEFTPO_EMB = CatSiNo.IdSINO
    LEFT JOIN CatSiNo AS CatSiNo_1 ON DEF.DEFCOM_EMB = CatSiNo_1.IdSINO
    LEFT JOIN CatPresuntoAcc ON DEF.DEFPRESUNT = CatPresuntoAcc.IdPresuntoAcc
    LEFT JOIN CatSiNo AS CatSiNo_2 ON DEF.DEFDESEMPE = CatSiNo_2.IdSINO
    LEFT JOIN CatLugarAcc ON DEF.DEFLUG_OCU = CatLugarAcc.IdLugarAcc
    LEFT JOIN CatParentesco ON DEF.DEFVIO_FAM = CatParentesco.IDParent
    LEFT JOIN CatLocal ON DEF.DEFENT_ACC = CatLocal.EDO AND DEF.DEFDEL_ACC = CatLocal.MPO AND DEF.DEFLOC_ACC = CatLocal.LOC
    LEFT JOIN CATMPO ON DEF.DEFENT_ACC = CATMPO.EDO AND DEF.DEFDEL_ACC = CATMPO.MPO
    LEFT JOIN CatEstados AS CatEstados_1 ON DEF.DEFENT_ACC = CatEstados_1.EDO
    LEFT JOIN CatParentesco AS CatParentesco_1 ON DEF.DEFPARENTINFOR = CatParentesco_1.IDParent
    LEFT JOIN CatCertifica ON DEF.DEFCERTIFI = CatCertifica.IdCertifica
    LEFT JOIN CatLocal AS CatLocal_1 ON DEF.DEFLOC_REG = CatLocal_1.LOC AND DEF.DEFDEL_REG = CatLocal_1.MPO AND DEF.DEFENT_REG = CatLocal_1.EDO
    LEFT JOIN CATMPO AS CATMPO_1 ON DEF.DEFDEL_REG = CATMPO_1.MPO AND DEF.DEFENT_REG = CATMPO_1.EDO
    LEFT JOIN CatEstados AS CatEstados_2 ON DEF.DEFENT_REG = CatEstados_2.EDO;

-- ===================================================================
-- MMDS packages
-- ===================================================================

-- One row per package file written for MMDS: its four-digit number, the date
-- (dd/mm/yyyy), "No" until its result file is received ("Si"), the first and
-- last folio, the number of folios and the file name. No key.
CREATE TABLE IF NOT EXISTS DEF_PAQUETESMMDS (
    CONSECUTIVO    VARCHAR(4),
    FECHA_GENERA   VARCHAR(10),
    RECIBIDO       VARCHAR(2),
    FOLIO_INICIAL  VARCHAR(9),
    FOLIO_FINAL    VARCHAR(9),
    CANTIDAD       VARCHAR(4),
    ARCHIVO        VARCHAR(12)
);

PRAGMA user_version = 6;
