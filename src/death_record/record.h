#pragma once
// The record buffer of one death certificate: what the capture window's
// controls hold, keyed by control array and index, plus the stored key of the
// row it was loaded from. Loading fills it from a row of DEFUNCIONES, the
// record store saves it, and the check before saving reads it.

#include <QSqlRecord>
#include <QString>
#include <array>
#include <functional>

#include "common/session.h"
#include "death_record/field_model.h"

namespace duvo::death_record {

// Texts of an untouched masked box.
inline const QString &fechaVacia() {
    static const QString t = QStringLiteral("__/__/____");
    return t;
}
inline const QString &horaVacia() {
    static const QString t = QStringLiteral("__:__");
    return t;
}

struct RegistroCertDef {
    // As the window's clear leaves them: empty texts, untouched masks, unchecked boxes.
    RegistroCertDef();

    std::array<QString, kNumTxt> txtdatos;
    std::array<QString, kNumMsk> mskDatos;
    std::array<bool, kNumChk> chkOpcion{};

    // DEFTIPFORM of the stored row (what Label5(4) shows and sTipoHojaReg keeps);
    // empty for a new record. Saving writes the chosen sheet type instead.
    QString tipoHojaReg;
    // The ten key columns of the stored row; empty for a new record.
    LlaveCertificado llave;

    // Value of a control as text: a box's text, "0"/"1" for a check box, the
    // stored sheet type for Label5(4).
    QString texto(FieldId id) const;
    void setTexto(FieldId id, const QString &value);
    QString texto(const FieldDef &f) const { return texto(f.id()); }
};

// How a stored value reads in its control (null column -> empty box, untouched
// mask or unchecked box; a calendar date as dd/mm/yyyy, a clock time as hh:mm,
// any other text unchanged).
QString valorParaControl(const FieldDef &f, const QVariant &stored);

// Fills a buffer from a row of DEFUNCIONES (a QSqlRecord from any query that
// selects its columns). Columns the record lacks count as null. The stored key
// is taken too, so a buffer loaded for editing carries its LlaveOriginal.
RegistroCertDef registroDesdeRecord(const QSqlRecord &row);
// The same from any column reader (used by the browsers and the Recordset).
RegistroCertDef registroDesde(const std::function<QVariant(const QString &column)> &value);

// The stored key of a row.
LlaveCertificado llaveDesde(const std::function<QVariant(const QString &column)> &value);

// The key's ten values in the order of columnasLlave().
QStringList valoresLlave(const LlaveCertificado &k);

}  // namespace duvo::death_record
