-- Structure upgrade, step 3 (version 3 to version 4).
--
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
