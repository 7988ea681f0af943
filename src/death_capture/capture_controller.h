#pragma once
// The behaviour of the death certificate capture window frmCapCerDef without
// its widgets: the browse set and showing a stored certificate, the modes and
// the record commands (Alta, Cambios, Grabar, Cancelar, Borrar), the button bar
// by mode and level, the sheet-type and folio dialogs, the set-up by sheet type,
// level and institution, the change reactions of the fields and their dependent
// blocks, the checks made on entering a field, and the entry points of the
// field rules. It drives the window through the CaptureForm interface; the
// window forwards its events here.
//
// capture_controller.cpp holds browsing, showing and the buttons;
// record_commands.cpp the commands; change_reactions.cpp the reactions,
// dependent blocks and set-up; entry_rules.cpp the entering and leaving checks.

#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>

#include "common/session.h"
#include "death_capture/capture_form.h"
#include "death_capture/cert_browser.h"
#include "death_record/record.h"

namespace duvo::capture {

// The title of the capture window's message boxes.
inline const QString kTitulo = QStringLiteral("Certificado de Defunción");

class CaptureController {
public:
    explicit CaptureController(CaptureForm &form);
    CaptureController(const CaptureController &) = delete;
    CaptureController &operator=(const CaptureController &) = delete;

    CaptureForm &form() const { return form_; }

    // ---- the browse set ----
    CertBrowser rsCertDef;

    // ---- window state ----
    bool bModoAlta = false;
    bool bModoCambios = false;
    bool bPreparaAlta = false;
    bool bFinEdicion = false;
    bool bCambioPorCodigo = false;
    bool bCambioEnCurso = false;
    qint64 vMarcador = 0;
    int iBuscaMultiplePaso = 0;
    QString sComparaI, SComparaV;

    // Adding or changing a certificate.
    bool editando() const { return bModoAlta || bModoCambios; }
    // True while a stored certificate is being written into the window: the
    // reactions fill descriptions and dependent fields but ask nothing.
    bool cargando() const { return bCargando_; }
    // A certificate is on display, read and shown whole.
    bool hayCertificado() const { return certificadoMostrado_; }
    // The stored key of the certificate on display (empty when none is shown).
    const LlaveCertificado &llaveMostrada() const { return llave_; }

    // ---- opening and closing ----
    // Replaces the browse set by a selection ("SELECT * FROM DEFUNCIONES <tail>"
    // with '?' placeholders filled from binds; empty for every certificate) and
    // shows its first certificate. False with err on a failed open: the set is
    // then closed and empty and nothing on the window changed.
    bool prAbreRsCertDef(const QString &sSQL, const QVariantList &binds = {},
                         QSqlError *err = nullptr);
    // Opening from the menu: browse mode over every certificate in folio order,
    // on the first. A failed open is reported in a box titled "Certificados de
    // Defunción"; false then.
    bool startBrowsing();
    // The window is asked to close: in add or edit mode the Cancelar question
    // comes first. True when it may close; the browse set is closed then.
    bool closeRequested();

    // ---- browsing and showing ----
    // Shows the browse set's current certificate (nothing when it stands on no row).
    void prMuestraCertDef();
    void LimpiaDatos_CertDef();
    void Actualiza_Ubicacion();
    void ValidaFolioBuscarParaConsulta(const QString &sFolio);
    // Buttons by mode: 0 browse, 1 add or edit; any other value changes nothing.
    void prHabilitaMenuCertDef(int iModo);
    // The CURP field's pattern, shown on the status bar while the field has the
    // focus in add or edit mode; taken away when it is left or the mode ends.
    static const QString &patronCurp();
    // Greys the moves and Imprimir while the browse set is empty.
    void apagaSinCertificados();
    void quitaPatronCurp();
    // The change-or-delete rule on the certificate shown: capture level, the user's
    // right, the lock boxes; false when no certificate is shown.
    bool permiteCambioBorrado() const;
    // A button of the bar (0 first, 1 previous, 2 next, 3 last, 4 Alta, 5 Cambios,
    // 6 Grabar, 7 Cancelar, 8 Buscar, 9 Borrar, 10 Imprimir, 11 Cerrar).
    void cmdMenu_Click(int index);

    // ---- record commands ----
    void Alta();
    void Cambios();
    // Saves the certificate being added or changed.
    void Grabar();
    // Asks the Cancelar question; true when the mode was left.
    bool Cancelar();
    void Borrar();
    // Puts the certificate on display into edit mode with that sheet type, without
    // the sheet-type question; false (with a message) when the user, the capture
    // level or the certificate's locks do not allow changing it.
    bool ValidaFolioEditar(const QString &sTipoHoja, const QString &sFolio);
    // Leaves add or edit mode without saving and without asking.
    void cancela_desde_TipoHoja();
    // The whole-record pass run by Grabar after the check before saving.
    bool ValidaDatosCertDef();
    // The window's fields as a record buffer (what Grabar saves).
    death_record::RegistroCertDef registroVentana() const;

    // ---- the field rules' entry points (see field_rules.h) ----
    // txtdatos(i) or mskDatos(i) is being left; false keeps the focus. Rules run
    // only in add or edit mode, not while Alta prepares or a mode is being left,
    // and the folio's only in add mode.
    bool reglaCampo(int i);
    bool reglaFecha(int i);

    // ---- entering and leaving fields ----
    // The checks on entering txtdatos(i) in any mode: the fields that must be
    // keyed first, the cause lines keyed left to right, the CURP pattern.
    void txtdatos_GotFocus(int i);
    // A time unit or time left without what comes before it on its cause line.
    void txtdatos_LostFocus(int i);
    // F3/F4 (not specified, unknown) and F9 (leave the cause list) in add or
    // edit mode; key is a Qt::Key.
    void txtdatos_KeyUp(int i, int key);
    void mskDatos_GotFocus(int i);

    // ---- change and click reactions ----
    void txtdatos_Change(int i);
    void chkOpcion_Click(int i);

    // ---- dependent blocks ----
    void Activa_CIE(int iAccion, bool NoActivabRegresa);
    void Activa_Lesiones(int iAccion, bool NoActivabRegresa);
    void Activa_Rectificacion(int iAccion);
    void ValGeograficos_333435_a_8s(int iIndice_del_control);
    void ValidaAuxCIE1_AccV();
    bool ValidaAuxCIE1_AccV_Complemento(int iIndice) const;
    void ValidaAuxEdad1();
    void habilitaCampo(int index);
    void Validacion_de_Bloqueo_Generica();
    void prAplicaTipoHojaCertDef(const QString &sTipoHoja);
    void prValidaParentescoEdad();
    // Fills the place of death from a health unit's CLUES (nothing for 9998 and
    // 9999) and its jurisdiction when exactly one serves the municipality. A
    // failed read is reported ("number - description") and stops there, leaving
    // the fields not yet written as they were; false then.
    bool ObtenDatosCLUES(const QString &sCLUES);

    // ---- fields ----
    QString txt(int i) const { return form_.text(i); }
    // Writes txtdatos(i); a change runs its reaction, as keying does.
    void setTxt(int i, const QString &text);
    bool txtOn(int i) const { return form_.isEnabled(txtId(i)); }
    void setEnabledTxt(int i, bool enabled) { form_.setEnabled(txtId(i), enabled); }
    int chk(int i) const { return form_.checkState(i); }
    // Sets an option box's state (0, 1, 2); a change runs its click reaction.
    void setChk(int i, int state);
    bool chkOn(int i) const { return form_.isEnabled(chkId(i)); }
    void setEnabledChk(int i, bool enabled) { form_.setEnabled(chkId(i), enabled); }
    QString msk(int i) const { return form_.dateText(i); }
    void pintaTipoHoja(const QString &sTipoHoja);

    static death_record::FieldId txtId(int i) { return {death_record::ControlKind::Txt, i}; }
    static death_record::FieldId mskId(int i) { return {death_record::ControlKind::Msk, i}; }
    static death_record::FieldId chkId(int i) { return {death_record::ControlKind::Chk, i}; }

    // ---- hooks for commands that live elsewhere ----
    // Prints the certificate shown (Imprimir); the button stays disabled while unset.
    static std::function<void(CaptureController &)> &imprimeCertificado();
    // Opens the search menu (Buscar); the button stays disabled while unset.
    static std::function<void(CaptureController &)> &abreBusqueda();

private:
    void describe(int index);
    void advance(int index);
    void empties(std::initializer_list<int> fields);
    void muestraFallo(const QString &text);
    bool puedeCambiar(bool avisa);
    void pasoCasillasBloqueo();
    void tipoHoja(bool editando);
    void entraCambios();
    void terminaModo();
    void finGrabar();
    bool reabreBusqueda(const QString &sql, const QVariantList &binds);
    bool releeBusqueda(qint64 guardado);
    void browseTo(int command);

    CaptureForm &form_;
    bool bCargando_ = false;
    bool certificadoMostrado_ = false;
    LlaveCertificado llave_;
};

}  // namespace duvo::capture
