#pragma once
// The comparison groups of the reviewed reception: which columns of the
// certificate tables set which difference flag of the review table, under
// which comparison rule; the conditions that withdraw a proposed replacement;
// and the coding columns kept by "keep the existing coding". The review's
// statements are generated from these lists (names only; values are bound).

#include <QList>
#include <QString>
#include <QStringList>

namespace duvo::db::reviewgroups {

// How a stored value E and a received value R of one column are compared.
enum class Regla {
    // They differ once a Null reads as the empty text.
    Completa,
    // They differ when both are present and unequal, or when R is Null.
    Corta,
    // They differ when both are present and unequal, or when E is Null.
    CortaAlmacenado,
};

struct Columna {
    QString nombre;
    Regla regla;
    bool numerica = false;  // compared as a number (70 and 70.0 agree)
};

// One flag statement: the flag column of the review table, its code, the
// step whose progress text announces it, and its columns.
struct Grupo {
    QString bandera;
    QString codigo;
    int paso;
    QList<Columna> columnas;
};

namespace detalle {

inline QList<Columna> columnas(const QStringList &nombres, Regla regla, const QStringList &numericas = {},
                               const QStringList &almacenado = {}) {
    QList<Columna> r;
    for (const QString &n : nombres)
        r.append(Columna{n, almacenado.contains(n) ? Regla::CortaAlmacenado : regla, numericas.contains(n)});
    return r;
}

}  // namespace detalle

// The death columns compared as numbers.
inline const QStringList &defNumericas() {
    static const QStringList l = QStringList{
        "DEFPESOKG", "DEFPESOM", "DEFTALLA_MT", "DEFTALLA_CM", "DEFEDAD", "DEFEXTEMPORANEO"};
    return l;
}

// Deaths, in statement order (135 columns, each in one group).
inline const QList<Grupo> &gruposDefunciones() {
    using detalle::columnas;
    static const QList<Grupo> g = [] {
        const QString TH = QStringLiteral("tipo_de_hoja"), LC = QStringLiteral("lugar_de_captura"),
                      CIE = QStringLiteral("codigos_de_la_cie"), V = QStringLiteral("banderas_de_vigilancia"),
                      MAT = QStringLiteral("maternas_ap_22"), ODD = QStringLiteral("otro_dato_diferente");
        const QStringList &num = defNumericas();
        return QList<Grupo>{
            {TH, "TH", 5, columnas({"DEFTIPFORM"}, Regla::Corta)},
            {LC, "LC", 6,
             columnas({"DEFUSU_CRE", "DEFFEC_CRE", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE",
                       "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE"},
                      Regla::Corta)},
            {CIE, "CIE", 7,
             columnas({"CAUSA1", "CAUSA1A", "CAUSA2", "CAUSA2A", "CAUSA3", "CAUSA3A", "CAUSA4", "CAUSA4A",
                       "CAUSA5", "CAUSA5A", "CAUSA6", "CAUSA6A", "DEFCAUSABAS"},
                      Regla::Completa)},
            {V, "V", 8, columnas({"DEFVEREPI", "DEFVERMAT"}, Regla::Corta, {}, {"DEFVERMAT"})},
            {MAT, "MAT", 9, columnas({"DEFDURANTE", "DEFTPO_EMB", "DEFCOM_EMB"}, Regla::Completa)},
            {ODD, "ODD", 10,
             columnas({"DEFNOMBRE", "DEFAPEPATER", "DEFAPEMATER", "DEFCURP", "DEFSEXO", "DEFNACION", "LENG_INDIG",
                       "DEFPESOKG", "DEFPESOM", "DEFTALLA_MT", "DEFTALLA_CM", "DEFFECH_NAC", "DEFCLV_EDA", "DEFEDAD"},
                      Regla::Completa, num)},
            {ODD, "ODD", 10,
             columnas({"DEFFOL_CN", "DEFEDO_CIV", "DEFDOM_HAB", "DEFCOL_HAB", "DEFENT_HAB", "DEFDEL_HAB",
                       "DEFLOC_HAB", "DEFESCOLAR", "DEFOCUPACI", "DEFTRABAJA", "DEFDERECHO", "DEFDERECHO2",
                       "DEFSITIO", "DEFUNIMED", "DEFCLUES"},
                      Regla::Completa)},
            {ODD, "ODD", 11,
             columnas({"DEFDOM_DEF", "DEFCOL_DEF", "DEFENT_DEF", "DEFDEL_DEF", "DEFLOC_DEF", "DEFJUR_DEF",
                       "DEFFECH_DEF", "DEFHORA", "DEFATENCIO", "DEFNECROPS", "DESCAUSA1", "CVETPO_C1", "TIEMPO_C1"},
                      Regla::Completa)},
            {ODD, "ODD", 11,
             columnas({"DESCAUSA1A", "CVETPO_C1A", "TIEMPO_C1A", "DESCAUSA2", "CVETPO_C2", "TIEMPO_C2",
                       "DESCAUSA2A", "CVETPO_C2A", "TIEMPO_C2A", "DESCAUSA3", "CVETPO_C3", "TIEMPO_C3",
                       "DESCAUSA3A", "CVETPO_C3A", "TIEMPO_C3A", "DESCAUSA4", "CVETPO_C4", "TIEMPO_C4", "DESCAUSA4A"},
                      Regla::Completa)},
            {ODD, "ODD", 12,
             columnas({"CVETPO_C4A", "TIEMPO_C4A", "DESCAUSA5", "CVETPO_C5", "TIEMPO_C5", "DESCAUSA5A",
                       "CVETPO_C5A", "TIEMPO_C5A", "DESCAUSA6", "CVETPO_C6", "TIEMPO_C6", "DESCAUSA6A",
                       "CVETPO_C6A", "TIEMPO_C6A"},
                      Regla::Completa)},
            {ODD, "ODD", 12,
             columnas({"DEFPRESUNT", "DEFDESEMPE", "DEFLUG_OCU", "DEFVIO_FAM", "DEFACTAMP", "DEFDESC_LES",
                       "DEFDOM_ACC", "DEFCOL_ACC", "DEFENT_ACC", "DEFDEL_ACC", "DEFLOC_ACC", "DEFNOMBINFOR",
                       "DEFPATINFOR", "DEFMATINFOR", "DEFPARENTINFOR", "DEFCERTIFI", "DEFCEDCERTIFI",
                       "DEFNOMBCERTIFI"},
                      Regla::Completa)},
            {ODD, "ODD", 13,
             columnas({"DEFPATCERTI", "DEFMATCERTI", "DEFTEL_CERT", "DEFDOMCERTIFI", "DEFFIRMOCERT", "DEFFECH_CER",
                       "DEFOFICIAL", "DEFLIBRONUM", "DEFNACTARC", "DEFENT_REG", "DEFDEL_REG", "DEFLOC_REG",
                       "DEFFECH_REG", "DEFEXTEMPORANEO", "DEFRECTIFICA"},
                      Regla::Completa, num)},
        };
    }();
    return g;
}

// Fetal deaths, in statement order (92 columns).
inline const QList<Grupo> &gruposFetales() {
    using detalle::columnas;
    static const QList<Grupo> g = [] {
        const QString TH = QStringLiteral("tipo_de_hoja"), LC = QStringLiteral("lugar_de_captura"),
                      CIE = QStringLiteral("codigos_de_la_cie"), ODD = QStringLiteral("otro_dato_diferente");
        return QList<Grupo>{
            {TH, "TH", 5, columnas({"idTipoHojaCertificado"}, Regla::Corta)},
            {LC, "LC", 6, columnas({"USUAR_CRE", "FETFEC_CRE", "edo"}, Regla::Corta)},
            {CIE, "CIE", 7,
             columnas({"FETCAUSA", "FETCAUSAB", "FETCAUSAC", "FETCAUSAD", "FETCAUSAE", "FETCAUSAF", "FETCAUSACOM"},
                      Regla::Completa)},
            {ODD, "ODD", 10,
             columnas({"PRODSEXO", "PRODEDAD", "PRODPESO", "PRODCANTIDAD", "PRODATEPREN", "PRO_CONRECIB",
                       "PRODTIPEMB", "PRODEFFET", "PRO_ESTPIEL", "PRODDIA", "PRODMES", "PRODANIO", "PRODHORA",
                       "PRODMIN"},
                      Regla::Completa)},
            {ODD, "ODD", 10,
             columnas({"PRODDOM_OCUR", "PRO_DOMCOL", "PRODLOC_OCUR", "PRODMPO_OCUR", "PRODENT_OCUR", "PRODSITIO",
                       "FETHOSPIT", "PRO_CLUES", "PRODATENMED", "PRODTIPABOR", "PRODPROCEXP", "PROD_OTROEXP",
                       "PRO_CAUVIOLE", "PRO_PARENAGRE"},
                      Regla::Completa)},
            {ODD, "ODD", 11,
             columnas({"FETCAUSA_DESC", "FETTIPCAUSA", "FETCAUSAB_DESC", "FETTIPCAUSAB", "FETCAUSAC_DESC",
                       "FETTIPCAUSAC", "FETCAUSAD_DESC", "FETTIPCAUSAD", "FETCAUSAE_DESC", "FETTIPCAUSAE",
                       "FETCAUSAF_DESC", "FETTIPCAUSAF"},
                      Regla::Completa)},
            {ODD, "ODD", 11,
             columnas({"MADNOMBRE", "MADAPEPATER", "MADAPEMATER", "PRO_CURPMADRE", "PRO_NACMADRE", "PRO_LINDMADRE",
                       "MADEDAD", "MADEDO_CIV", "MADDOM_HAB", "PRO_MADCOL", "MADLOC_HAB", "MADDMPO_HAB", "MADENT_HAB",
                       "MADOCUPACI", "PRO_TRABACT", "MADNACVIVOS", "MADNACMUERTOS", "MADESCOLAR", "MADDERECHO"},
                      Regla::Completa)},
            {ODD, "ODD", 12,
             columnas({"MADAFILIAC", "MADCONDIC", "MADCERDEF", "CERCERTIFI", "CERCEDCERTIFI", "CERNOMBCERTIFI",
                       "PRO_APECERTIFI", "PRO_APEMCERTIFI", "CERDOMCERTIFI", "PRO_CERTCOL", "PRO_CERTLOC",
                       "PRO_CERTMUN", "PRO_CERTENT"},
                      Regla::Completa)},
            {ODD, "ODD", 12,
             columnas({"CERNOMBINFOR", "PRO_APECERTINF", "PRO_APEMCERTINF", "DEFPARENTINFOR", "PRO_CERTTEL",
                       "PRO_CERTFIRM", "CERDIA_DEF", "CERMES_DEF", "CERANO_DEF"},
                      Regla::Completa)},
        };
    }();
    return g;
}

// The difference flags of the review table, in table order.
inline const QStringList &banderas(bool fetal) {
    static const QStringList def = {"tipo_de_hoja",           "lugar_de_captura", "codigos_de_la_cie",
                                    "banderas_de_vigilancia", "maternas_ap_22",   "otro_dato_diferente"};
    static const QStringList fet = {"tipo_de_hoja", "lugar_de_captura", "codigos_de_la_cie",
                                    "otro_dato_diferente"};
    return fetal ? fet : def;
}

// What withdraws a proposed replacement ("S") for a folio: a stored and a
// received record of the folio such that...
enum class Retiro {
    Vaciado,         // E neither Null nor empty, R Null or empty
    Codigo8,         // E not Null and not "8", R "8"
    BanderaApagada,  // E "1", R "0" or Null
    ClaveEspecial,   // E not Null and no special health-unit code, R one of them
};

struct CondicionRetiro {
    QString columna;
    Retiro tipo;
};

// The special health-unit codes.
inline const QStringList &clavesEspeciales() {
    static const QStringList l = {"9997", "9998", "9999"};
    return l;
}

// Deaths: 28 conditions, in their order.
inline const QList<CondicionRetiro> &retirosDefunciones() {
    static const QList<CondicionRetiro> l = [] {
        QList<CondicionRetiro> r;
        for (const char *c : {"CAUSA1", "CAUSA1A", "CAUSA2", "CAUSA2A", "CAUSA3", "CAUSA3A", "CAUSA4", "CAUSA4A",
                              "CAUSA5", "CAUSA5A", "CAUSA6", "CAUSA6A", "DEFCAUSABAS"})
            r.append({QString::fromLatin1(c), Retiro::Vaciado});
        for (const char *c : {"DEFDURANTE", "DEFTPO_EMB", "DEFCOM_EMB", "DEFPRESUNT", "DEFDOM_ACC"}) {
            r.append({QString::fromLatin1(c), Retiro::Vaciado});
            r.append({QString::fromLatin1(c), Retiro::Codigo8});
        }
        r.append({QStringLiteral("DEFOFICIAL"), Retiro::Vaciado});
        r.append({QStringLiteral("DEFVEREPI"), Retiro::BanderaApagada});
        r.append({QStringLiteral("DEFVERMAT"), Retiro::BanderaApagada});
        r.append({QStringLiteral("DEFCLUES"), Retiro::Vaciado});
        r.append({QStringLiteral("DEFCLUES"), Retiro::ClaveEspecial});
        return r;
    }();
    return l;
}

// Fetal deaths: a stored cause code left empty by the received record.
inline const QList<CondicionRetiro> &retirosFetales() {
    static const QList<CondicionRetiro> l = [] {
        QList<CondicionRetiro> r;
        for (const char *c : {"FETCAUSA", "FETCAUSAB", "FETCAUSAC", "FETCAUSAD", "FETCAUSAE", "FETCAUSAF",
                              "FETCAUSACOM"})
            r.append({QString::fromLatin1(c), Retiro::Vaciado});
        return r;
    }();
    return l;
}

// "Keep the existing coding": the columns that identify a saved record, and
// the coding columns saved and written back (deaths 51, fetal 19).
inline const QStringList &defIdentificaCodificacion() {
    static const QStringList l = {"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFFECH_DEF"};
    return l;
}
inline const QStringList &defCodificacion() {
    static const QStringList l = [] {
        QStringList r;
        for (int n = 1; n <= 6; ++n)
            for (const char *suf : {"", "A"}) {
                const QString s = QString::number(n) + QLatin1String(suf);
                r << QStringLiteral("DESCAUSA") + s << QStringLiteral("CVETPO_C") + s << QStringLiteral("TIEMPO_C") + s
                  << QStringLiteral("CAUSA") + s;
            }
        r << QStringLiteral("DEFCAUSABAS") << QStringLiteral("DEFVEREPI") << QStringLiteral("DEFVERMAT");
        return r;
    }();
    return l;
}
inline const QStringList &fetIdentificaCodificacion() {
    static const QStringList l = {"edo", "FETFOLIO", "PRODDIA", "PRODMES", "PRODANIO"};
    return l;
}
inline const QStringList &fetCodificacion() {
    static const QStringList l = [] {
        QStringList r;
        for (const char *k : {"", "B", "C", "D", "E", "F"}) {
            const QString s = QLatin1String(k);
            r << QStringLiteral("FETCAUSA") + s + QStringLiteral("_DESC") << QStringLiteral("FETTIPCAUSA") + s
              << QStringLiteral("FETCAUSA") + s;
        }
        r << QStringLiteral("FETCAUSACOM");
        return r;
    }();
    return l;
}

}  // namespace duvo::db::reviewgroups
