#pragma once
// The MMDS review windows frmVisorMMDSRecibe (rows with a code list) and
// frmVisorMMDSRecibeC (neoplasm rows): one dialog, two selections and
// captions. It draws and forwards; the commands live in mmds/review.*.

#include <QDialog>
#include <QMap>
#include <memory>

#include "mmds/review.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::mmds {

class frmVisorMMDSRecibe : public QDialog, public RevisionForm {
    Q_OBJECT
public:
    frmVisorMMDSRecibe(TipoRevision tipo, QList<RegistroRevision> registros, QSqlDatabase db,
                       QWidget *parent = nullptr);
    ~frmVisorMMDSRecibe() override;

    QMap<int, QLineEdit *> txtdatos;
    QMap<int, QLabel *> lblDatos;
    QMap<int, QCheckBox *> chkOpcion;
    QMap<int, QPushButton *> btnAccion;  // 3 "> &Siguiente", 5 "Cance&lar"

    void btnAccion_Click(int index);
    RevisorMMDS &revisor() { return *revisor_; }

    // RevisionForm
    QString texto(int caja) const override;
    void setTexto(int caja, const QString &texto) override;
    void setEtiqueta(int etiqueta, const QString &texto) override;
    QString etiqueta(int etiqueta) const override;
    void setOpcion(int opcion, bool marcada) override;
    void setCaption(const QString &caption) override;
    void cierra() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override {}  // Escape does not close: the buttons are the way out

private:
    QLineEdit *caja(int indice, int ancho);
    QLabel *etiquetaDesc(int indice, bool naranja);
    std::unique_ptr<RevisorMMDS> revisor_;
    QList<QWidget *> orden_;  // the tab order Enter follows
    bool activada_ = false;
};

// Opens the review window of that kind modally; iCancelaRevisionMMDS after it.
qint16 abreRevision(TipoRevision tipo, const QList<RegistroRevision> &registros);

// Sets the reception as the package list's "&Recibe" and the review windows
// as the ones it opens.
void installMmdsReception();

}  // namespace duvo::mmds
