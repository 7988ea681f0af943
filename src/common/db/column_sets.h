#pragma once
// Named column sets of the two certificate tables, in the tables' stored
// column order. Package copies, the reception's comparisons and copies, and the
// review window work on these lists by name; the order here is the order of
// data/schema.sql (a test checks that both agree).

#include <QString>
#include <QStringList>

namespace duvo::db::columnsets {

// ---------------------------------------------------------------- DEFUNCIONES

// Every column of DEFUNCIONES a package carries, in stored order (the derived
// ones included; the table's own ISO date of death is not carried).
inline const QStringList &defunciones() {
    static const QStringList l = QStringList{
        "CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFNOMBRE", "DEFAPEPATER", "DEFAPEMATER",
        "DEFCURP", "DEFSEXO", "DEFNACION", "LENG_INDIG", "DEFPESOKG", "DEFPESOM",
        "DEFTALLA_MT", "DEFTALLA_CM", "DEFFECH_NAC", "DEFCLV_EDA", "DEFEDAD", "DEFFOL_CN",
        "DEFEDO_CIV", "DEFDOM_HAB", "DEFCOL_HAB", "DEFENT_HAB", "DEFDEL_HAB", "DEFLOC_HAB",
        "DEFESCOLAR", "DEFOCUPACI", "DEFTRABAJA", "DEFDERECHO", "DEFAFIL_DH", "DEFDERECHO2",
        "DEFSITIO", "DEFUNIMED", "DEFCLUES", "DEFDOM_DEF", "DEFCOL_DEF", "DEFENT_DEF",
        "DEFDEL_DEF", "DEFLOC_DEF", "DEFJUR_DEF", "DEFFECH_DEF", "DEFHORA", "DEFATENCIO",
        "DEFNECROPS", "DESCAUSA1", "CVETPO_C1", "TIEMPO_C1", "CAUSA1", "DESCAUSA1A",
        "CVETPO_C1A", "TIEMPO_C1A", "CAUSA1A", "DESCAUSA2", "CVETPO_C2", "TIEMPO_C2", "CAUSA2",
        "DESCAUSA2A", "CVETPO_C2A", "TIEMPO_C2A", "CAUSA2A", "DESCAUSA3", "CVETPO_C3",
        "TIEMPO_C3", "CAUSA3", "DESCAUSA3A", "CVETPO_C3A", "TIEMPO_C3A", "CAUSA3A",
        "DESCAUSA4", "CVETPO_C4", "TIEMPO_C4", "CAUSA4", "DESCAUSA4A", "CVETPO_C4A",
        "TIEMPO_C4A", "CAUSA4A", "DESCAUSA5", "CVETPO_C5", "TIEMPO_C5", "CAUSA5", "DESCAUSA5A",
        "CVETPO_C5A", "TIEMPO_C5A", "CAUSA5A", "DESCAUSA6", "CVETPO_C6", "TIEMPO_C6", "CAUSA6",
        "DESCAUSA6A", "CVETPO_C6A", "TIEMPO_C6A", "CAUSA6A", "DEFCAUSABAS", "DEFDURANTE",
        "DEFTPO_EMB", "DEFCOM_EMB", "DEFPRESUNT", "DEFDESEMPE", "DEFLUG_OCU", "DEFVIO_FAM",
        "DEFACTAMP", "DEFDESC_LES", "DEFDOM_ACC", "DEFCOL_ACC", "DEFENT_ACC", "DEFDEL_ACC",
        "DEFLOC_ACC", "DEFNOMBINFOR", "DEFPATINFOR", "DEFMATINFOR", "DEFPARENTINFOR",
        "DEFCERTIFI", "DEFCEDCERTIFI", "DEFNOMBCERTIFI", "DEFPATCERTI", "DEFMATCERTI",
        "DEFTEL_CERT", "DEFDOMCERTIFI", "DEFFIRMOCERT", "DEFFECH_CER", "DEFOFICIAL",
        "DEFLIBRONUM", "DEFNACTARC", "DEFENT_REG", "DEFDEL_REG", "DEFLOC_REG", "DEFFECH_REG",
        "DEFUSU_CRE", "DEFFEC_CRE", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE",
        "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE", "DEFUSU_MOD", "DEFFEC_MOD",
        "DEFNIVCAPT", "DEFINSTCAPT", "DEFEDOCAPT", "DEFJURCAPT", "DEFMPOCAPT", "DEFCLUESCAPT",
        "DEFTIPFORM", "DEFVEREPI", "DEFVERMAT", "DEFRECTIFICA", "DEFEXTEMPORANEO",
        "DEFMODIFICABE", "DEFMODIFICABF", "DEFPRIMERA_AM", "DEFCAUSACOMP", "DEFCAUSA",
        "DEFDESDO", "DEFDIA_NAC", "DEFMES_NAC", "DEFANO_NAC", "DEFDIA_DEF", "DEFMES_DEF",
        "DEFANO_DEF"};
    return l;
}

// The derived columns: generated from the stored columns, never written. The
// first eight travel in packages as plain data (receptions ignore them); the ISO
// date of death is this program's own.
inline const QStringList &defGeneradas() {
    static const QStringList l = QStringList{
        "DEFCAUSA", "DEFDESDO", "DEFDIA_NAC", "DEFMES_NAC", "DEFANO_NAC", "DEFDIA_DEF",
        "DEFMES_DEF", "DEFANO_DEF", "DEFFECH_DEF_ISO"};
    return l;
}

// The columns a writer may name, in stored order: every column but the derived.
inline const QStringList &defuncionesEscritas() {
    static const QStringList l = [] {
        QStringList r;
        for (const QString &c : defunciones())
            if (!defGeneradas().contains(c)) r << c;
        return r;
    }();
    return l;
}

// The ten-column key (constraint PrimaryKey), in key order.
inline const QStringList &defuncionesLlave() {
    static const QStringList l = QStringList{
        "CEDOCAPT", "DEFFOLIO", "DEFFECH_DEF", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
        "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE", "DEFTIPFORM"};
    return l;
}

// Identification: never compared nor copied by the reception.
inline const QStringList &defIdentificacion() {
    static const QStringList l = QStringList{
        "CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO"};
    return l;
}

// Data columns: compared, and copied when the received value is present and
// differs (received Null never replaces a stored value).
inline const QStringList &defDatos() {
    static const QStringList l = QStringList{
        "DEFNOMBRE", "DEFAPEPATER", "DEFAPEMATER", "DEFCURP", "DEFSEXO", "DEFNACION",
        "LENG_INDIG", "DEFPESOKG", "DEFPESOM", "DEFTALLA_MT", "DEFTALLA_CM", "DEFFECH_NAC",
        "DEFCLV_EDA", "DEFEDAD", "DEFFOL_CN", "DEFEDO_CIV", "DEFDOM_HAB", "DEFCOL_HAB",
        "DEFENT_HAB", "DEFDEL_HAB", "DEFLOC_HAB", "DEFESCOLAR", "DEFOCUPACI", "DEFTRABAJA",
        "DEFDERECHO", "DEFAFIL_DH", "DEFDERECHO2", "DEFSITIO", "DEFUNIMED", "DEFCLUES",
        "DEFDOM_DEF", "DEFCOL_DEF", "DEFENT_DEF", "DEFDEL_DEF", "DEFLOC_DEF", "DEFJUR_DEF",
        "DEFFECH_DEF", "DEFHORA", "DEFATENCIO", "DEFNECROPS", "DESCAUSA1", "CVETPO_C1",
        "TIEMPO_C1", "CAUSA1", "DESCAUSA1A", "CVETPO_C1A", "TIEMPO_C1A", "CAUSA1A",
        "DESCAUSA2", "CVETPO_C2", "TIEMPO_C2", "CAUSA2", "DESCAUSA2A", "CVETPO_C2A",
        "TIEMPO_C2A", "CAUSA2A", "DESCAUSA3", "CVETPO_C3", "TIEMPO_C3", "CAUSA3", "DESCAUSA3A",
        "CVETPO_C3A", "TIEMPO_C3A", "CAUSA3A", "DESCAUSA4", "CVETPO_C4", "TIEMPO_C4", "CAUSA4",
        "DESCAUSA4A", "CVETPO_C4A", "TIEMPO_C4A", "CAUSA4A", "DESCAUSA5", "CVETPO_C5",
        "TIEMPO_C5", "CAUSA5", "DESCAUSA5A", "CVETPO_C5A", "TIEMPO_C5A", "CAUSA5A",
        "DESCAUSA6", "CVETPO_C6", "TIEMPO_C6", "CAUSA6", "DESCAUSA6A", "CVETPO_C6A",
        "TIEMPO_C6A", "CAUSA6A", "DEFCAUSABAS", "DEFDURANTE", "DEFTPO_EMB", "DEFCOM_EMB",
        "DEFPRESUNT", "DEFDESEMPE", "DEFLUG_OCU", "DEFVIO_FAM", "DEFACTAMP", "DEFDESC_LES",
        "DEFDOM_ACC", "DEFCOL_ACC", "DEFENT_ACC", "DEFDEL_ACC", "DEFLOC_ACC", "DEFNOMBINFOR",
        "DEFPATINFOR", "DEFMATINFOR", "DEFPARENTINFOR", "DEFCERTIFI", "DEFCEDCERTIFI",
        "DEFNOMBCERTIFI", "DEFPATCERTI", "DEFMATCERTI", "DEFTEL_CERT", "DEFDOMCERTIFI",
        "DEFFIRMOCERT"};
    return l;
}

// Date of certification and civil-registry group: compared; copied only where
// both values are present and differ and the stored record is a copy sheet
// ("2") while the received one is an original ("1").
inline const QStringList &defDatosHojaOriginal() {
    static const QStringList l = QStringList{
        "DEFFECH_CER", "DEFOFICIAL", "DEFLIBRONUM", "DEFNACTARC", "DEFENT_REG", "DEFDEL_REG",
        "DEFLOC_REG", "DEFFECH_REG"};
    return l;
}

// Creation stamps and capture place: compared, never copied.
inline const QStringList &defCreacion() {
    static const QStringList l = QStringList{
        "DEFUSU_CRE", "DEFFEC_CRE", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE",
        "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE"};
    return l;
}

// Modification stamps and capture place: neither compared nor copied.
inline const QStringList &defModificacion() {
    static const QStringList l = QStringList{
        "DEFUSU_MOD", "DEFFEC_MOD", "DEFNIVCAPT", "DEFINSTCAPT", "DEFEDOCAPT", "DEFJURCAPT",
        "DEFMPOCAPT", "DEFCLUESCAPT"};
    return l;
}

// The sheet type: compared; copied only when both are present and the stored
// value is greater than the received one (an original replaces a copy sheet).
inline const QString &defTipoHoja() {
    static const QString s = QStringLiteral("DEFTIPFORM");
    return s;
}

// Marks that are copied like data columns.
inline const QStringList &defMarcas() {
    static const QStringList l = QStringList{
        "DEFVEREPI", "DEFVERMAT", "DEFRECTIFICA", "DEFEXTEMPORANEO"};
    return l;
}

// Locks, coding mark and the derived columns of the concentrated reports:
// neither compared nor copied.
inline const QStringList &defNoComparadas() {
    static const QStringList l = QStringList{
        "DEFMODIFICABE", "DEFMODIFICABF", "DEFPRIMERA_AM", "DEFCAUSACOMP", "DEFCAUSA",
        "DEFDESDO", "DEFDIA_NAC", "DEFMES_NAC", "DEFANO_NAC", "DEFDIA_DEF", "DEFMES_DEF",
        "DEFANO_DEF"};
    return l;
}

// The columns the reception compares, in stored order.
inline const QStringList &defComparadas() {
    static const QStringList l = defDatos() + defDatosHojaOriginal() + defCreacion() +
                                 QStringList{defTipoHoja()} + defMarcas();
    return l;
}

// The 48 cause-line columns, line by line (plain entry, then the "A" entry),
// each entry as description, time unit, time amount, code.
inline const QStringList &defCausas() {
    static const QStringList l = QStringList{
        "DESCAUSA1", "CVETPO_C1", "TIEMPO_C1", "CAUSA1", "DESCAUSA1A", "CVETPO_C1A",
        "TIEMPO_C1A", "CAUSA1A", "DESCAUSA2", "CVETPO_C2", "TIEMPO_C2", "CAUSA2", "DESCAUSA2A",
        "CVETPO_C2A", "TIEMPO_C2A", "CAUSA2A", "DESCAUSA3", "CVETPO_C3", "TIEMPO_C3", "CAUSA3",
        "DESCAUSA3A", "CVETPO_C3A", "TIEMPO_C3A", "CAUSA3A", "DESCAUSA4", "CVETPO_C4",
        "TIEMPO_C4", "CAUSA4", "DESCAUSA4A", "CVETPO_C4A", "TIEMPO_C4A", "CAUSA4A",
        "DESCAUSA5", "CVETPO_C5", "TIEMPO_C5", "CAUSA5", "DESCAUSA5A", "CVETPO_C5A",
        "TIEMPO_C5A", "CAUSA5A", "DESCAUSA6", "CVETPO_C6", "TIEMPO_C6", "CAUSA6", "DESCAUSA6A",
        "CVETPO_C6A", "TIEMPO_C6A", "CAUSA6A"};
    return l;
}

// ------------------------------------------------------------------- DEFFETAL

// Every column of DEFFETAL, in stored order (the insert order of the fetal
// capture, then PRODTIPPART).
inline const QStringList &deffetal() {
    static const QStringList l = QStringList{
        "FETFOLIO", "PRODSEXO", "PRODEDAD", "PRODPESO", "PRODCANTIDAD", "PRODATEPREN",
        "PRO_CONRECIB", "PRODTIPEMB", "PRODEFFET", "PRO_ESTPIEL", "PRODDIA", "PRODMES",
        "PRODANIO", "PRODHORA", "PRODMIN", "PRODDOM_OCUR", "PRO_DOMCOL", "PRODLOC_OCUR",
        "PRODMPO_OCUR", "PRODENT_OCUR", "PRODSITIO", "FETHOSPIT", "PRO_CLUES", "PRODATENMED",
        "PRODTIPABOR", "PRODPROCEXP", "PROD_OTROEXP", "PRO_CAUVIOLE", "PRO_PARENAGRE",
        "FETCAUSACOM", "FETCAUSA", "FETCAUSA_DESC", "FETTIPCAUSA", "FETCAUSAB",
        "FETCAUSAB_DESC", "FETTIPCAUSAB", "FETCAUSAC", "FETCAUSAC_DESC", "FETTIPCAUSAC",
        "FETCAUSAD", "FETCAUSAD_DESC", "FETTIPCAUSAD", "FETCAUSAE", "FETCAUSAE_DESC",
        "FETTIPCAUSAE", "FETCAUSAF", "FETCAUSAF_DESC", "FETTIPCAUSAF", "MADNOMBRE",
        "MADAPEPATER", "MADAPEMATER", "PRO_CURPMADRE", "PRO_NACMADRE", "PRO_LINDMADRE",
        "MADEDAD", "MADEDO_CIV", "MADDOM_HAB", "PRO_MADCOL", "MADLOC_HAB", "MADDMPO_HAB",
        "MADENT_HAB", "MADOCUPACI", "PRO_TRABACT", "MADNACVIVOS", "MADNACMUERTOS",
        "MADESCOLAR", "MADDERECHO", "MADAFILIAC", "MADCONDIC", "MADCERDEF", "CERCERTIFI",
        "CERCEDCERTIFI", "CERNOMBCERTIFI", "PRO_APECERTIFI", "PRO_APEMCERTIFI",
        "CERDOMCERTIFI", "PRO_CERTCOL", "PRO_CERTLOC", "PRO_CERTMUN", "PRO_CERTENT",
        "CERNOMBINFOR", "PRO_APECERTINF", "PRO_APEMCERTINF", "DEFPARENTINFOR", "PRO_CERTTEL",
        "PRO_CERTFIRM", "CERDIA_DEF", "CERMES_DEF", "CERANO_DEF", "USUAR_CRE", "FETFEC_CRE",
        "USUAR_MOD", "FETFEC_MOD", "idTipoHojaCertificado", "edo", "PRODTIPPART"};
    return l;
}

// Key, creation and modification stamps and the capturing state: never compared
// nor copied by the fetal reception.
inline const QStringList &fetNoComparadas() {
    static const QStringList l = QStringList{
        "FETFOLIO", "USUAR_CRE", "FETFEC_CRE", "USUAR_MOD", "FETFEC_MOD", "edo"};
    return l;
}

// Every column but the key and the modification stamps, in stored order: what
// a received fetal record brings over a stored one (the replacement and the
// copy of data) and what the review compares side by side.
inline const QStringList &fetSinLlaveNiModificacion() {
    static const QStringList l = [] {
        QStringList r;
        for (const QString &c : deffetal())
            if (c != QLatin1String("FETFOLIO") && c != QLatin1String("USUAR_MOD") &&
                c != QLatin1String("FETFEC_MOD"))
                r << c;
        return r;
    }();
    return l;
}

// The columns the fetal reception compares and copies, in stored order.
inline const QStringList &fetComparadas() {
    static const QStringList l = [] {
        QStringList r;
        for (const QString &c : deffetal())
            if (!fetNoComparadas().contains(c)) r << c;
        return r;
    }();
    return l;
}

}  // namespace duvo::db::columnsets
