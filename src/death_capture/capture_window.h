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
// fields. Adding, changing, saving and deleting plug into cmdMenu_Click.

#include <QMap>
#include <QWidget>
#include <array>
#include <functional>

#include "common/session.h"
#include "death_capture/cert_browser.h"

class QCheckBox;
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
    // Commands 4 to 7 and 9 (add, change, save, cancel, delete); unset does nothing.
    static std::function<void(frmCapCerDef &, int)> &comandoRegistro();
    // Runs when a text box is left in add or edit mode; false keeps the focus.
    static std::function<bool(frmCapCerDef &, int)> &reglaCampo();
    // Runs when a date box is left in add or edit mode; false keeps the focus.
    static std::function<bool(frmCapCerDef &, int)> &reglaFecha();

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
    bool teclaNavegacion(QKeyEvent *e);
    void describe(int index);
    void advance(int index);
    void muestraFallo(const QString &text);

    bool bCargando_ = false;
    bool certificadoMostrado_ = false;
    LlaveCertificado llave_;
    QScrollArea *scroll_ = nullptr;
};

}  // namespace duvo::capture
