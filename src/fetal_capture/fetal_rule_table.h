#pragma once
// The field rules of the fetal capture window as a table: each control's rules
// (leave check, focus taken and lost, list choice, stored value loaded, F3/F4
// fills) in one row. The table is the ReglasFetal service the controller calls;
// the rows are added by one registration function per group of items, each in
// its own file:
//
//   items                                        file                 function
//   product and event 1-8, 11-14                 rules_product.cpp    registraReglasProducto
//   mother 17-22, 24-28                          rules_mother.cpp     registraReglasMadre
//   informant 29-30, certifier 31-33, 35-37      rules_certifier.cpp  registraReglasCertificante
//   address blocks 9, 23, 34                     rules_address.cpp    registraReglasDomicilio
//   site and health unit 10                      rules_site.cpp       registraReglasSitio
//   causes 15, 16                                rules_causes.cpp     registraReglasCausas
//
// A control without a row passes every leave and ignores F3 and F4.
//
// The rules name list entries by their key (the lists are ordered by key, so
// the entry at a given place of the paper's list always carries the same key;
// see claves in whole_check.h and below).

#include <QString>
#include <functional>
#include <map>

#include "fetal_capture/fetal_controller.h"
#include "fetal_capture/fetal_rules.h"

namespace duvo::fetal_capture {

// What the rules do on each event of one control; an empty member is no rule.
struct ReglaControl {
    // The control is left (Validate); false keeps the focus in it (or where
    // the rule put it).
    std::function<bool(FetalController &)> salir;
    std::function<void(FetalController &)> entrar;  // GotFocus
    std::function<void(FetalController &)> perder;  // LostFocus
    std::function<void(FetalController &)> elegir;  // a list's choice changed (Click)
    std::function<void(FetalController &)> cargar;  // a stored value was written in
    // The texts F3 and F4 put in place of the whole text (null: no fill), and
    // whether they are put when the key comes up (else when it goes down).
    QString f3, f4;
    bool llenaAlSoltar = false;
    // Any key came up in the control (KeyUp), after F3 or F4 filled it.
    std::function<void(FetalController &)> soltar;
};

class TablaReglasFetal : public ReglasFetal {
public:
    // The row of a control, made empty on first use.
    ReglaControl &regla(const QString &control);
    const ReglaControl *reglaDe(const QString &control) const;
    // Offers the health units when the whole-certificate check finds no CLUES.
    std::function<void(FetalController &)> clues;

    // ---- ReglasFetal ----
    bool alSalir(FetalController &c, const QString &control) override;
    void alEntrar(FetalController &c, const QString &control) override;
    void alPerder(FetalController &c, const QString &control) override;
    void alElegir(FetalController &c, const QString &lista) override;
    void alCargar(FetalController &c, const QString &control) override;
    bool tecla(FetalController &c, const QString &control, int key, bool soltada) override;
    void buscaClues(FetalController &c) override;

private:
    std::map<QString, ReglaControl> reglas_;
};

// The groups' registration functions.
void registraReglasProducto(TablaReglasFetal &t);
void registraReglasMadre(TablaReglasFetal &t);
void registraReglasCertificante(TablaReglasFetal &t);
void registraReglasDomicilio(TablaReglasFetal &t);
void registraReglasSitio(TablaReglasFetal &t);
void registraReglasCausas(TablaReglasFetal &t);

// A table holding every group's rules.
void registraTodas(TablaReglasFetal &t);
// Registers the full table as the program's fetal field rules.
void installReglasFetal();

// Keys of the list entries that the field rules name and the whole check does not.
namespace claves {
inline constexpr int kNo = 2;                     // TipoSiNo_tsn: no
inline constexpr int kSeIgnora = 9;               // TipoSiNo_tsn: unknown
inline constexpr int kNoAplica = 88;              // TipoParentescoAfectado_tpa: not applicable
inline constexpr int kProcedimientoSeIgnora = 5;  // cbo_13, fifth entry: unknown procedure
inline constexpr int kProcedimientoNoAplica[] = {1, 2, 3};  // cbo_13, first three entries
inline constexpr int kAfiliacionNinguna = 1;  // cbo_26, first entry: number locked at zeros
inline constexpr int kAfiliacionCeros = 10;   // cbo_26, tenth entry: number starts as zeros
inline constexpr int kCertificanteSinCedula[] = {5, 6};  // cbo_31, fifth and sixth entries
}  // namespace claves

// Steps the groups share.
namespace regla {
QString texto(FetalController &c, const QString &control);
bool blanco(const QString &t);                        // empty once spaces around are removed
int clave(FetalController &c, const QString &lista);  // item data of the selected entry
// No entry or the blank entry selected.
bool sinRespuesta(FetalController &c, const QString &lista);
// A refused leave: a beep, and false.
bool rechaza();
// A dependent field locked with a text, or made usable with one.
void bloquea(FetalController &c, const QString &control, const QString &texto);
void libera(FetalController &c, const QString &control, const QString &texto);
// A dependent field a list makes unnecessary, reached anyway: the focus goes
// back to the list, then the field gets its text and is locked (so the focus
// never rests on a locked field, and the text is not rewritten by the field's
// own rule on losing the focus).
void devuelveFoco(FetalController &c, const QString &control, const QString &texto,
                  const QString &lista);
// Boxes "Validación de datos" (information) and "Atención" (Yes/No, no icon);
// lines joined by a carriage return. The question answers true for Yes.
void aviso(const QStringList &lineas);
bool pregunta(const QStringList &lineas);
// A name box: at least two characters and not blank; F3/F4 "NO ESPECIFICADO"
// and "SE IGNORA" when the key goes down.
void nombre(TablaReglasFetal &t, const QString &control);
}  // namespace regla

// A place code written to its width: digits read as a number and padded with
// zeros ("5" -> "05" at width 2, "009" -> "09"); any other text unchanged.
QString rellenaClave(const QString &texto, int anchoClave);
// The CLUES of item 10 looked up: a unit fills its name and its site; a CLUES
// the catalogue lacks offers the units of the site's institution.
void BuscaCLUES(FetalController &c);

}  // namespace duvo::fetal_capture
