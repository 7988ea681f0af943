#pragma once
// What the search windows' dialogs share: a fixed dialog frame (a title and a
// close box, no minimise or maximise box) and the navy of their titles.

#include <QColor>
#include <Qt>

namespace duvo::search {

inline constexpr Qt::WindowFlags kDialogoFijo =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

inline const QColor kTitleColour{0, 0, 128};

}  // namespace duvo::search
