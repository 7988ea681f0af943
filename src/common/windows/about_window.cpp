/*
 * Builds the modal, fixed-size, white About dialog in its constructor. It holds a framed banner
 * picture loaded from the resources folder when that picture is present, the program title in a
 * larger bold font, a description, and a version text that joins this program's version with the
 * SQLite library's. Aceptar accepts the dialog, and showEvent recentres it on its screen each time
 * it is shown.
 */
#include "common/windows/about_window.h"

#include <sqlite3.h>

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/paths.h"
#include "common/ui/ui.h"
#include "common/version.h"

namespace duvo::ui {

frmAcercade::frmAcercade(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmAcercade"));
    setWindowTitle(QStringLiteral("Acerca de DUVO - CIE 10"));
    setModal(true);
    // Without background auto-fill, the white Window colour would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *lay = new QVBoxLayout(this);

    // Banner: the program's picture, framed.
    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgBanner->setAlignment(Qt::AlignCenter);
    imgBanner->setFixedSize(400, 120);
    const QString banner = paths::recursosDir() + QStringLiteral("/DUVO800.jpg");
    // A missing or unreadable picture leaves the banner as an empty framed box of the same size.
    if (QFile::exists(banner)) {
        const QPixmap pm(banner);
        // Scaled to cover the 398 by 118 area inside the 1-pixel frame with its aspect ratio kept,
        // then cropped from the top-left to exactly that size.
        if (!pm.isNull())
            imgBanner->setPixmap(pm.scaled(imgBanner->size() - QSize(2, 2),
                                           Qt::KeepAspectRatioByExpanding,
                                           Qt::SmoothTransformation)
                                     .copy(0, 0, 398, 118));
    }
    lay->addWidget(imgBanner, 0, Qt::AlignHCenter);

    lblTitle = new QLabel(defaultTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    lblTitle->setFont(f);
    lay->addWidget(lblTitle);

    lblAviso = new QLabel(
        QStringLiteral("Captura y validación de certificados de defunción y de muerte fetal."),
        this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lay->addWidget(lblAviso);

    lblVersion = new QLabel(versionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lay->addWidget(lblVersion);

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);  // etched
    lay->addWidget(line);

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(cmdOK, 0, Qt::AlignRight);

    // Esc closes through QDialog::reject, Enter through the default button.
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

// Asks the linked library at run time, so the text shows the version actually loaded.
QString frmAcercade::sqliteVersion() { return QString::fromLatin1(sqlite3_libversion()); }

QString frmAcercade::versionText() {
    // Gives "Version DUVO 3.1.6", a blank line, then "Version  SQLite  " followed by the library's
    // version.
    return QStringLiteral("Version DUVO ") + version::text() + QStringLiteral("\n\n") +
           QStringLiteral("Version  SQLite  ") + sqliteVersion();
}

void frmAcercade::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred on the screen, whatever the parent.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        // The whole frame, title bar included, is centred on the screen's available area.
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

}  // namespace duvo::ui
