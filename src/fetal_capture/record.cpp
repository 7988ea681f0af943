/*
 * Defines the DEFFETAL column table and the in-memory record a save writes from. columnasFetal
 * lists each column with its kind, the window control that feeds it and a width; columnaFetal and
 * nombresColumnasFetal are lookups built from it on first use. RegistroFetal keeps text-like
 * columns in textos_ and list codes in codigos_. A code's stored text goes in codigosGuardados_
 * when a value must be written back unchanged. The folio, sheet, state, user and stamp are plain
 * fields. valorColumna reads any column by name, choosing the storage from the column's kind.
 */
#include "fetal_capture/record.h"

namespace duvo::fetal_capture {

namespace {
using T = TipoColumna;
}

const std::vector<ColumnaFetal> &columnasFetal() {
    // The fourth value is a width and is 0 for codes and date or hour parts. A picker feeds
    // several rows in the order day, month, year or hour, minute. Rows with no control, such as
    // the user, stamp, sheet and state, are not filled from the window.
    static const std::vector<ColumnaFetal> c = {
        {"FETFOLIO", T::Llave, "txtFolio", 9},
        {"PRODSEXO", T::Codigo, "cbo_1", 0},
        {"PRODEDAD", T::Texto, "txt_2", 2},
        {"PRODPESO", T::Texto, "txt_3", 4},
        {"PRODCANTIDAD", T::Codigo, "cbo_4", 0},
        {"PRODATEPREN", T::Codigo, "cbo_5_1", 0},
        {"PRO_CONRECIB", T::Texto, "txt_5_2", 2},
        {"PRODTIPEMB", T::Codigo, "cbo_6", 0},
        {"PRODEFFET", T::Codigo, "cbo_7", 0},
        {"PRO_ESTPIEL", T::Codigo, "cbo_7_1", 0},
        {"PRODDIA", T::ParteFecha, "dtpFecha_8", 0},
        {"PRODMES", T::ParteFecha, "dtpFecha_8", 0},
        {"PRODANIO", T::ParteFecha, "dtpFecha_8", 0},
        {"PRODHORA", T::ParteHora, "dtpHr_8", 0},
        {"PRODMIN", T::ParteHora, "dtpHr_8", 0},
        {"PRODDOM_OCUR", T::Texto, "txt_9_1", 50},
        {"PRO_DOMCOL", T::Texto, "txt_9_2", 50},
        {"PRODLOC_OCUR", T::Texto, "txt_9_3", 4},
        {"PRODMPO_OCUR", T::Texto, "txt_9_4", 3},
        {"PRODENT_OCUR", T::Texto, "txt_9_5", 2},
        {"PRODSITIO", T::Codigo, "cbo_10", 0},
        {"FETHOSPIT", T::Texto, "txt_10_1", 150},
        {"PRO_CLUES", T::Texto, "txt_10_2", 11},
        {"PRODATENMED", T::Codigo, "cbo_11", 0},
        {"PRODTIPABOR", T::Codigo, "cbo_12", 0},
        {"PRODPROCEXP", T::Codigo, "cbo_13", 0},
        {"PROD_OTROEXP", T::Texto, "txt_13", 50},
        {"PRO_CAUVIOLE", T::Codigo, "cbo_14_1", 0},
        {"PRO_PARENAGRE", T::Codigo, "cbo_14_2", 0},
        {"FETCAUSACOM", T::Texto, "txt_16", 4},
        {"FETCAUSA", T::Texto, "txt_15_CIE_a", 4},
        {"FETCAUSA_DESC", T::Texto, "txt_15_a", 100},
        {"FETTIPCAUSA", T::Codigo, "cbo_15_a", 0},
        {"FETCAUSAB", T::Texto, "txt_15_CIE_b", 4},
        {"FETCAUSAB_DESC", T::Texto, "txt_15_b", 100},
        {"FETTIPCAUSAB", T::Codigo, "cbo_15_b", 0},
        {"FETCAUSAC", T::Texto, "txt_15_CIE_c", 4},
        {"FETCAUSAC_DESC", T::Texto, "txt_15_c", 100},
        {"FETTIPCAUSAC", T::Codigo, "cbo_15_c", 0},
        {"FETCAUSAD", T::Texto, "txt_15_CIE_d", 4},
        {"FETCAUSAD_DESC", T::Texto, "txt_15_d", 100},
        {"FETTIPCAUSAD", T::Codigo, "cbo_15_d", 0},
        {"FETCAUSAE", T::Texto, "txt_15_CIE_a_II", 4},
        {"FETCAUSAE_DESC", T::Texto, "txt_15_a_II", 100},
        {"FETTIPCAUSAE", T::Codigo, "cbo_15_a_II", 0},
        {"FETCAUSAF", T::Texto, "txt_15_CIE_b_II", 4},
        {"FETCAUSAF_DESC", T::Texto, "txt_15_b_II", 100},
        {"FETTIPCAUSAF", T::Codigo, "cbo_15_b_II", 0},
        {"MADNOMBRE", T::Texto, "txt_17n", 30},
        {"MADAPEPATER", T::Texto, "txt_17p", 30},
        {"MADAPEMATER", T::Texto, "txt_17m", 30},
        {"PRO_CURPMADRE", T::Texto, "txt_18", 18},
        {"PRO_NACMADRE", T::Codigo, "cbo_19", 0},
        {"PRO_LINDMADRE", T::Codigo, "cbo_20", 0},
        {"MADEDAD", T::Texto, "txt_21", 2},
        {"MADEDO_CIV", T::Codigo, "cbo_22", 0},
        {"MADDOM_HAB", T::Texto, "txt_23_1", 50},
        {"PRO_MADCOL", T::Texto, "txt_23_2", 50},
        {"MADLOC_HAB", T::Texto, "txt_23_3", 4},
        {"MADDMPO_HAB", T::Texto, "txt_23_4", 3},
        {"MADENT_HAB", T::Texto, "txt_23_5", 2},
        {"MADOCUPACI", T::Codigo, "cbo_25", 0},
        {"PRO_TRABACT", T::Codigo, "cbo_25_1", 0},
        {"MADNACVIVOS", T::Texto, "txt_27_1", 2},
        {"MADNACMUERTOS", T::Texto, "txt_27_2", 2},
        {"MADESCOLAR", T::Codigo, "cbo_24", 0},
        {"MADDERECHO", T::Codigo, "cbo_26", 0},
        {"MADAFILIAC", T::Texto, "txt_26_1", 18},
        {"MADCONDIC", T::Codigo, "cbo_28", 0},
        // Keyed with at most 9 characters; the item's rule fills ten zeros.
        {"MADCERDEF", T::Texto, "txt_28_1", 10},
        {"CERCERTIFI", T::Codigo, "cbo_31", 0},
        {"CERCEDCERTIFI", T::Texto, "txt_32", 15},
        {"CERNOMBCERTIFI", T::Texto, "txt_33n", 30},
        {"PRO_APECERTIFI", T::Texto, "txt_33p", 30},
        {"PRO_APEMCERTIFI", T::Texto, "txt_33m", 30},
        {"CERDOMCERTIFI", T::Texto, "txt_34_1", 50},
        {"PRO_CERTCOL", T::Texto, "txt_34_2", 50},
        {"PRO_CERTLOC", T::Texto, "txt_34_3", 4},
        {"PRO_CERTMUN", T::Texto, "txt_34_4", 3},
        {"PRO_CERTENT", T::Texto, "txt_34_5", 2},
        {"CERNOMBINFOR", T::Texto, "txt_29n", 30},
        {"PRO_APECERTINF", T::Texto, "txt_29p", 30},
        {"PRO_APEMCERTINF", T::Texto, "txt_29m", 30},
        {"DEFPARENTINFOR", T::Codigo, "cbo_30", 0},
        {"PRO_CERTTEL", T::Texto, "txt_35", 15},
        {"PRO_CERTFIRM", T::Codigo, "cbo_36", 0},
        {"CERDIA_DEF", T::ParteFecha, "dtpFecha_37", 0},
        {"CERMES_DEF", T::ParteFecha, "dtpFecha_37", 0},
        {"CERANO_DEF", T::ParteFecha, "dtpFecha_37", 0},
        {"USUAR_CRE", T::Usuario, nullptr, 5},
        {"FETFEC_CRE", T::Sello, nullptr, 0},
        {"USUAR_MOD", T::Usuario, nullptr, 5},
        {"FETFEC_MOD", T::Sello, nullptr, 0},
        {"idTipoHojaCertificado", T::Hoja, nullptr, 1},
        {"edo", T::Estado, nullptr, 2},
    };
    return c;
}

const ColumnaFetal *columnaFetal(const QString &columna) {
    // The map is built once from the static vector, which never changes afterwards, so the stored
    // pointers stay valid. An unknown name gives nullptr.
    static const QHash<QString, const ColumnaFetal *> porNombre = [] {
        QHash<QString, const ColumnaFetal *> h;
        for (const ColumnaFetal &c : columnasFetal()) h.insert(c.nombre(), &c);
        return h;
    }();
    return porNombre.value(columna, nullptr);
}

const QStringList &nombresColumnasFetal() {
    // The names keep the table's order and are built once.
    static const QStringList l = [] {
        QStringList r;
        for (const ColumnaFetal &c : columnasFetal()) r << c.nombre();
        return r;
    }();
    return l;
}

namespace {
// Date and hour parts are kept as text, so a stored part that makes no calendar value, such as 99,
// can be written back as it was.
bool esTexto(TipoColumna t) {
    return t == TipoColumna::Texto || t == TipoColumna::ParteFecha || t == TipoColumna::ParteHora;
}
}  // namespace

RegistroFetal::RegistroFetal() {
    // The Llave, Usuario, Sello, Hoja and Estado kinds go into neither map. They live in the plain
    // fields set below.
    for (const ColumnaFetal &c : columnasFetal()) {
        if (esTexto(c.tipo))
            textos_.insert(c.nombre(), QLatin1String(""));
        else if (c.tipo == TipoColumna::Codigo)
            codigos_.insert(c.nombre(), 0);
    }
    // The chained assignment gives all five fields an empty, non-null string.
    FETFOLIO = idTipoHojaCertificado = edo = usuario = fechaHora = QLatin1String("");
}

QString RegistroFetal::texto(const QString &columna) const { return textos_.value(columna); }

void RegistroFetal::setTexto(const QString &columna, const QString &valor) {
    // The assert stops debug builds on an unknown column. Release builds ignore it. A null value
    // is stored as empty.
    Q_ASSERT(textos_.contains(columna));
    if (textos_.contains(columna)) textos_[columna] = valor.isNull() ? QLatin1String("") : valor;
}

// An unknown column reads as 0.
int RegistroFetal::codigo(const QString &columna) const { return codigos_.value(columna, 0); }

void RegistroFetal::setCodigo(const QString &columna, int valor) {
    Q_ASSERT(codigos_.contains(columna));
    if (codigos_.contains(columna)) codigos_[columna] = valor;
    // Setting a code drops any stored text for that column, so from then on valorColumna returns
    // the number.
    codigosGuardados_.remove(columna);
}

void RegistroFetal::setCodigoGuardado(const QString &columna, const QString &texto) {
    Q_ASSERT(codigos_.contains(columna));
    // The stored text is kept beside the code, which does not change. valorColumna prefers the
    // text until setCodigo runs for that column.
    if (codigos_.contains(columna)) codigosGuardados_.insert(columna, texto);
}

QString RegistroFetal::valorColumna(const QString &columna) const {
    const ColumnaFetal *c = columnaFetal(columna);
    if (!c) return {};
    switch (c->tipo) {
    case TipoColumna::Llave: return FETFOLIO;
    case TipoColumna::Codigo:
        // With a stored text "99" the column yields "99". Otherwise a code of 5 yields "5", and an
        // untouched code yields "0".
        return codigosGuardados_.contains(columna) ? codigosGuardados_.value(columna)
                                                   : QString::number(codigo(columna));
    case TipoColumna::Usuario: return usuario;
    case TipoColumna::Sello: return fechaHora;
    case TipoColumna::Hoja: return idTipoHojaCertificado;
    case TipoColumna::Estado: return edo;
    // Texto and the date and hour parts read textos_. A name not in the table has already returned
    // a null string above.
    default: return texto(columna);
    }
}

void RegistroFetal::sbLimpiaVariables() {
    // Keys stay and only the values reset. FETFOLIO, usuario and fechaHora are left as they are.
    for (auto it = textos_.begin(); it != textos_.end(); ++it) it.value() = QLatin1String("");
    for (auto it = codigos_.begin(); it != codigos_.end(); ++it) it.value() = 0;
    codigosGuardados_.clear();
    idTipoHojaCertificado = QLatin1String("");
    edo = QLatin1String("");
}

// Every member is compared, including the stored code texts, so two records with equal codes but
// different stored texts differ.
bool RegistroFetal::operator==(const RegistroFetal &o) const {
    return FETFOLIO == o.FETFOLIO && idTipoHojaCertificado == o.idTipoHojaCertificado &&
           edo == o.edo && usuario == o.usuario && fechaHora == o.fechaHora &&
           textos_ == o.textos_ && codigos_ == o.codigos_ &&
           codigosGuardados_ == o.codigosGuardados_;
}

}  // namespace duvo::fetal_capture
