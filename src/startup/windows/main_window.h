#pragma once
// The program's one top-level window: a multiple-document frame whose menus open
// every feature and whose status bar tells where the program stands.
//
// The window owns no feature of the later subsystems. Each menu item is known by
// its name in the window ("mnuCap(0)", "mnuHerra(9)", ...); the program registers
// the opener of each item with setHandler(). An item without an opener stays
// disabled, so nothing on the menu pretends to work.
//
// Shared pieces other windows use:
//   - panel 1 of the status bar (pnlMensajes): written through ui().setStatus();
//   - panel 2 (entity) and 3 (database): prMuestraEntidadBarra(), textoEntidad();
//   - the report data file (crMDI's data file 0): reportDataFile();
//   - the child-window area: mostrarHija(), hija(), cierraHija();
//   - the toolbar images lent to other windows: prAsignaIconosBarra().

#include <QHash>
#include <QSet>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QSqlError;
class QStatusBar;
class QTimer;

namespace duvo::startup {

// A failure with a number, for handlers that want their number shown (the report
// menu shows "number - " CR "description").
class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number),
          description_(description) {}
    int number() const { return number_; }
    const QString &description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The frame's client area: paints the background picture centred.
class AreaMDI : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap &p);
    const QPixmap &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap picture_;
};

// Where the printed reports take their data: file 0 is the working database.
// The report layer reads it when it prints.
struct ReportControl {
    QStringList DataFiles;
};

class mdiPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit mdiPrincipal(QWidget *parent = nullptr);
    ~mdiPrincipal() override;

    // The window of this run (nullptr before it is created).
    static mdiPrincipal *instance();

    // ---- menus ----
    // The item of that name ("mnuArch(1)", "mnuCap(0)", "mnuES(2)", ...); nullptr
    // when there is none.
    QAction *action(const QString &name) const;
    // The menus by name: mnuArchivo, mnuCatalogos, mnuCaptura, mnuReportes,
    // mnuHerramientas, mnuVentana, mnuAyuda.
    QMenu *menu(const QString &name) const;
    // Registers the opener of an item and enables the item. An empty function
    // removes it and disables the item again. Items the window runs itself
    // (Salir, Ayuda, the statistics-office item) need none.
    void setHandler(const QString &item, std::function<void()> handler);
    bool hasHandler(const QString &item) const;

    // ---- status bar (stbMDI) ----
    QStatusBar *stbMDI() const { return stbMDI_; }
    QLabel *panel(int index) const;  // 1 .. 5
    QString textoEntidad() const;    // panel 2
    QString textoBaseDatos() const;  // panel 3
    // Panel 2 text saved while a statistics-office database is open (the tag text).
    QString stbTag;
    // Fills panels 2 and 3 from the configured state and year and the working
    // database's name. Reads CATESTADOS through the shared connection; false with
    // the error when that fails (the caller reports it).
    bool prMuestraEntidadBarra(QSqlError *err = nullptr);

    // Timer of the window; nothing is attached to it.
    QTimer *tmrMDI() const { return tmrMDI_; }

    // ---- report data file (crMDI) ----
    ReportControl crMDI;
    void setReportDataFile(const QString &path);
    QString reportDataFile() const { return crMDI.DataFiles.value(0); }

    // ---- background ----
    void setBackgroundPicture(const QPixmap &p);
    const QPixmap &backgroundPicture() const { return area_->picture(); }

    // ---- child windows ----
    AreaMDI *mdiArea() const { return area_; }
    // Adds a window to the client area (once) and shows it, not modal; the child's
    // object name is its window name (frmCapCerDef, frmReportes, ...).
    QMdiSubWindow *mostrarHija(QWidget *w);
    // The loaded child of that object name, or nullptr.
    QWidget *hija(const QString &name) const;
    // Unloads the child of that name without any question (windows that hold
    // nothing keyed).
    void cierraHija(const QString &name);
    // Closes the child windows of that name through their own close handling
    // (a capture window asks its Cancelar question). False when one refused: it
    // stays open.
    bool cierraHijaPreguntando(const QString &name);

    // ---- statistics-office (INEGI) mode ----
    bool modoINEGI() const { return modoINEGI_; }
    // Opens the statistics-office database at the path on the shared connection;
    // true when its configuration row says it is one (TipoBase = 1).
    bool fnBDCorrecta(const QString &pBDINEGI);
    // Back to the working database on the shared connection.
    void prRegresaBD();
    // 1 disables Catálogos, Captura and Herramientas; 0 enables them.
    void prCambiaMenuOpciones(int pTipoBase);
    // Herramientas, "Usuarios" and its separator: shown only to a supervisor,
    // who manages the users of the installation's profile there.
    void prMuestraUsuarios(bool supervisor);
    // Disables, for a user with the read-only right, the items whose
    // operations change data (itemsQueCambianDatos); enables them again for
    // anyone else.
    void prAplicaSoloConsulta(bool soloConsulta);
    // The file chooser of the statistics-office item; tests replace it.
    std::function<QString()> fnSeleccionaBaseINEGI;

    // Called after a confirmed close, once the connection is closed (the program
    // ends its event loop there).
    std::function<void()> onClosed;

signals:
    void reportDataFileChanged(const QString &path);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void buildStatusBar();
    QAction *addItem(QMenu *m, const QString &name, const QString &caption,
                     std::function<void()> own = {});
    QAction *addSeparator(QMenu *m, const QString &name);
    void runItem(const QString &name);
    void runReportItem(const QString &name);
    void abreCaptura(int index);
    void mnuArch0();
    void updateClock();

    AreaMDI *area_ = nullptr;
    QStatusBar *stbMDI_ = nullptr;
    QVector<QLabel *> panels_;
    QTimer *tmrMDI_ = nullptr;
    QTimer *clock_ = nullptr;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QHash<QString, std::function<void()>> handlers_;
    QSet<QString> ownItems_;
    QSet<QString> bloqueados_;  // items a read-only user may not use
    bool modoINEGI_ = false;
};

// The 22 toolbar images lent to other windows' toolbars (index from 1; images 1
// to 15 carry the keys "primero" .. "CONSULTA").
const QVector<QIcon> &iTBIcons();
QString iTBIconKey(int index);

// Gives the toolbar named "tbrDatos" of the window its button images by mode.
// Each button keeps the image number it got in its "iTBIcon" property.
void prAsignaIconosBarra(QWidget *window, int mode);

// Edit-mode hook the catalogue windows call at every change between browsing (2)
// and editing (1). It has no effect.
void prModoEdicion(int mode, QWidget *window);

// The setting Menus/MostrarOcultos (default false): the menus and items the
// program keeps hidden ("&Catálogos", "&Ventana", "Abrir &base de INEGI" and
// the items of windows without a menu of their own) are shown only when it is
// true. Read when the main window is built.
bool mostrarOcultos();

}  // namespace duvo::startup
