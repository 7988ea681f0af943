/*
 * Turns a stored DEFUNCIONES record into display values and holds the window's plain rules for
 * buttons, change permission, sheet colours and mask fit. convertirCertificado walks the field
 * list of camposCertDef() in order and finds each bound column by name. It formats the value by
 * control kind with textoCampo, textoFecha or textoHora, and tests dates and hours with
 * cabeEnMascara. The first value that cannot be shown ends the whole conversion. The
 * column-position cache is one static vector shared by every call.
 */
#include "death_capture/certificate_display.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlField>
#include <QTime>

#include <vector>


namespace duvo::capture {

using death_record::ControlKind;
using death_record::StorageForm;

QString textoCampo(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // A whole-valued double prints without a decimal part: 12.0 gives "12". Any other value
        // gets up to 15 significant digits, so 12.5 gives "12.5".
        if (d == static_cast<double>(static_cast<long long>(d))) return QString::number(static_cast<long long>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return v.toString();
    }
}

QString textoFecha(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral("__/__/____");
    const QString s = v.toString().trimmed();
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = dmy.match(s);
    if (m.hasMatch()) {
        // The captures are read day first: "3/7/2020" becomes QDate(2020, 7, 3) and shows as
        // "03/07/2020". "99/99/9999" matches the pattern but builds an invalid date, so it falls
        // through unchanged.
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v.toString();
}

QString textoHora(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral("__:__");
    const QString s = v.toString().trimmed();
    static const QRegularExpression hm(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(:\\d{1,2})?$"));
    const auto m = hm.match(s);
    if (m.hasMatch()) {
        // A seconds part is matched but dropped, so "7:05:30" shows as "07:05". "99:99" is an
        // invalid time and comes back as stored, untrimmed.
        const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
        if (t.isValid()) return t.toString(QStringLiteral("hh:mm"));
    }
    return v.toString();
}

std::optional<CertDisplay> convertirCertificado(const QSqlRecord &row, QString *error) {
    CertDisplay out;
    auto fail = [&](const death_record::FieldDef &f, const QString &value) {
        if (error)
            *error = QStringLiteral("El valor \"%1\" de la columna %2 no se puede mostrar.")
                         .arg(value, f.columnName());
        return std::nullopt;
    };
    // Where each field's column was in the last row: rows of the same statement
    // keep their layout, so one comparison of names usually finds it.
    static std::vector<int> lastIndex;
    const auto &campos = death_record::camposCertDef();
    // The cache is rebuilt only when the number of fields changes; after that each slot keeps the
    // column position found last time.
    if (lastIndex.size() != campos.size()) lastIndex.assign(campos.size(), -1);
    size_t n = 0;
    for (const auto &f : campos) {
        int &known = lastIndex[n++];
        DisplayValue dv;
        dv.field = &f;
        if (!f.bound()) {  // chkOpcion(0), chkOpcion(1), txtdatos(111): reset, not read
            out.values.push_back(dv);
            continue;
        }
        const QString name = f.columnName();
        // The cached position is reused only while it is in range and still names this column
        // (case-insensitively); otherwise the record is searched by name.
        if (known < 0 || known >= row.count() ||
            row.fieldName(known).compare(name, Qt::CaseInsensitive) != 0)
            known = row.indexOf(name);
        const int c = known;
        // A bound field whose column is absent fails the whole conversion, not just this control.
        if (c < 0) {
            if (error) *error = QStringLiteral("Falta la columna %1 en DEFUNCIONES.").arg(f.columnName());
            return std::nullopt;
        }
        const QVariant v = row.value(c);
        switch (f.kind) {
        case ControlKind::Label:
            out.sheetType = v.isNull() ? QString() : v.toString();
            dv.text = out.sheetType;
            break;
        case ControlKind::Txt:
            dv.text = textoCampo(v);
            break;
        case ControlKind::Msk: {
            const bool hour = f.form == StorageForm::Hour;
            dv.text = hour ? textoHora(v) : textoFecha(v);
            // Blank text is accepted whatever the mask says. A non-blank stored value such as
            // "1/2/20" fails the day-first pattern, comes back unchanged, does not fit the mask
            // and so fails the conversion.
            if (!cabeEnMascara(hour, dv.text) &&
                !dv.text.trimmed().isEmpty())
                return fail(f, dv.text);
            break;
        }
        case ControlKind::Chk: {
            // A null flag leaves checkState at 0, unchecked.
            if (v.isNull()) break;
            bool ok = false;
            const double n = v.toString().trimmed().toDouble(&ok);
            const int state = static_cast<int>(n);
            // The text must parse as a number with no fraction and lie in 0..2. "1.0" gives 1;
            // "1.5" and "3" both fail.
            if (!ok || n != state || state < 0 || state > 2) return fail(f, v.toString());
            dv.checkState = state;
            break;
        }
        }
        out.values.push_back(dv);
    }
    return out;
}

bool fnPermiteCambioBorrado(int iPerfil, int estadoBloqueoE, int estadoBloqueoF) {
    // Profiles 3 and 4 are always refused. Profile 0 is never stopped by a lock. Profile 1 is
    // stopped only by the F lock; profiles 2 and above by either lock. For example, profile 1 with
    // E=1 and F=0 gives true.
    if (iPerfil == 3 || iPerfil == 4) return false;
    if (iPerfil > 1 && estadoBloqueoE == 1) return false;
    if (iPerfil > 0 && estadoBloqueoF == 1) return false;
    return true;
}

std::optional<std::array<bool, 12>> botonesPorModo(int iModo, bool cambioBorrado) {
    std::array<bool, 12> b{};
    if (iModo == 0) {
        // In browse mode buttons 5 and 9 follow cambioBorrado and buttons 6 and 7 are off; every
        // other button is on.
        b = {true, true, true, true, true, cambioBorrado, false, false, true, cambioBorrado, true, true};
        return b;
    }
    if (iModo == 1) {
        b.fill(false);
        // Add or edit mode leaves only buttons 6 and 7 enabled.
        b[6] = b[7] = true;
        return b;
    }
    return std::nullopt;
}

SheetColours coloresTipoHoja(const QString &sTipoHoja) {
    // Sheet "1" gives red text on white; "2" gives green text on the button face; anything else
    // gives black text on the button face.
    if (sTipoHoja == QLatin1String("1")) return {{255, 0, 0, true}, {255, 255, 255, true}};
    if (sTipoHoja == QLatin1String("2")) return {{0, 192, 0, true}, {}};
    return {{0, 0, 0, true}, {}};
}

bool cabeEnMascara(bool hour, const QString &text) {
    // Each position takes a digit or the '_' prompt, with exactly two day and month characters, so
    // "3/07/2020" does not fit.
    static const QRegularExpression date(QStringLiteral("^[0-9_]{2}/[0-9_]{2}/[0-9_]{4}$"));
    static const QRegularExpression hourRe(QStringLiteral("^[0-9_]{2}:[0-9_]{2}$"));
    return (hour ? hourRe : date).match(text).hasMatch();
}

}  // namespace duvo::capture
