/*
 * Turns the capture window's aids into lookups on txtdatos indices. claseCampo gives a box's
 * character set, which filtraCaracter applies to one key and filtraTexto to a paste. rellenoTecla
 * lists the F3 or F4 writes, and posicionBloque the scroll offset. ordenTabulacion and
 * camposEnPantalla build their vectors once, on first call, and hand back the same static object
 * afterwards.
 */
#include "death_capture/entry_aids.h"

#include <initializer_list>

namespace duvo::capture {

using death_record::ControlKind;
using death_record::FieldId;

namespace {

bool en(int i, std::initializer_list<int> list) {
    for (int k : list)
        if (k == i) return true;
    return false;
}
bool entre(int i, int desde, int hasta) { return i >= desde && i <= hasta; }

const QString kDigitos = QStringLiteral("0123456789");
// Holds Ñ, so a typed ñ, upper-cased to Ñ, is accepted.
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");

}  // namespace

// The tests run in order and the first match decides the class. Digit classes never take a space.
std::optional<ClaseCaracteres> claseCampo(int i) {
    if (en(i, {0, 4, 5, 6, 8, 9, 10, 11, 13, 22, 25, 26, 27, 29, 30, 31, 33, 34, 36, 37, 44, 45,
               52, 53, 60, 61, 68, 69, 76, 77, 95, 96, 97, 110, 119, 120}) ||
        entre(i, 15, 20) || entre(i, 84, 90) || entre(i, 103, 108) || entre(i, 112, 116))
        return ClaseCaracteres{kDigitos, false};
    if (i == 1) return ClaseCaracteres{kDigitos + kLetras + QStringLiteral("."), true};
    if (en(i, {2, 3, 93, 94, 100})) return ClaseCaracteres{kLetras, true};
    if (en(i, {98, 101, 102})) return ClaseCaracteres{kLetras + QStringLiteral("./-"), true};
    // This set has no Ñ and no space, unlike the sets built on kLetras.
    if (en(i, {12, 117}))
        return ClaseCaracteres{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), false};
    if (en(i, {7, 14, 21, 23, 24, 28, 32, 35, 43, 51, 59, 67, 75, 91, 99, 118}))
        return ClaseCaracteres{kDigitos + kLetras + QStringLiteral("./-_"), true};
    if (i == 92) return ClaseCaracteres{kDigitos + kLetras + QStringLiteral("./-_(),;:"), true};
    if (i == 109) return ClaseCaracteres{kDigitos + kLetras + QStringLiteral("./-_{}"), false};
    // An index in no list, such as 38 or 111, has no class.
    return std::nullopt;
}

std::optional<QChar> filtraCaracter(int index, QChar typed) {
    const auto clase = claseCampo(index);
    if (!clase) return typed;
    // Backspace passes in every class, so even a digit-only box can be edited.
    if (typed == QLatin1Char('\b')) return typed;
    if (typed == QLatin1Char(' ')) {
        if (clase->espacio) return typed;
        return std::nullopt;
    }
    // Example: in box 2 (letters and space), 'ñ' becomes 'Ñ' and is kept, while '5' is refused.
    const QChar upper = typed.toUpper();
    if (clase->caracteres.contains(upper, Qt::CaseSensitive)) return upper;
    return std::nullopt;
}

QString filtraTexto(int index, const QString &text, int *rechazados) {
    QString out;
    int n = 0;
    for (QChar c : text) {
        // Backspace is counted as refused here, though filtraCaracter would pass it, so a paste
        // cannot delete.
        const auto r = (c == QLatin1Char('\b')) ? std::nullopt : filtraCaracter(index, c);
        // A box without a class still takes no control characters from a paste.
        if (r && !r->isPrint()) {
            ++n;
            continue;
        }
        // Example: pasting "a1 b" into box 2 gives "A B" with one refusal, the '1'.
        if (r)
            out += *r;
        else
            ++n;
    }
    // The count is written even when zero, so the caller need not reset it.
    if (rechazados) *rechazados = n;
    return out;
}

std::vector<std::pair<int, QString>> rellenoTecla(int i, bool f4) {
    const QString ne = QStringLiteral("NO ESPECIFICADO");
    const QString si = QStringLiteral("SE IGNORA");
    const QString dc = QStringLiteral("DOMICILIO CONOCIDO");
    if (en(i, {1, 2, 3, 12, 93, 94, 100, 118, 7})) return {{i, f4 ? si : ne}};
    // These boxes take F3 only; F4 writes nothing.
    if (en(i, {21, 92, 102})) {
        if (f4) return {};
        return {{i, ne}};
    }
    // Example: F3 in box 14 writes DOMICILIO CONOCIDO there and NO ESPECIFICADO in box 7. F4
    // writes NO ESPECIFICADO in both.
    if (i == 14) return {{14, f4 ? ne : dc}, {7, ne}};
    if (i == 24) return {{24, f4 ? ne : dc}, {118, ne}};
    // Boxes 113 and 11 are filled together, whichever has the focus: 888 for F3, 999 for F4.
    if (i == 113 || i == 11) {
        const QString v = f4 ? QStringLiteral("999") : QStringLiteral("888");
        return {{113, v}, {11, v}};
    }
    if (i == 114 || i == 115) {
        if (f4) return {{114, QStringLiteral("9")}, {115, QStringLiteral("99")}};
        return {{114, QStringLiteral("8")}, {115, QStringLiteral("88")}};
    }
    if (i == 117) return {{117, f4 ? QStringLiteral("9998") : QStringLiteral("9999")}};
    // Every box below takes F3 only.
    if (f4) return {};
    switch (i) {
    case 6: return {{6, QString(9, QLatin1Char('8'))}};
    case 91: return {{91, QString(12, QLatin1Char('9'))}};
    case 97: return {{97, QString(7, QLatin1Char('9'))}};
    case 109: return {{109, QString(9, QLatin1Char('9'))}};
    case 119: return {{119, QString(10, QLatin1Char('9'))}};
    default: return {};
    }
}

std::optional<int> posicionBloque(QSize pantalla, int i) {
    const int w = pantalla.width(), h = pantalla.height();
    // The 800-pixel screen reaches the bottom of the window in three steps.
    if (w >= 800 && w <= 1023 && h <= 600) {
        // The control folio sits with the folio at the top.
        if (entre(i, 0, 23) || entre(i, 112, 117) || i == 109) return 0;
        // Example: box 40 on an 800×600 screen gives -5750.
        if (entre(i, 24, 27) || entre(i, 33, 82) || i == 110 || i == 118) return -5750;
        if (entre(i, 28, 32) || entre(i, 83, 92)) return -11750;
        if (entre(i, 93, 108) || i == 119 || i == 120) return -15500;
        return std::nullopt;
    }
    // Any screen outside the 800–1023 by up-to-600 case lands here. Example: box 40 gives -7500 on
    // 1280×1024 and -6500 on 640×480 or 800×768.
    const bool grande = w >= 1024;
    // On wide screens under 768 high the place of death's municipality and
    // locality stay with their block at the top, as on every other screen.
    if (entre(i, 0, 27) || en(i, {33, 34, 109, 110}) || entre(i, 112, 118)) return 0;
    if (entre(i, 35, 86)) return grande ? -7500 : -6500;
    if (entre(i, 28, 32) || entre(i, 87, 108) || i == 119 || i == 120) return grande ? -14500 : -13500;
    // Box 111 is in no group on any screen size.
    return std::nullopt;
}

const std::vector<FieldId> &ordenTabulacion() {
    // The lambda runs once; a function-local static is initialised a single time, even with
    // concurrent first calls.
    static const std::vector<FieldId> orden = [] {
        std::vector<FieldId> v;
        auto t = [&v](std::initializer_list<int> list) {
            for (int i : list) v.push_back({ControlKind::Txt, i});
        };
        auto m = [&v](int i) { v.push_back({ControlKind::Msk, i}); };
        auto c = [&v](int i) { v.push_back({ControlKind::Chk, i}); };
        t({0, 109, 1, 2, 3, 12, 4, 5, 112, 113, 11, 114, 115});
        m(0);
        t({9, 10, 6, 13, 14, 15, 16, 17, 7, 19, 8, 18, 20, 21, 116, 22, 117, 23, 24, 25, 26, 27, 118, 110});
        m(1);
        m(2);
        t({33, 34});
        // Each cause line adds its description, unit and time boxes in turn: 35, 36, 37, then 43,
        // 44, 45, up to 75, 76, 77.
        for (int k = 0; k < 6; ++k) t({causaDescripcion(k), causaUnidad(k), causaTiempo(k)});
        c(2);
        c(3);
        t({84, 85, 86});
        c(1);
        t({87, 88, 89, 90, 91, 92, 32, 29, 30, 31, 28, 93, 94, 100, 95, 96, 97, 98, 101, 102, 119, 99, 120});
        m(3);
        t({103, 104, 105, 106, 107, 108});
        m(4);
        c(4);
        c(5);
        c(6);
        return v;
    }();
    return orden;
}

const std::vector<death_record::FieldDef> &camposEnPantalla() {
    static const std::vector<death_record::FieldDef> campos = [] {
        std::vector<death_record::FieldDef> v = death_record::camposCertDef();
        const auto posicion = [&v](int txt) {
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].kind == ControlKind::Txt && v[i].index == txt) return i;
            // size() stands for "not found", which the check below rejects.
            return v.size();
        };
        constexpr int kJurisdiccion = 110, kColonia = 118;
        const size_t campo = posicion(kJurisdiccion), desde = posicion(kColonia);
        // The move happens only when both fields are present and the jurisdiction comes first;
        // otherwise the model's order stands.
        if (campo < desde && desde < v.size()) {
            const death_record::FieldDef f = v[campo];
            // Example: jurisdiction at 5, colonia at 9. After the erase the colonia sits at 8, so
            // inserting at 9 puts the jurisdiction right after it.
            v.erase(v.begin() + std::ptrdiff_t(campo));
            v.insert(v.begin() + std::ptrdiff_t(desde), f);  // the colonia moved up by one
        }
        return v;
    }();
    return campos;
}

// Example: lineaCausa(44, 1) gives 1, since 36 + 8 = 44. lineaCausa(44, 0) gives -1, and any campo
// outside 0..2 also gives -1.
int lineaCausa(int index, int campo) {
    for (int k = 0; k < 6; ++k) {
        if (campo == 0 && index == causaDescripcion(k)) return k;
        if (campo == 1 && index == causaUnidad(k)) return k;
        if (campo == 2 && index == causaTiempo(k)) return k;
    }
    return -1;
}

}  // namespace duvo::capture
