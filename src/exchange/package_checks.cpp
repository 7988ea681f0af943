#include "exchange/package_checks.h"

#include <QDate>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sqlite3.h>
#include <string>
#include <utility>

#include "common/db/database.h"
#include "common/db/value_checks.h"

namespace duvo::exchange {

namespace {

const char kFuncion[] = "revisa_fila";

// The ASCII whitespace QString::trimmed() removes: space, tab, line feed,
// vertical tab, form feed and carriage return (the year checks trim these).
bool blanco(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Characters before the first NUL, as SQL length() counts them: a byte that
// is no UTF-8 continuation starts a character.
int caracteres(const unsigned char *z) {
    int n = 0;
    while (*z) {
        ++n;
        if (*z++ >= 0xc0)
            while ((*z & 0xc0) == 0x80) ++z;
    }
    return n;
}

bool digito(unsigned char c) { return c >= '0' && c <= '9'; }

// The text of a value (what CAST AS TEXT gives) with its bytes.
struct Texto {
    const unsigned char *z = nullptr;
    int n = 0;
};
Texto texto(sqlite3_value *v) {
    Texto t;
    t.z = sqlite3_value_text(v);
    t.n = sqlite3_value_bytes(v);
    if (!t.z) t.z = reinterpret_cast<const unsigned char *>(""), t.n = 0;
    return t;
}

// The bytes between the leading and trailing whitespace.
Texto recorta(Texto t) {
    while (t.n > 0 && blanco(t.z[0])) ++t.z, --t.n;
    while (t.n > 0 && blanco(t.z[t.n - 1])) --t.n;
    return t;
}

// Bytes before the first NUL of t.
int antesDeNulo(const Texto &t) {
    const void *p = std::memchr(t.z, 0, size_t(t.n));
    return p ? int(static_cast<const unsigned char *>(p) - t.z) : t.n;
}

QString qtexto(const Texto &t) { return QString::fromUtf8(reinterpret_cast<const char *>(t.z), t.n); }

bool igual(const Texto &t, const QByteArray &b) {
    return t.n == b.size() && std::memcmp(t.z, b.constData(), size_t(t.n)) == 0;
}

// A text or blob value in a numeric column: blank, or a plain decimal number
// with a finite value, by the rule the copy stores it by (db::numeroDeTexto:
// Unicode blanks around it, no "nan", "inf", exponent or NUL). Plain digits,
// every byte of them and few enough to be finite, settle most values.
bool numeroOBlanco(sqlite3_value *v) {
    const Texto t = texto(v);
    if (t.n > 0 && t.n <= 300) {
        int i = 0;
        while (i < t.n && digito(t.z[i])) ++i;
        if (i == t.n) return true;
    }
    return db::numeroDeTexto(qtexto(t)).has_value();
}

bool masLargo(sqlite3_value *v, int ancho) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // A number is at most 24 characters as text.
        return ancho < 24 && caracteres(sqlite3_value_text(v)) > ancho;
    case SQLITE_BLOB: {
        // length() of a blob counts its bytes; as text, its characters.
        if (sqlite3_value_bytes(v) <= ancho) return false;
        return caracteres(texto(v).z) > ancho;
    }
    default: {
        const Texto t = texto(v);
        return t.n > ancho && caracteres(t.z) > ancho;
    }
    }
}

}  // namespace

struct RevisorFilas::Estado {
    ReglasFilas r;
    QByteArray ano;
    int porLlamada = 100;  // values a call carries
    sqlite3 *h = nullptr;
    HallazgosFilas hallazgos;
    std::set<std::pair<std::string, std::string>> pares;  // bytes of the pairs seen
    std::string ultimoA, ultimoB;
    bool hayUltimo = false;

    void columnaNoNumero(const ColumnaRevisada &col) {
        if (!hallazgos.columnasNumeros.contains(col.nombre)) hallazgos.columnasNumeros << col.nombre;
    }

    static void anota(QStringList *l, sqlite3_value *folio) {
        if (l->size() >= 10) return;
        const QString f = sqlite3_value_type(folio) == SQLITE_NULL ? QString() : qtexto(texto(folio));
        if (!l->contains(f)) *l << f;
    }

    // The year column names another year than the receiver's.
    bool otroAno(sqlite3_value *v) const {
        const int tipo = sqlite3_value_type(v);
        if (tipo == SQLITE_NULL) return false;
        Texto t;
        char entero[32];
        if (r.anoEntero && tipo == SQLITE_FLOAT) {
            // A whole REAL year reads as its digits.
            const double d = sqlite3_value_double(v);
            if (std::fabs(d) < 1e15 && d == std::floor(d)) {
                t.n = std::snprintf(entero, sizeof entero, "%lld", static_cast<long long>(d));
                t.z = reinterpret_cast<const unsigned char *>(entero);
            } else {
                t = texto(v);
            }
        } else {
            t = texto(v);
        }
        t = recorta(t);
        const int n = antesDeNulo(t);
        if (r.anoEntero) {
            if (n != 4 || !digito(t.z[0]) || !digito(t.z[1]) || !digito(t.z[2]) || !digito(t.z[3]))
                return false;
            return !igual(t, QByteArrayLiteral("9999")) && !igual(t, ano);
        }
        // dd/mm/yyyy, a real date.
        static const char forma[] = "99/99/9999";
        if (n != 10) return false;
        for (int i = 0; i < 10; ++i)
            if (forma[i] == '9' ? !digito(t.z[i]) : t.z[i] != '/') return false;
        const Texto a{t.z + 6, 4};
        if (igual(a, QByteArrayLiteral("9999")) || igual(a, QByteArrayLiteral("0000")) || igual(a, ano))
            return false;
        const auto num = [&](int i, int k) {
            int x = 0;
            for (int j = i; j < i + k; ++j) x = x * 10 + (t.z[j] - '0');
            return x;
        };
        return QDate(num(6, 4), num(3, 2), num(0, 2)).isValid();
    }

    void estados(sqlite3_value *version, sqlite3_value *lugar) {
        const auto bytes = [](sqlite3_value *v) {
            if (!v || sqlite3_value_type(v) == SQLITE_NULL) return std::string();
            const Texto t = texto(v);
            return std::string(reinterpret_cast<const char *>(t.z), size_t(t.n));
        };
        std::string a = bytes(version), b = bytes(lugar);
        if (hayUltimo && a == ultimoA && b == ultimoB) return;
        ultimoA = a, ultimoB = b, hayUltimo = true;
        if (!pares.insert({a, b}).second) return;
        QPair<QString, QString> p{QString::fromStdString(a).trimmed(), QString::fromStdString(b).trimmed()};
        if (!hallazgos.estados.contains(p)) hallazgos.estados << p;
    }

    // revisa_fila(group, folio, values of the group's columns...)
    static void funcion(sqlite3_context *c, int argc, sqlite3_value **argv) {
        auto *e = static_cast<Estado *>(sqlite3_user_data(c));
        sqlite3_result_int(c, 1);
        if (argc < 2) return;
        const int primera = sqlite3_value_int(argv[0]) * e->porLlamada;
        enum { Ancho = 1, Numero = 2, Llave = 4, Ano = 8 };
        int fallas = 0;
        sqlite3_value *version = nullptr, *lugar = nullptr;
        for (int i = 2; i < argc; ++i) {
            const int k = primera + i - 2;
            if (k >= e->r.columnas.size()) break;
            const ColumnaRevisada &col = e->r.columnas[k];
            sqlite3_value *v = argv[i];
            const int tipo = sqlite3_value_type(v);
            if (col.nula && (tipo == SQLITE_NULL ||
                             (col.vacia && (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB) && sqlite3_value_bytes(v) == 0)))
                fallas |= Llave;
            if (col.numerico) {
                if (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB) {
                    e->hallazgos.otraForma = true;
                    // An infinity is no number a certificate holds.
                    if (!numeroOBlanco(v)) e->columnaNoNumero(col), fallas |= Numero;
                } else if (tipo == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(v))) {
                    e->columnaNoNumero(col), fallas |= Numero;
                }
            } else {
                if (tipo != SQLITE_TEXT && tipo != SQLITE_NULL) e->hallazgos.otraForma = true;
                if (col.ancho >= 0 && masLargo(v, col.ancho)) fallas |= Ancho;
            }
            if (k == e->r.ano && e->otroAno(v)) fallas |= Ano;
            if (k == e->r.version) version = v;
            if (k == e->r.lugar) lugar = v;
        }
        if (version) e->estados(version, lugar);
        if (fallas & Ancho) anota(&e->hallazgos.anchos, argv[1]);
        if (fallas & Numero) anota(&e->hallazgos.numeros, argv[1]);
        if (fallas & Llave) anota(&e->hallazgos.llaves, argv[1]);
        if (fallas & Ano) anota(&e->hallazgos.anos, argv[1]);
    }
};

RevisorFilas::RevisorFilas(ReglasFilas reglas) : e_(std::make_unique<Estado>()) {
    e_->r = std::move(reglas);
    e_->ano = e_->r.anoReceptor.toUtf8();
}

RevisorFilas::~RevisorFilas() {
    if (e_->h) sqlite3_create_function_v2(e_->h, kFuncion, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool RevisorFilas::registra(QSqlDatabase db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    return registra(*static_cast<sqlite3 *const *>(v.data()));
}

bool RevisorFilas::registra(sqlite3 *h) {
    if (!h) return false;
    // Each call carries the group and the folio besides its values; the
    // capture state and the state of occurrence must share the first call.
    e_->porLlamada = std::max(1, sqlite3_limit(h, SQLITE_LIMIT_FUNCTION_ARG, -1) - 2);
    const auto &r = e_->r;
    for (int k : {r.version, r.lugar})
        if (k >= e_->porLlamada) return false;
    int banderas = SQLITE_UTF8;
#ifdef SQLITE_DIRECTONLY
    banderas |= SQLITE_DIRECTONLY;  // never from anything a schema names
#endif
    if (sqlite3_create_function_v2(h, kFuncion, -1, banderas, e_.get(), &Estado::funcion, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        return false;
    e_->h = h;
    return true;
}

QString RevisorFilas::condicion(const QString &alias) const {
    const auto &cols = e_->r.columnas;
    const QString folio = alias + '.' + db::ident(cols.value(e_->r.folio).nombre);
    QStringList llamadas;
    for (int g = 0; g * e_->porLlamada < cols.size(); ++g) {
        QStringList args{QString::number(g), folio};
        for (int k = g * e_->porLlamada; k < std::min<int>(cols.size(), (g + 1) * e_->porLlamada); ++k)
            args << alias + '.' + db::ident(cols[k].nombre);
        llamadas << QLatin1String(kFuncion) + '(' + args.join(QStringLiteral(", ")) + ')';
    }
    return llamadas.isEmpty() ? QStringLiteral("1") : llamadas.join(QStringLiteral(" AND "));
}

const HallazgosFilas &RevisorFilas::hallazgos() const { return e_->hallazgos; }

}  // namespace duvo::exchange
