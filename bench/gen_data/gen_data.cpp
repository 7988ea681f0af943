// gen_data: fills a working database with N plausible death certificates and M
// fetal death certificates, for the benchmarks.
//
//   gen_data <database> <deaths> [fetal] [--seed <n>] [--year <yyyy>] [--state <ee>] [--national]
//
// --national spreads the certificates over every state (01 to 32) and their
// basic causes over a few hundred ICD-10 codes, which it adds to CatCIE10 when
// missing (a national year for the statistical reports).
//
// A missing database file is created from the schema and seed rows first. Rows
// are written through prepared statements in transactions of 20,000 rows; a
// death certificate is written as a save writes it: an empty text is '' and a
// key column is never null. Only the
// columns the file's tables have are written, so a file of an earlier structure
// version can be filled too. Folios continue after the highest one already
// stored, so the program can be run again on the same file. Catalogue tables the data refer to
// (municipalities, CLUES, ICD-10 codes) are left as they are.

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <random>

using namespace duvo;

namespace {

// Progress and the final timing go to standard output. Usage and database errors go to standard
// error.
QTextStream out(stdout);
QTextStream err(stderr);

// Rows per transaction in insertAll. With 45,000 rows the batches are 20,000, 20,000 and 5,000.
constexpr int kBatch = 20000;

// A seeded 64-bit Mersenne Twister, so the same seed, arguments, starting file and table columns
// give the same rows on every run.
struct Rng {
    std::mt19937_64 g;
    explicit Rng(quint64 seed) : g(seed) {}
    // Both ends are inclusive: range(1, 3) returns 1, 2 or 3.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
    // True with probability p, since the draw is uniform over [0, 1).
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }
    template <class T, size_t N>
    const T &pick(const T (&a)[N]) {
        return a[range(0, int(N) - 1)];
    }
    // Zero-padded on the left to n places: digits(3, 1, 120) may give "007" or "120".
    QString digits(int n, int lo, int hi) {
        return QString::number(range(lo, hi)).rightJustified(n, QLatin1Char('0'));
    }
};

const char *const kNombres[] = {"JOSE",    "MARIA", "JUAN",  "GUADALUPE", "FRANCISCO", "ANA",
                                "ANTONIO", "ROSA",  "JESUS", "MARGARITA", "PEDRO",     "JUANA",
                                "MIGUEL",  "ELENA", "LUIS",  "CARMEN",    "MANUEL",    "TERESA"};
const char *const kApellidos[] = {
    "HERNANDEZ", "GARCIA", "MARTINEZ", "LOPEZ", "GONZALEZ", "RODRIGUEZ", "PEREZ", "SANCHEZ",
    "RAMIREZ",   "CRUZ",   "FLORES",   "GOMEZ", "MORALES",  "VAZQUEZ",   "REYES", "JIMENEZ"};
const char *const kCalles[] = {"AV. JUAREZ",    "CALLE HIDALGO",   "AV. REFORMA",   "CALLE MORELOS",
                               "CALLE ALLENDE", "AV. INSURGENTES", "CALLE ZARAGOZA"};
const char *const kColonias[] = {"CENTRO",     "SAN MIGUEL", "LA JOYA",        "EL ROSARIO",
                                 "LAS FLORES", "SANTA CRUZ", "NO ESPECIFICADO"};
struct Causa {
    const char *texto;
    const char *codigo;
};
// Cause text paired with its code. The code of the last cause slot used becomes the basic cause,
// unless national mode replaces it.
const Causa kCausas[] = {
    {"INFARTO AGUDO DEL MIOCARDIO", "I219"},
    {"DIABETES MELLITUS TIPO 2", "E119"},
    {"NEUMONIA", "J189"},
    {"CIRROSIS HEPATICA", "K746"},
    {"INSUFICIENCIA RENAL CRONICA", "N189"},
    {"HIPERTENSION ARTERIAL", "I10X"},
    {"ENFERMEDAD PULMONAR OBSTRUCTIVA CRONICA", "J449"},
    {"EVENTO VASCULAR CEREBRAL", "I64X"},
    {"CHOQUE SEPTICO", "A419"},
    {"TUMOR MALIGNO DE PULMON", "C349"},
    {"TRAUMATISMO CRANEOENCEFALICO", "S069"},
    {"INSUFICIENCIA CARDIACA", "I509"},
    {"DESHIDRATACION", "E86X"},
};

// A national year: states and the basic causes' codes.
bool gNacional = false;
QStringList gCodigos;

// Builds 13 letters × 24 = 312 codes. Each is a letter, then n*4+1 padded to two digits, then X
// when n is a multiple of 3 or else the last digit of n. For A: n=0 gives A01X, n=1 gives A051 and
// n=23 gives A933.
QStringList codigosNacionales() {
    QStringList l;
    const QString letras = QStringLiteral("ABCDEFGIJKNOX");
    for (QChar c : letras)
        for (int n = 0; n < 24; ++n)
            l << QString(c) + QString::number(n * 4 + 1).rightJustified(2, QLatin1Char('0')) +
                     (n % 3 == 0 ? QStringLiteral("X") : QString::number(n % 10));
    return l;
}

// Day, month and year with padded fields: 5 March 2012 becomes 05/03/2012.
QString fecha(const QDate &d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Returns the larger of the year's base folio (yy × 10,000,000) and the highest folio stored; main
// adds 1. For yy "12" on an empty table the base is 120000000, so the first folio is 120000001. A
// stored maximum of 120000500 gives 120000501 instead.
QString nextFolio(QSqlDatabase db, const QString &table, const QString &column, const QString &yy) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(db::ident(column), db::ident(table)));
    qlonglong n = yy.toLongLong() * 10000000LL;
    // A table with no rows gives a null max, and the base is kept.
    if (q.next() && !q.value(0).isNull()) n = std::max(n, q.value(0).toString().toLongLong());
    return QString::number(n);
}

// The columns of `wanted` that the file's table has: a file of an older
// structure (the frozen fixtures of earlier versions) lacks later columns.
QStringList presentes(QSqlDatabase db, const QString &table, const QStringList &wanted) {
    const QStringList have = db::columns(db, table);
    QStringList out;
    // Keeps the order of wanted and matches names without regard to case. The result fixes the
    // column order of the INSERT and of every row list built for it.
    for (const QString &c : wanted)
        if (have.contains(c, Qt::CaseInsensitive)) out << c;
    return out;
}

// Always returns false, so a caller can report an error and fail in one return statement.
bool fail(const QString &what, const QSqlError &e) {
    err << what << ": " << db::errorText(e) << Qt::endl;
    return false;
}

// One death certificate as the capture window would store it, with codes as
// MMDS returns them.
QVariantList filaDefuncion(Rng &r, qlonglong folio, const QString &year, const QString &state,
                           const QStringList &cols) {
    QVariantList v;
    v.reserve(cols.size());
    QHash<QString, QVariant> f;
    // The death date is a uniform day of the given year; daysInYear counts the leap day when there
    // is one.
    const QDate ini(year.toInt(), 1, 1);
    const QDate def = ini.addDays(r.range(0, ini.daysInYear() - 1));
    const bool mujer = r.chance(0.45);
    // About 4% of deaths get an age unit of 0 to 2 with an age of 1 to 11. The rest get unit 3
    // with an age of 1 to 99.
    const int unidad = r.chance(0.04) ? r.range(0, 2) : 3;
    const int edad = unidad == 3 ? r.range(1, 99) : r.range(1, 11);
    // With unit 3 the birth date is the age in years plus up to 360 days before death. Otherwise
    // it is one month before.
    const QDate nac =
        unidad == 3 ? def.addYears(-edad).addDays(-r.range(0, 360)) : def.addMonths(-1);
    const QString mpo = r.digits(3, 1, 120);
    const QString jur = r.digits(2, 1, 9);
    const int nCausas = r.range(1, 4);
    f[QStringLiteral("CEDOCAPT")] = state;
    // Padded to nine digits. For year 2005 the base is 50,000,000, so the first folio 50000001 is
    // stored as 050000001.
    f[QStringLiteral("DEFFOLIO")] = QString::number(folio).rightJustified(9, QLatin1Char('0'));
    f[QStringLiteral("DEFFOLIOCO")] = QString();
    f[QStringLiteral("DEFNOMBRE")] = QString::fromLatin1(r.pick(kNombres));
    f[QStringLiteral("DEFAPEPATER")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFAPEMATER")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFCURP")] = QStringLiteral("SE IGNORA");
    f[QStringLiteral("DEFSEXO")] = mujer ? QStringLiteral("2") : QStringLiteral("1");
    f[QStringLiteral("DEFNACION")] = QStringLiteral("1");
    f[QStringLiteral("LENG_INDIG")] = r.chance(0.07) ? QStringLiteral("1") : QStringLiteral("2");
    // Weight and length are drawn only when the age unit is not 3. Otherwise they are stored as
    // the integer 0.
    f[QStringLiteral("DEFPESOKG")] = unidad == 3 ? 0 : r.range(2, 9);
    f[QStringLiteral("DEFPESOM")] = unidad == 3 ? 0 : r.range(0, 999);
    f[QStringLiteral("DEFTALLA_MT")] = 0;
    f[QStringLiteral("DEFTALLA_CM")] = unidad == 3 ? 0 : r.range(45, 80);
    f[QStringLiteral("DEFFECH_NAC")] = fecha(nac);
    f[QStringLiteral("DEFCLV_EDA")] = QString::number(unidad);
    f[QStringLiteral("DEFEDAD")] = edad;
    f[QStringLiteral("DEFFOL_CN")] = QString();
    // Marital status is 8 for everyone except unit-3 deaths older than 15.
    f[QStringLiteral("DEFEDO_CIV")] =
        unidad == 3 && edad > 15 ? QString::number(r.range(1, 6)) : QStringLiteral("8");
    f[QStringLiteral("DEFDOM_HAB")] =
        QString::fromLatin1(r.pick(kCalles)) + QLatin1Char(' ') + QString::number(r.range(1, 999));
    f[QStringLiteral("DEFCOL_HAB")] = QString::fromLatin1(r.pick(kColonias));
    // About 5% of residences fall in a random state 01 to 32 instead of the certificate's state.
    f[QStringLiteral("DEFENT_HAB")] = r.chance(0.95) ? state : r.digits(2, 1, 32);
    f[QStringLiteral("DEFDEL_HAB")] = mpo;
    f[QStringLiteral("DEFLOC_HAB")] = r.digits(4, 1, 60);
    f[QStringLiteral("DEFESCOLAR")] = r.digits(2, 1, 10);
    f[QStringLiteral("DEFOCUPACI")] = r.digits(2, 1, 20);
    f[QStringLiteral("DEFTRABAJA")] = r.chance(0.4) ? QStringLiteral("1") : QStringLiteral("2");
    f[QStringLiteral("DEFDERECHO")] = r.digits(2, 1, 9);
    f[QStringLiteral("DEFAFIL_DH")] = QString();
    f[QStringLiteral("DEFDERECHO2")] = QStringLiteral("88");
    const bool hospital = r.chance(0.55);
    f[QStringLiteral("DEFSITIO")] = hospital ? QStringLiteral("02") : QStringLiteral("11");
    f[QStringLiteral("DEFUNIMED")] =
        hospital ? QStringLiteral("HOSPITAL GENERAL") : QStringLiteral("NO APLICA");
    // Hospital deaths (55%) get a CLUES made of the state, SSA and six digits. The others get
    // 9998.
    f[QStringLiteral("DEFCLUES")] =
        hospital ? state + QStringLiteral("SSA") + r.digits(6, 1, 2000) : QStringLiteral("9998");
    // The place of death copies the residence address just drawn.
    f[QStringLiteral("DEFDOM_DEF")] = f[QStringLiteral("DEFDOM_HAB")];
    f[QStringLiteral("DEFCOL_DEF")] = f[QStringLiteral("DEFCOL_HAB")];
    f[QStringLiteral("DEFENT_DEF")] = state;
    f[QStringLiteral("DEFDEL_DEF")] = mpo;
    f[QStringLiteral("DEFLOC_DEF")] = QStringLiteral("0001");
    f[QStringLiteral("DEFJUR_DEF")] = jur;
    f[QStringLiteral("DEFFECH_DEF")] = fecha(def);
    f[QStringLiteral("DEFHORA")] = r.digits(2, 0, 23) + QLatin1Char(':') + r.digits(2, 0, 59);
    f[QStringLiteral("DEFATENCIO")] = QStringLiteral("1");
    f[QStringLiteral("DEFNECROPS")] = QStringLiteral("2");
    QString basica;
    // Six cause slots are written. Slots past nCausas get empty texts, and every slot's A-suffixed
    // columns are empty.
    for (int k = 1; k <= 6; ++k) {
        const bool usa = k <= nCausas;
        const Causa &c = r.pick(kCausas);
        const QString n = QString::number(k);
        f[QStringLiteral("DESCAUSA") + n] = usa ? QString::fromLatin1(c.texto) : QString();
        f[QStringLiteral("CVETPO_C") + n] = usa ? QString::number(r.range(1, 3)) : QString();
        f[QStringLiteral("TIEMPO_C") + n] = usa ? QString::number(r.range(1, 30)) : QString();
        f[QStringLiteral("CAUSA") + n] = usa ? QString::fromLatin1(c.codigo) : QString();
        for (const char *p : {"DESCAUSA", "CVETPO_C", "TIEMPO_C", "CAUSA"})
            f[QLatin1String(p) + n + QLatin1Char('A')] = QString();
        // Reassigned on each used slot, so the basic cause is the code of slot nCausas.
        if (usa) basica = QString::fromLatin1(c.codigo);
    }
    // In national mode a random code from gCodigos replaces it. nCausas is at least 1, so basica
    // is never empty at this point.
    if (gNacional && !basica.isEmpty()) basica = gCodigos.at(r.range(0, int(gCodigos.size()) - 1));
    const bool codificado = r.chance(0.8);
    // About 20% are left uncoded, and DEFPRIMERA_AM below marks them with 1.
    f[QStringLiteral("DEFCAUSABAS")] = codificado ? basica : QString();
    // The three pregnancy answers are 2 only for women of age unit 3 aged 10 to 54, and 8
    // otherwise.
    const bool fertil = mujer && unidad == 3 && edad >= 10 && edad <= 54;
    for (const char *p : {"DEFDURANTE", "DEFTPO_EMB", "DEFCOM_EMB"})
        f[QLatin1String(p)] = fertil ? QStringLiteral("2") : QStringLiteral("8");
    // In local mode only S069 starts with S. No national code starts with S, so in national mode
    // no death is marked violent.
    const bool violenta = basica.startsWith(QLatin1Char('S'));
    f[QStringLiteral("DEFPRESUNT")] = violenta ? QStringLiteral("1") : QStringLiteral("8");
    f[QStringLiteral("DEFDESEMPE")] = violenta ? QStringLiteral("2") : QStringLiteral("8");
    f[QStringLiteral("DEFLUG_OCU")] = violenta ? QStringLiteral("01") : QStringLiteral("88");
    f[QStringLiteral("DEFVIO_FAM")] = QStringLiteral("88");
    f[QStringLiteral("DEFACTAMP")] = QString();
    f[QStringLiteral("DEFDESC_LES")] =
        violenta ? QStringLiteral("CAIDA DE SU PROPIA ALTURA") : QStringLiteral("NO APLICA");
    f[QStringLiteral("DEFDOM_ACC")] = QStringLiteral("NO APLICA");
    f[QStringLiteral("DEFCOL_ACC")] = QStringLiteral("NO APLICA");
    f[QStringLiteral("DEFENT_ACC")] = QStringLiteral("88");
    f[QStringLiteral("DEFDEL_ACC")] = QStringLiteral("888");
    f[QStringLiteral("DEFLOC_ACC")] = QStringLiteral("8888");
    f[QStringLiteral("DEFNOMBINFOR")] = QString::fromLatin1(r.pick(kNombres));
    f[QStringLiteral("DEFPATINFOR")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFMATINFOR")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFPARENTINFOR")] = r.digits(2, 1, 12);
    f[QStringLiteral("DEFCERTIFI")] = QStringLiteral("1");
    f[QStringLiteral("DEFCEDCERTIFI")] = r.digits(7, 1000000, 9999999);
    f[QStringLiteral("DEFNOMBCERTIFI")] = QString::fromLatin1(r.pick(kNombres));
    f[QStringLiteral("DEFPATCERTI")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFMATCERTI")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("DEFTEL_CERT")] = QStringLiteral("55") + r.digits(8, 0, 99999999);
    f[QStringLiteral("DEFDOMCERTIFI")] = QString::fromLatin1(r.pick(kCalles));
    f[QStringLiteral("DEFFIRMOCERT")] = QStringLiteral("1");
    f[QStringLiteral("DEFFECH_CER")] = fecha(def);
    f[QStringLiteral("DEFOFICIAL")] = r.digits(2, 1, 50);
    f[QStringLiteral("DEFLIBRONUM")] = QString::number(r.range(1, 20));
    f[QStringLiteral("DEFNACTARC")] = QString::number(r.range(1, 9999));
    f[QStringLiteral("DEFENT_REG")] = state;
    f[QStringLiteral("DEFDEL_REG")] = mpo;
    f[QStringLiteral("DEFLOC_REG")] = QStringLiteral("0001");
    f[QStringLiteral("DEFFECH_REG")] = fecha(def.addDays(r.range(0, 3)));
    const QString usu = QStringLiteral("CAP01");
    const QString alta = fecha(def.addDays(r.range(1, 40)));
    f[QStringLiteral("DEFUSU_CRE")] = usu;
    f[QStringLiteral("DEFFEC_CRE")] = alta;
    f[QStringLiteral("DEFNIVCAPT_CRE")] = QStringLiteral("1");
    f[QStringLiteral("DEFINSTCAPT_CRE")] = QStringLiteral("01");
    f[QStringLiteral("DEFEDOCAPT_CRE")] = state;
    f[QStringLiteral("DEFJURCAPT_CRE")] = jur;
    // A key column is never null: an unset municipality or CLUES is ''.
    f[QStringLiteral("DEFMPOCAPT_CRE")] = QStringLiteral("");
    f[QStringLiteral("DEFCLUESCAPT_CRE")] = QStringLiteral("");
    f[QStringLiteral("DEFUSU_MOD")] = usu;
    f[QStringLiteral("DEFFEC_MOD")] = alta;
    f[QStringLiteral("DEFNIVCAPT")] = QStringLiteral("1");
    f[QStringLiteral("DEFINSTCAPT")] = QStringLiteral("01");
    f[QStringLiteral("DEFEDOCAPT")] = state;
    f[QStringLiteral("DEFJURCAPT")] = jur;
    f[QStringLiteral("DEFMPOCAPT")] = QString();
    f[QStringLiteral("DEFCLUESCAPT")] = QString();
    f[QStringLiteral("DEFTIPFORM")] = r.chance(0.9) ? QStringLiteral("1") : QStringLiteral("2");
    f[QStringLiteral("DEFVEREPI")] = QStringLiteral("0");
    f[QStringLiteral("DEFVERMAT")] =
        fertil && r.chance(0.05) ? QStringLiteral("1") : QStringLiteral("0");
    f[QStringLiteral("DEFRECTIFICA")] = QStringLiteral("0");
    f[QStringLiteral("DEFEXTEMPORANEO")] = r.chance(0.03) ? 1 : 0;
    f[QStringLiteral("DEFMODIFICABE")] = QStringLiteral("0");
    f[QStringLiteral("DEFMODIFICABF")] = QStringLiteral("0");
    f[QStringLiteral("DEFPRIMERA_AM")] = codificado ? QStringLiteral("0") : QStringLiteral("1");
    // An empty text is stored as '' (as a save stores an empty box); columns
    // not set stay Null.
    for (const QString &c : cols) {
        // Only string values are converted. Integers such as DEFEDAD and DEFEXTEMPORANEO are bound
        // as numbers.
        const QVariant x = f.value(c);
        v << (x.typeId() == QMetaType::QString && x.toString().isNull()
                  ? QVariant(QStringLiteral(""))
                  : x);
    }
    return v;
}

QVariantList filaFetal(Rng &r, qlonglong folio, const QString &year, const QString &state,
                       const QStringList &cols) {
    QHash<QString, QVariant> f;
    const QDate ini(year.toInt(), 1, 1);
    const QDate d = ini.addDays(r.range(0, ini.daysInYear() - 1));
    // Every column starts as a null string, so columns not assigned below stay null strings, with
    // no conversion to '' as in filaDefuncion. Names assigned below that cols lacks are dropped
    // when v is built.
    for (const QString &c : cols) f[c] = QString();
    f[QStringLiteral("FETFOLIO")] = QString::number(folio).rightJustified(9, QLatin1Char('0'));
    // Each of these 24 coded answers takes 1, 2 or 3.
    for (const char *c :
         {"PRODSEXO",     "PRODCANTIDAD",  "PRODATEPREN",    "PRODTIPEMB",   "PRODEFFET",
          "PRO_ESTPIEL",  "PRODSITIO",     "PRODATENMED",    "PRODTIPABOR",  "PRODPROCEXP",
          "PRO_CAUVIOLE", "PRO_PARENAGRE", "FETTIPCAUSA",    "PRO_NACMADRE", "PRO_LINDMADRE",
          "MADEDO_CIV",   "MADOCUPACI",    "PRO_TRABACT",    "MADESCOLAR",   "MADDERECHO",
          "MADCONDIC",    "CERCERTIFI",    "DEFPARENTINFOR", "PRO_CERTFIRM"})
        f[QLatin1String(c)] = QString::number(r.range(1, 3));
    for (const char *c :
         {"FETTIPCAUSAB", "FETTIPCAUSAC", "FETTIPCAUSAD", "FETTIPCAUSAE", "FETTIPCAUSAF"})
        f[QLatin1String(c)] = QStringLiteral("0");
    f[QStringLiteral("PRODEDAD")] = QString::number(r.range(20, 40));
    f[QStringLiteral("PRODPESO")] = QString::number(r.range(300, 3500));
    f[QStringLiteral("PRO_CONRECIB")] = QString::number(r.range(0, 9));
    // The one drawn date fills both the delivery date fields and the certificate's date fields.
    f[QStringLiteral("PRODDIA")] = d.toString(QStringLiteral("dd"));
    f[QStringLiteral("PRODMES")] = d.toString(QStringLiteral("MM"));
    f[QStringLiteral("PRODANIO")] = d.toString(QStringLiteral("yyyy"));
    f[QStringLiteral("PRODHORA")] = r.digits(2, 0, 23);
    f[QStringLiteral("PRODMIN")] = r.digits(2, 0, 59);
    f[QStringLiteral("PRODDOM_OCUR")] = QString::fromLatin1(r.pick(kCalles));
    f[QStringLiteral("PRO_DOMCOL")] = QString::fromLatin1(r.pick(kColonias));
    f[QStringLiteral("PRODLOC_OCUR")] = QStringLiteral("0001");
    f[QStringLiteral("PRODMPO_OCUR")] = r.digits(3, 1, 120);
    f[QStringLiteral("PRODENT_OCUR")] = state;
    f[QStringLiteral("FETHOSPIT")] = QStringLiteral("HOSPITAL GENERAL");
    f[QStringLiteral("PRO_CLUES")] = state + QStringLiteral("SSA") + r.digits(6, 1, 2000);
    f[QStringLiteral("FETCAUSACOM")] = QStringLiteral("P95X");
    f[QStringLiteral("FETCAUSA")] = QStringLiteral("P95X");
    f[QStringLiteral("FETCAUSA_DESC")] = QStringLiteral("MUERTE FETAL DE CAUSA NO ESPECIFICADA");
    f[QStringLiteral("MADNOMBRE")] = QString::fromLatin1(r.pick(kNombres));
    f[QStringLiteral("MADAPEPATER")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("MADAPEMATER")] = QString::fromLatin1(r.pick(kApellidos));
    f[QStringLiteral("PRO_CURPMADRE")] = QStringLiteral("SE IGNORA");
    f[QStringLiteral("MADEDAD")] = QString::number(r.range(15, 45));
    f[QStringLiteral("MADDOM_HAB")] = QString::fromLatin1(r.pick(kCalles));
    f[QStringLiteral("PRO_MADCOL")] = QString::fromLatin1(r.pick(kColonias));
    f[QStringLiteral("MADLOC_HAB")] = QStringLiteral("0001");
    f[QStringLiteral("MADDMPO_HAB")] = r.digits(3, 1, 120);
    f[QStringLiteral("MADENT_HAB")] = state;
    f[QStringLiteral("MADNACVIVOS")] = QString::number(r.range(0, 5));
    f[QStringLiteral("MADNACMUERTOS")] = QString::number(r.range(0, 2));
    f[QStringLiteral("MADCERDEF")] = QStringLiteral("0000000000");
    f[QStringLiteral("CERCEDCERTIFI")] = r.digits(7, 1000000, 9999999);
    f[QStringLiteral("CERNOMBCERTIFI")] = QString::fromLatin1(r.pick(kNombres));
    f[QStringLiteral("CERDIA_DEF")] = d.toString(QStringLiteral("dd"));
    f[QStringLiteral("CERMES_DEF")] = d.toString(QStringLiteral("MM"));
    f[QStringLiteral("CERANO_DEF")] = d.toString(QStringLiteral("yyyy"));
    const QString stamp = d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00:00");
    f[QStringLiteral("USUAR_CRE")] = QStringLiteral("CAP01");
    f[QStringLiteral("USUAR_MOD")] = QStringLiteral("CAP01");
    f[QStringLiteral("FETFEC_CRE")] = stamp;
    f[QStringLiteral("FETFEC_MOD")] = stamp;
    f[QStringLiteral("idTipoHojaCertificado")] = QStringLiteral("1");
    f[QStringLiteral("edo")] = state;
    f[QStringLiteral("PRODTIPPART")] = QString();
    QVariantList v;
    for (const QString &c : cols) v << f.value(c);
    return v;
}

bool insertAll(QSqlDatabase db, const QString &table, const QStringList &cols, qlonglong first,
               qlonglong count, const std::function<QVariantList(qlonglong)> &row) {
    // One placeholder and one quoted name per column, in the order of cols. The values returned by
    // row must follow that same order.
    QStringList marks;
    QStringList names;
    for (const QString &c : cols) {
        marks << QStringLiteral("?");
        names << db::ident(c);
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(db::ident(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    qlonglong done = 0;
    while (done < count) {
        // Each batch runs in its own transaction and prepares the statement anew. A failure
        // returns at once, and the batches before it stay committed.
        db::Transaction t(db);
        if (!t.ok()) return fail(QStringLiteral("BEGIN"), t.error());
        QSqlQuery q(db);
        if (!q.prepare(sql)) return fail(QStringLiteral("prepare"), q.lastError());
        const qlonglong end = std::min(count, done + kBatch);
        for (; done < end; ++done) {
            // Folios run first, first+1 and so on, so row numbers map one to one onto folios.
            const QVariantList v = row(first + done);
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v.at(i));
            if (!q.exec()) return fail(table, q.lastError());
        }
        // Releases the statement before COMMIT, so no query of the batch is still active during
        // it.
        q.finish();
        QSqlError e;
        if (!t.commit(&e)) return fail(QStringLiteral("COMMIT"), e);
        // The carriage return rewrites the same console line with the running total after each
        // batch.
        out << "\r" << table << ": " << done << " / " << count << Qt::flush;
    }
    out << Qt::endl;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Defaults: seed 12345, year 2012 and state 09.
    quint64 seed = 12345;
    QString year = QStringLiteral("2012");
    QString state = QStringLiteral("09");
    QStringList pos;
    // Options that take a value consume the next argument. Any other word, including unknown
    // options, becomes a positional argument.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (args[i] == QLatin1String("--year") && i + 1 < args.size())
            year = args[++i];
        else if (args[i] == QLatin1String("--state") && i + 1 < args.size())
            state = args[++i];
        else if (args[i] == QLatin1String("--national"))
            gNacional = true;
        else
            pos << args[i];
    }
    // okF starts true, so an absent fetal count passes the check below.
    bool okN = false, okF = true;
    const qlonglong deaths = pos.value(1).toLongLong(&okN);
    // Without a third positional argument the fetal count is one twentieth of the deaths: 100,000
    // deaths give 5,000.
    const qlonglong fetal = pos.size() > 2 ? pos.value(2).toLongLong(&okF) : deaths / 20;
    if (pos.size() < 2 || !okN || !okF || deaths < 0 || fetal < 0 || year.size() != 4 ||
        state.size() != 2) {
        err << "usage: gen_data <database> <deaths> [fetal] [--seed n] [--year yyyy] [--state ee] "
               "[--national]"
            << Qt::endl;
        // Exit code 2 means bad usage. Database failures return 1.
        return 2;
    }
    const QString path = pos.at(0);
    QString msg;
    // A missing file is built from the template first. An existing file is opened and appended to.
    if (!QFileInfo::exists(path) && !db::buildTemplate(path, &msg)) {
        err << msg << Qt::endl;
        return 1;
    }
    if (!db::openFile(path, QStringLiteral("gen"), &msg)) {
        err << msg << Qt::endl;
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("gen"));
    // Speeds up bulk loading: commits are not synced to disk, and the page cache is about 200,000
    // KiB, since a negative size is counted in KiB.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -200000"));

    Rng rng(seed);
    if (gNacional) {
        gCodigos = codigosNacionales();
        // INSERT OR IGNORE keeps any existing CatCIE10 row with the same key. The second loop adds
        // each code's three-character category: A051 gives A05.
        for (const QString &c : gCodigos)
            QSqlQuery(db).exec(QStringLiteral("INSERT OR IGNORE INTO CatCIE10 (Clave, Nombre) VALUES ('%1', "
                                              "'CAUSA %1')").arg(c));
        // Their three-character categories, for the subtotals of the detailed list.
        for (const QString &c : gCodigos)
            QSqlQuery(db).exec(QStringLiteral("INSERT OR IGNORE INTO CatCIE10 (Clave, Nombre) VALUES ('%1', "
                                              "'CATEGORIA %1')").arg(c.left(3)));
    }
    QElapsedTimer timer;
    timer.start();
    // The last two digits of the year, the base that nextFolio multiplies.
    const QString yy = year.mid(2, 2);
    // Computed before inserting, so new folios follow any rows already stored.
    const qlonglong firstDeath =
        nextFolio(db, QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFFOLIO"), yy).toLongLong() +
        1;
    const QStringList colsDef =
        presentes(db, QStringLiteral("DEFUNCIONES"), db::columnsets::defunciones());
    if (!insertAll(db, QStringLiteral("DEFUNCIONES"), colsDef, firstDeath, deaths,
                   [&](qlonglong f) {
                       // In national mode each death draws its state from the same generator just
                       // before its row. With one seed, national and local runs therefore produce
                       // different sequences.
                       const QString ee = gNacional ? rng.digits(2, 1, 32) : state;
                       return filaDefuncion(rng, f, year, ee, colsDef);
                   }))
        return 1;
    // Fetal folios are numbered separately from death folios, from the same year base.
    const qlonglong firstFetal =
        nextFolio(db, QStringLiteral("DEFFETAL"), QStringLiteral("FETFOLIO"), yy).toLongLong() + 1;
    const QStringList colsFet =
        presentes(db, QStringLiteral("DEFFETAL"), db::columnsets::deffetal());
    // Fetal rows always use the --state value, even in national mode.
    if (!insertAll(db, QStringLiteral("DEFFETAL"), colsFet, firstFetal, fetal,
                   [&](qlonglong f) { return filaFetal(rng, f, year, state, colsFet); }))
        return 1;
    out << "done in " << timer.elapsed() / 1000.0 << " s: " << path << Qt::endl;
    // Drops the local handle, so no copy of the connection is held when it is closed.
    db = QSqlDatabase();
    db::closeConnection(QStringLiteral("gen"));
    return 0;
}
