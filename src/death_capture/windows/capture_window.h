#pragma once
// The death certificate capture window frmCapCerDef: one certificate at a time in
// the layout of the paper form, its controls in the arrays txtdatos(0..120),
// mskDatos(0..4), chkOpcion(0..6), cmdMenu(0..11), the section frames
// fraCertDef(0..4), the description labels lblDatos(n) and the sheet-type label
// Label5(4). The field model of death_record builds and drives the controls.
//
// This file holds browsing (the browse set, showing a stored certificate, the
// position label, the browse buttons and Ctrl keys), the change reactions of the
// text boxes, the dependent blocks and option boxes, the locks of a loaded
// record, the set-up by sheet type, level and institution, and the age-dependent
// fields. record_commands.cpp holds adding, changing, saving, cancelling and
// deleting; entry_aids_window.cpp the focus and key aids of the fields.

#include <QMap>
#include <QSize>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <functional>

#include "common/session.h"
#include "death_capture/cert_browser.h"
#include "death_record/record.h"

class QCheckBox;
class QColor;
class QCloseEvent;
class QFocusEvent;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace duvo::capture {

class MaskedBox;

class frmCapCerDef : public QWidget {
    Q_OBJECT
public:
    explicit frmCapCerDef(QWidget *parent = nullptr);
    ~frmCapCerDef() override;

    // ---- controls ----
    std::array<QLineEdit *, 121> txtdatos{};
    std::array<MaskedBox *, 5> mskDatos{};
    std::array<QCheckBox *, 7> chkOpcion{};
    std::array<QPushButton *, 12> cmdMenu{};
    std::array<QGroupBox *, 5> fraCertDef{};
    QMap<int, QLabel *> lblDatos;  // description labels by their number
    QLabel *Label5_4 = nullptr;    // Label5(4), the sheet type
    QLabel *lblStatus = nullptr;   // "n de m"
    QWidget *Picture2 = nullptr;   // the button bar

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

    // True while a stored certificate is being written into the window: the
    // reactions fill descriptions and dependent fields but ask nothing.
    bool cargando() const { return bCargando_; }
    // A certificate is on display, read and shown whole.
    bool hayCertificado() const { return certificadoMostrado_; }
    // The stored key of the certificate on display (empty when none is shown).
    const LlaveCertificado &llaveMostrada() const { return llave_; }

    // ---- record operations ----
    // Shows the browse set's current certificate (nothing when it stands on no row).
    void prMuestraCertDef();
    void LimpiaDatos_CertDef();
    void Actualiza_Ubicacion();
    void ValidaFolioBuscarParaConsulta(const QString &sFolio);
    // Buttons by mode: 0 browse, 1 add or edit; any other value changes nothing.
    void prHabilitaMenuCertDef(int iModo);
    // The change-or-delete rule on the certificate shown: capture level, the user's
    // right, the lock boxes; false when no certificate is shown.
    bool permiteCambioBorrado() const;
    void cmdMenu_Click(int index);

    // ---- record commands (commands 4 to 7 and 9) ----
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
    // The control of a field (nullptr for none).
    QWidget *control(death_record::FieldId id) const;

    // ---- entry aids ----
    void txtdatos_GotFocus(int index);
    // A typed key in add or edit mode; true when the key was handled here (dropped
    // or replaced), false to let the box take it.
    bool txtdatos_KeyPress(int index, QKeyEvent *e);
    void txtdatos_KeyUp(int index, QKeyEvent *e);
    void txtdatos_LostFocus(int index);
    void mskDatos_GotFocus(int index);
    bool mskDatos_KeyPress(int index, QKeyEvent *e);
    void mskDatos_LostFocus(int index);
    bool chkOpcion_KeyPress(int index, QKeyEvent *e);
    // Pastes the clipboard into txtdatos(index) through its character class.
    void pegaFiltrado(int index);
    // The screen size the scroll positions are chosen by (tests may set one).
    QSize pantalla() const;
    void setPantalla(const QSize &size) { pantalla_ = size; }
    // The vertical scroll position of the form (0 at its top).
    int posicionVertical() const;
    void ventanaArriba();
    static QColor colorResaltado();

    // ---- change and click reactions ----
    void txtdatos_Change(int index);
    void chkOpcion_Click(int index);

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
    void ObtenDatosCLUES(const QString &sCLUES);

    // ---- helpers ----
    QString txt(int i) const;
    void setTxt(int i, const QString &text);
    void setEnabledTxt(int i, bool enabled);
    // Sets a check box's state (0, 1, 2); the click reaction follows a change.
    void setChk(int i, int state);
    int chk(int i) const;
    void pintaTipoHoja(const QString &sTipoHoja);

    // ---- hooks for commands that live elsewhere ----
    // Prints the certificate shown (Imprimir); the button stays disabled while unset.
    static std::function<void(frmCapCerDef &)> &imprimeCertificado();
    // Opens the search menu (Buscar); the button stays disabled while unset.
    static std::function<void(frmCapCerDef &)> &abreBusqueda();
    // The field rules: run when a text box is left in add or edit mode (not while
    // Alta prepares or a mode is being left; the folio's only in add mode);
    // false keeps the focus.
    static std::function<bool(frmCapCerDef &, int)> &reglaCampo();
    // Runs when a date box is left in add or edit mode; false keeps the focus.
    static std::function<bool(frmCapCerDef &, int)> &reglaFecha();
    // The whole-record pass that Grabar runs after the check before saving;
    // false stops the save (the pass has told why and placed the focus). Unset
    // passes.
    static std::function<bool(frmCapCerDef &)> &validaDatosCertDef();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
    void notaTeclaNavegacion(QKeyEvent *e);
    bool teclaNavegacion(QKeyEvent *e);
    void describe(int index);
    void advance(int index);
    void muestraFallo(const QString &text);
    void fijaOrdenTabulacion();
    bool puedeCambiar(bool avisa);
    void pasoCasillasBloqueo();
    void tipoHoja(bool editando);
    void entraCambios();
    void terminaModo();
    void finGrabar();
    bool reabreBusqueda(const QString &sql, const QVariantList &binds);
    void desplazaBloque(int index);
    void resalta(QWidget *w, bool on);
    void enfoca(QWidget *w);

    bool bCargando_ = false;
    bool certificadoMostrado_ = false;
    // The browse letter (P, A, S or U) that last went down with Ctrl alone held;
    // 0 when none is down.
    int teclaConCtrl_ = 0;
    LlaveCertificado llave_;
    QScrollArea *scroll_ = nullptr;
    QSize pantalla_;
};

}  // namespace duvo::capture
