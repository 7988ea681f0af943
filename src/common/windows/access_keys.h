#pragma once
// Access keys of the child windows over the main menu's. A child window of the
// main window has its own access keys (Alt+A for "&Alta", Alt+C for "&Cerrar")
// and the main menu has its own ("&Archivo", "&Captura"); Qt treats a key held
// by both as ambiguous and hands it round, so the first press would open the
// menu. While a child window is active its access keys win: the key presses
// the child's button (or takes the focus to the box a label names, or shows the
// tab) as when no menu held it. Keys no child control holds still open the menu.

class QMdiArea;
class QMenuBar;

namespace duvo::ui {

// Installs the rule for the child windows of area under the menu bar bar, for
// as long as area lives.
void childAccessKeysFirst(QMdiArea *area, QMenuBar *bar);

}  // namespace duvo::ui
