/*
 * Converts between stored rows of DEFUNCIONES and a RegistroCertDef buffer, and reads or writes a
 * control's value in that buffer by its FieldId. registroDesde walks the field model and turns
 * each bound column into the text its control shows through valorParaControl, storing it with
 * setTexto. It then reads the stored key through llaveDesde from the same column reader.
 * registroDesdeRecord supplies that reader for a QSqlRecord.
 */
#include "death_record/record.h"

#include <QDate>
#include <QTime>
#include <QVariant>

namespace duvo::death_record {

RegistroCertDef::RegistroCertDef() {
    for (QString &t : txtdatos) t = QLatin1String("");
    // Mask 2 is the hour box; every other mask is a date box.
    for (int i = 0; i < kNumMsk; ++i) mskDatos[i] = (i == 2) ? horaVacia() : fechaVacia();
    chkOpcion.fill(false);
}

QString RegistroCertDef::texto(FieldId id) const {
    switch (id.kind) {
    case ControlKind::Txt:
        // An index outside its array reads as an empty text rather than failing, and setTexto
        // likewise ignores it.
        return (id.index >= 0 && id.index < kNumTxt) ? txtdatos[id.index] : QString();
    case ControlKind::Msk:
        return (id.index >= 0 && id.index < kNumMsk) ? mskDatos[id.index] : QString();
    case ControlKind::Chk:
        if (id.index < 0 || id.index >= kNumChk) return {};
        return chkOpcion[id.index] ? QStringLiteral("1") : QStringLiteral("0");
    // Label ignores the index, since the only label value the buffer keeps is tipoHojaReg.
    case ControlKind::Label:
        return tipoHojaReg;
    }
    return {};
}

void RegistroCertDef::setTexto(FieldId id, const QString &value) {
    switch (id.kind) {
    case ControlKind::Txt:
        if (id.index >= 0 && id.index < kNumTxt) txtdatos[id.index] = value;
        break;
    case ControlKind::Msk:
        if (id.index >= 0 && id.index < kNumMsk) mskDatos[id.index] = value;
        break;
    case ControlKind::Chk:
        // Only "1", after trimming, checks the box; "true" or "0" leave it unchecked.
        if (id.index >= 0 && id.index < kNumChk) chkOpcion[id.index] = value.trimmed() == QLatin1String("1");
        break;
    case ControlKind::Label:
        tipoHojaReg = value;
        break;
    }
}

namespace {

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString storedText(const QVariant &v) {
    if (isNull(v)) return QLatin1String("");
    // Whole numbers stored as reals read without a fraction ("3", not "3.0").
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // 3.0 reads as "3"; 3.5 fails the comparison and reads as "3.5".
        if (d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
    }
    return v.toString();
}

}  // namespace

QString valorParaControl(const FieldDef &f, const QVariant &stored) {
    switch (f.form) {
    case StorageForm::Date: {
        if (isNull(stored)) return fechaVacia();
        const QString s = stored.toString();
        // A stored "3/7/2021" reads as "03/07/2021"; text that is not such a date passes
        // unchanged.
        const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("d/M/yyyy"));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : s;
    }
    case StorageForm::Hour: {
        if (isNull(stored)) return horaVacia();
        const QString s = stored.toString();
        QTime t = QTime::fromString(s.trimmed(), QStringLiteral("H:mm"));
        // Seconds are accepted but dropped, so "7:05:30" reads as "07:05".
        if (!t.isValid()) t = QTime::fromString(s.trimmed(), QStringLiteral("H:mm:ss"));
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : s;
    }
    case StorageForm::Check: {
        bool ok = false;
        // Any numeric text equal to one checks the box ("1", "1.0"); null, "2" or non-numeric text
        // read as "0".
        const double n = stored.toString().trimmed().toDouble(&ok);
        return (ok && n == 1.0) ? QStringLiteral("1") : QStringLiteral("0");
    }
    default:
        return storedText(stored);
    }
}

RegistroCertDef registroDesde(const std::function<QVariant(const QString &)> &value) {
    RegistroCertDef r;
    for (const FieldDef &f : camposCertDef()) {
        if (!f.bound()) continue;  // chkOpcion(0), chkOpcion(1) stay unchecked; 111 stays empty
        const QVariant v = value(f.columnName());
        // The sheet-type label takes the stored text directly.
        if (f.kind == ControlKind::Label) {
            r.tipoHojaReg = storedText(v);
            continue;
        }
        r.setTexto(f.id(), valorParaControl(f, v));
    }
    r.llave = llaveDesde(value);
    return r;
}

RegistroCertDef registroDesdeRecord(const QSqlRecord &row) {
    return registroDesde([&row](const QString &c) {
        const int i = row.indexOf(c);
        // A column missing from the record yields an invalid QVariant, which isNull treats as
        // null.
        return i >= 0 ? row.value(i) : QVariant();
    });
}

LlaveCertificado llaveDesde(const std::function<QVariant(const QString &)> &value) {
    // The location parts of the key come from the _CRE columns, not the plain ones.
    auto t = [&](const char *c) { return storedText(value(QString::fromLatin1(c))); };
    LlaveCertificado k;
    k.CEDOCAPT = t("CEDOCAPT");
    k.DEFFOLIO = t("DEFFOLIO");
    k.DEFFECH_DEF = t("DEFFECH_DEF");
    k.DEFNIVELCAPT = t("DEFNIVCAPT_CRE");
    k.DEFINSTCAPT = t("DEFINSTCAPT_CRE");
    k.DEFEDOCAPT = t("DEFEDOCAPT_CRE");
    k.DEFJURCAPT = t("DEFJURCAPT_CRE");
    k.DEFMPOCAPT = t("DEFMPOCAPT_CRE");
    k.DEFCLUESCAPT = t("DEFCLUESCAPT_CRE");
    k.DEFTIPFORM = t("DEFTIPFORM");
    return k;
}

QStringList valoresLlave(const LlaveCertificado &k) {
    // Same order as columnasLlave().
    return {k.CEDOCAPT,    k.DEFFOLIO,   k.DEFFECH_DEF, k.DEFNIVELCAPT, k.DEFINSTCAPT,
            k.DEFEDOCAPT,  k.DEFJURCAPT, k.DEFMPOCAPT,  k.DEFCLUESCAPT, k.DEFTIPFORM};
}

}  // namespace duvo::death_record
