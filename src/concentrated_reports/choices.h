#pragma once
// What a concentrated-report window chose, as one plain value: the place (kind,
// level and the three boxes as typed), the period, the sex, the age group and
// the window's own report choices. The windows fill it from their controls
// (option_rows.h says which option means what); the condition builders and the
// engines read only this value, so they run and are tested without a window.

#include <QString>
#include <QVariantMap>

#include "catalog_lookup/targets.h"

namespace duvo::concentrated_reports {

enum class TipoLugar { Residencia, Defuncion };
enum class NivelLugar { Estado, Jurisdiccion, Municipio };
enum class TipoPeriodo { Mensual, Fechas, Semana };

// Age groups of the Mexican-list and principal-causes windows (their option
// indexes 14 to 20 and 0).
enum class GrupoEdadReporte {
    Infantil,
    Preescolar,
    Escolar,
    Productiva,
    Posproductiva,
    NoEspecificado,
    General,
    Otro,
};

struct Elecciones {
    TipoLugar lugar = TipoLugar::Defuncion;
    NivelLugar nivel = NivelLugar::Estado;
    // The place boxes as the window holds them (txtDatos 0, 1 and 2).
    QString estado, jurisdiccion, municipio;

    TipoPeriodo periodo = TipoPeriodo::Mensual;
    int mesInicial = 1;       // 1 to 12: list position of cmbMeses(0) + 1
    int mesFinal = 12;        // cmbMeses(1)
    QString fechaDe, fechaA;  // txtDatos 4 and 5, dd/mm/yyyy
    QString semana;           // txtDatos 3
    QString anio;             // the configured year, four digits

    // Sex code of the counts: "1" men, "2" women, "9" not specified, "" both.
    QString sexo;
    GrupoEdadReporte grupoEdad = GrupoEdadReporte::General;
    catalog::GrupoEdad grupoOtro;  // the group picked for "O&tro"

    // The window's report choice: the option or list index of its report kind
    // (cmbReporte, cmbPrograma, Lista Detallada / Lista Uno, Lista Mexicana /
    // GBD) and, for the EDA/IRA window, the disease group.
    int reporte = 0;
    bool diarreica = true;
    // Anything else a window's engine needs (chosen chapters or causes, a
    // programme key...), by name.
    QVariantMap extras;

    // The boxes padded as the reports use them: state and jurisdiction "0#",
    // municipality "00#".
    QString S() const;
    QString J() const;
    QString M() const;
};

// Pads a key the way the windows do: a number becomes at least `digitos`
// digits ("9" -> "09", "4" -> "004"); a text that is not a number is used as
// it is (trimmed) and an empty box gives the empty text.
QString rellena(const QString &texto, int digitos);

// Month names as the month combos list them, "Enero" to "Diciembre" (1 to 12).
const QStringList &nombresMeses();

}  // namespace duvo::concentrated_reports
